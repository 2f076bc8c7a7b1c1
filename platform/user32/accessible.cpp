/*
 * Builds a description of each visible dialog of the calling thread and sends the backend those
 * that differ from what it was last told. DescribeDialogs works in two steps: under the window
 * table's lock it copies titles and controls into Found records, then, with the lock released, it
 * asks the edit controls for their selections. Key turns each finished description into a string,
 * which is compared with the one Told keeps from the call before.
 */
#include "user32/accessible.h"

#include <windows.h>

#include <map>
#include <strings.h>

#include <string>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "user32/text.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

using backend::AccessibleControl;
using backend::AccessibleWindow;

// A control's label without its mnemonic marks: "&OK" is "OK", "&&" an "&".
std::string WithoutMnemonics(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and copies whatever follows it, so "A&&B" gives "A&B"; an '&' at the very end
    // marks nothing and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

AccessibleControl::Role RoleOf(const Window& w) {
  const std::string& name = w.windowClass ? w.windowClass->name : std::string();
  if (strcasecmp(name.c_str(), "Static") == 0) return AccessibleControl::Role::kStatic;
  if (strcasecmp(name.c_str(), "Edit") == 0) return AccessibleControl::Role::kEdit;
  if (strcasecmp(name.c_str(), "Button") == 0) {
    // The low four bits hold the button's type. Check boxes, radio buttons and group boxes share
    // this class and end up as kOther.
    const DWORD type = w.style & 0x0F;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return AccessibleControl::Role::kButton;
  }
  return AccessibleControl::Role::kOther;
}

// Serialised for comparison: a description goes out only when it changed.
std::string Key(const AccessibleWindow& d) {
  // A field missing from this string could change without the backend hearing of it, so a new
  // field of the description belongs here too. The four flags stand together: a focused, enabled
  // default button gives "1010".
  std::string k = d.title + '\x1F' + (d.dialog ? '1' : '0');
  for (const AccessibleControl& c : d.controls) {
    k += '\x1E' + std::to_string(static_cast<int>(c.role)) + ',' + std::to_string(c.id) + ',' +
         std::to_string(c.x) + ',' + std::to_string(c.y) + ',' + std::to_string(c.width) + ',' +
         std::to_string(c.height) + ',' + (c.focused ? '1' : '0') + (c.multiline ? '1' : '0') +
         (c.defaultButton ? '1' : '0') + (c.disabled ? '1' : '0') + ',' +
         std::to_string(c.selectionStart) + ',' + std::to_string(c.selectionEnd) + '\x1F' + c.text;
  }
  return k;
}

std::map<backend::NativeWindow, std::string>& Told() {
  static auto* told = new std::map<backend::NativeWindow, std::string>;  // the UI thread's
  return *told;
}

}  // namespace

void DescribeDialogs() {
  backend::Backend& b = backend::TheBackend();
  if (!b.Started()) return;
  struct Found {
    backend::NativeWindow native;
    AccessibleWindow what;
    std::vector<std::pair<HWND, size_t>> edits;  // selections are asked for unlocked
  };
  std::vector<Found> found;
  {
    Guard guard(Lock());
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    for (const auto& w : AllWindowsLocked()) {
      if (!w->native || !w->dialog || w->destroying || !(w->style & WS_VISIBLE)) continue;
      // With other threads' windows left out, the messages sent below run directly in this thread,
      // and `queue->focus` is the focus that applies to each dialog found.
      if (w->queue != queue) continue;
      Found f{w->native, {}, {}};
      f.what.title = text::AnsiToUtf8(w->text);
      f.what.dialog = true;
      for (HWND child : w->children) {
        auto c = FindLocked(child);
        if (!c || c->destroying || !(c->style & WS_VISIBLE)) continue;
        AccessibleControl a;
        a.role = RoleOf(*c);
        a.id = static_cast<int>(c->id);
        // A child's rectangle is in its parent's client coordinates, and a
        // backend's window is the client area.
        a.x = c->rect.left;
        a.y = c->rect.top;
        a.width = c->rect.right - c->rect.left;
        a.height = c->rect.bottom - c->rect.top;
        a.focused = queue->focus == child;
        a.disabled = c->style & WS_DISABLED;
        if (a.role == AccessibleControl::Role::kEdit) {
          a.text = text::AnsiToUtf8(c->text);
          a.multiline = c->style & ES_MULTILINE;
          // The control is not in the list yet; the list's present size is the index that
          // push_back gives it below.
          f.edits.emplace_back(child, f.what.controls.size());
        } else {
          a.text = text::AnsiToUtf8(WithoutMnemonics(c->text));
          a.defaultButton = (c->style & 0x0F) == BS_DEFPUSHBUTTON;
        }
        f.what.controls.push_back(std::move(a));
      }
      found.push_back(std::move(f));
    }
  }
  std::map<backend::NativeWindow, std::string> now;
  for (Found& f : found) {
    for (auto [edit, index] : f.edits) {
      // Zero beforehand, so an edit control that vanished since the lock was released reports an
      // empty selection at 0.
      DWORD start = 0, end = 0;
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
      // The ANSI code page has one character for each byte.
      f.what.controls[index].selectionStart = static_cast<int>(start);
      f.what.controls[index].selectionEnd = static_cast<int>(end);
    }
    std::string key = Key(f.what);
    auto told = Told().find(f.native);
    if (told == Told().end() || told->second != key) b.Describe(f.native, f.what);
    now[f.native] = std::move(key);
  }
  // Windows told of before but not found now, such as hidden or destroyed ones, get an empty
  // description. Replacing the map afterwards forgets them, so this happens once.
  for (const auto& [native, key] : Told()) {
    if (!now.count(native)) b.Describe(native, AccessibleWindow{});
  }
  Told() = std::move(now);
}

}  // namespace standin::user32
