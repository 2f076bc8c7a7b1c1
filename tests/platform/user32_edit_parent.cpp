/*
 * Opens a top-level window whose procedure files what its controls send into the vectors of the
 * living ParentWindow, where a test reads it afterwards. The procedure is static and finds that
 * object through `g_current`, which the constructor sets before creating the window and the
 * destructor clears last; two parents at once would mix their records. Sent messages are recorded
 * at once, posted ones after Pump.
 */
#include "user32_edit_parent.h"

namespace controls_test {
namespace {

ParentWindow* g_current = nullptr;  // one parent at a time: tests run in turn
const char kClassName[] = "QuorbelControlTestParent";

}  // namespace

ParentWindow::ParentWindow() {
  // Once per process: registering the same class name again would fail, so later parents reuse the
  // class.
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
  }();
  (void)registered;
  g_current = this;
  hwnd_ = CreateWindowExA(0, kClassName, "controls", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                          nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Destroying the window takes its children along. Pump then empties the thread's queue, so the
// next test starts without leftovers.
ParentWindow::~ParentWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  Pump();
  g_current = nullptr;
}

HWND ParentWindow::Child(const char* className, const char* text, DWORD style, int width,
                         int height, int id) const {
  // For a child window the menu argument carries the control's id, which comes back in the low
  // word of WM_COMMAND.
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                         hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

void ParentWindow::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

std::vector<WORD> ParentWindow::CodesFrom(HWND control) const {
  std::vector<WORD> codes;
  for (const Command& c : commands) {
    if (c.from == control) codes.push_back(c.code);
  }
  return codes;
}

LRESULT CALLBACK ParentWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_current) {
    switch (message) {
      case WM_COMMAND:
        g_current->commands.push_back(
            Command{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
      // Returning here keeps DefWindowProcA from destroying the window.
      case WM_CLOSE:
        g_current->closes.push_back(message);
        return 0;
      case WM_NEXTDLGCTL:
        g_current->nextControl.push_back(wParam);
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string TextOf(HWND hwnd) {
  // Room for far more than an edit box's default limit of 30000. The count excludes the
  // terminator, so the resize drops it.
  std::string text(70000, '\0');
  auto count = SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(count > 0 ? static_cast<size_t>(count) : 0);
  return text;
}

std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace controls_test
