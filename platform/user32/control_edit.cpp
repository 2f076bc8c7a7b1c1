// The "Edit" class: a window procedure over the edit box's text model, and
// its painting.
#include <SDL_surface.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "user32/control_draw.h"
#include "user32/control_edit_model.h"
#include "user32/control_procs.h"
#include "user32/control_table.h"
#include "user32/text_areas.h"

namespace standin::user32 {
namespace {

using Result = EditModel::Result;

// The model takes these four styles once, when it is built. ES_READONLY, ES_WANTRETURN and
// ES_NOHIDESEL stay out of it and are tested in this file against EditState::style.
EditModel::Style ModelStyle(DWORD style) {
  EditModel::Style s;
  s.multiline = style & ES_MULTILINE;
  s.uppercase = style & ES_UPPERCASE;
  s.autoHScroll = style & ES_AUTOHSCROLL;
  s.autoVScroll = style & ES_AUTOVSCROLL;
  return s;
}

// One box's state. The measuring lambda captures `this`, so a copied or moved state would measure
// through the old object; EditProc builds it in place with make_shared and hands on only the
// pointer.
struct EditState {
  explicit EditState(DWORD windowStyle)
      : style(windowStyle), model(ModelStyle(windowStyle), [this](std::string_view t) {
          return draw::Width(face, t);
        }) {
    SetFace(nullptr);
  }

  // Measuring uses the new face at once, but the lines already wrapped stay as they were.
  // WM_SETFONT therefore calls UpdateFormat and Rewrap after this. The halving rounds down: an
  // average width of 7 gives a margin of 3.
  void SetFace(HFONT handle) {
    font = handle;
    face = draw::FaceOf(handle);
    // The platform's margins for a TrueType face: half its average width.
    margin = face ? text::FaceMetrics(face).averageCharWidth / 2 : 3;
  }

  DWORD style;
  HFONT font = nullptr;
  text::Face* face = nullptr;
  int margin = 3;
  // Declared after `face`, because members are initialised in declaration order and the lambda
  // given to the model reads `face`.
  EditModel model;
  // The dialog manager has asked WM_GETDLGCODE about a key: the box is in a
  // dialog, and Escape, Tab and (without ES_WANTRETURN) Return act on it.
  bool dialogMode = false;
  bool selecting = false;  // the left button went down in the box
};

// The first call builds the table; C++ runs a function-local static's initialiser once, even if
// several threads arrive together.
ControlTable<EditState>& Edits() {
  static auto* table = new ControlTable<EditState>;  // outlives every window
  return *table;
}

// The formatting rectangle inside the client area: a pixel's gap at the top
// and bottom, the margins at the sides, and as many whole lines as fit.
struct Format {
  int left;
  int top;
  int width;
  int lineHeight;
  int lines;
};

Format UpdateFormat(HWND hwnd, EditState& s) {
  RECT client{};
  GetClientRect(hwnd, &client);
  Format f;
  f.left = 1 + s.margin;
  f.top = 1;
  f.width = std::max(0, static_cast<int>(client.right - client.left) - 2 * f.left);
  // At least 1, since the next line divides by it.
  f.lineHeight = std::max(1, draw::LineHeight(s.face));
  f.lines = std::max(1, static_cast<int>(client.bottom - client.top - 2) / f.lineHeight);
  s.model.SetFormat(f.width, f.lines);
  return f;
}

// The window manager keeps a copy of every window's text, which other
// threads read; keep it the box's.
void StoreText(HWND hwnd, const EditState& s) {
  // Goes straight to the default procedure. A WM_SETTEXT sent to the window would come back
  // through Handle and SetText, which puts the caret at the start.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.model.text().c_str()));
}

// The text is stored before the parent hears of the change, so a parent that reads it while
// handling EN_UPDATE or EN_CHANGE gets the new text. WM_SETTEXT does not pass through here and so
// sends neither.
void AfterEdit(HWND hwnd, const EditState& s, Result result) {
  if (result == Result::kChanged) {
    StoreText(hwnd, s);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
  } else if (result == Result::kRefused) {
    NotifyParent(hwnd, EN_MAXTEXT);
  }
}

// Asked for the user's edits and for WM_CUT, WM_PASTE and WM_CLEAR. WM_SETTEXT and EM_REPLACESEL
// change a read-only box too.
bool ReadOnly(const EditState& s) { return s.style & ES_READONLY; }

void Copy(const EditState& s) {
  // Without a selection the clipboard keeps what it holds.
  if (!s.model.hasSelection()) return;
  std::string lines;
  for (char c : s.model.SelectedText()) {
    if (c != '\r') lines += c;  // the desktop's line breaks are LF
  }
  backend::TheBackend().SetClipboardText(text::AnsiToUtf8(lines));
}

Result Paste(EditState& s) {
  if (ReadOnly(s)) return Result::kUnchanged;
  std::optional<std::string> utf8 = backend::TheBackend().ClipboardText();
  // No text on the clipboard leaves the selection alone instead of replacing it with nothing.
  if (!utf8) return Result::kUnchanged;
  return s.model.Paste(text::Utf8ToAnsi(*utf8));
}

// The selection must be tested here: Delete() also serves the Delete key, which works without one.
// Copy comes first because Delete() removes the text it reads.
Result Cut(EditState& s) {
  if (ReadOnly(s) || !s.model.hasSelection()) return Result::kUnchanged;
  Copy(s);
  return s.model.Delete();
}

// GetKeyState sets the top bit of its SHORT while the key is down, which makes the value negative.
// It reports the keys as of the message being handled, not as of this instant.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// Return pressed in a dialog's multi-line box without ES_WANTRETURN presses
// the dialog's default button.
void PressDefaultButton(HWND hwnd) {
  HWND dialog = GetParent(hwnd);
  if (!dialog) return;
  auto answer = static_cast<DWORD>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
  // The high word says whether the dialog has a default button, the low word which one; without
  // one the command goes out as IDOK.
  WORD id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
  // Posted, not sent, so the key's handling here is finished before the dialog acts on the
  // command, perhaps by closing.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Moving the caret leaves the result at kUnchanged, so AfterEdit tells the parent nothing. Keys
// that yield characters, Backspace among them, do their editing in OnChar.
LRESULT OnKeyDown(HWND hwnd, EditState& s, WPARAM key) {
  bool shift = ShiftDown();
  bool multiline = s.style & ES_MULTILINE;
  Result result = Result::kUnchanged;
  switch (key) {
    case VK_LEFT:
      s.model.MoveLeft(shift);
      break;
    case VK_RIGHT:
      s.model.MoveRight(shift);
      break;
    case VK_UP:
      s.model.MoveUp(shift);
      break;
    case VK_DOWN:
      s.model.MoveDown(shift);
      break;
    case VK_HOME:
      s.model.MoveHome(shift);
      break;
    case VK_END:
      s.model.MoveEnd(shift);
      break;
    case VK_DELETE:
      if (ReadOnly(s)) break;
      // Shift+Delete is the older shortcut for Cut; without a selection it does nothing, while
      // plain Delete still acts at the caret.
      result = shift ? Cut(s) : s.model.Delete();
      break;
    case VK_INSERT:
      if (shift) {
        result = Paste(s);
      } else if (ControlDown()) {
        Copy(s);
      }
      break;
    case VK_ESCAPE:
      // As on the platform: Escape still closes the dialog, through its
      // WM_CLOSE, which the dialog turns into IDCANCEL.
      if (multiline && s.dialogMode) PostMessageA(GetParent(hwnd), WM_CLOSE, 0, 0);
      break;
    case VK_RETURN:
      // The condition mirrors the one for '\r' in OnChar, so that one press of Return in a dialog
      // either presses the button or breaks the line, not both. Change them together.
      if (multiline && s.dialogMode && !(s.style & ES_WANTRETURN)) PressDefaultButton(hwnd);
      break;
    case VK_TAB:
      // With a last argument of 0, `shift` is a direction: nonzero goes to the previous control,
      // zero to the next. Only multi-line boxes need this, as they alone claim Tab through
      // DLGC_WANTALLKEYS.
      if (multiline && s.dialogMode) SendMessageA(GetParent(hwnd), WM_NEXTDLGCTL, shift, 0);
      break;
    default:
      break;
  }
  AfterEdit(hwnd, s, result);
  return 0;
}

LRESULT OnChar(HWND hwnd, EditState& s, WPARAM code) {
  auto c = static_cast<char>(code);
  bool multiline = s.style & ES_MULTILINE;
  Result result = Result::kUnchanged;
  switch (code) {
    case 0x03:  // Ctrl+C
      Copy(s);
      break;
    case 0x16:  // Ctrl+V
      // Paste and Cut test for a read-only box themselves; the typing cases below test it here.
      result = Paste(s);
      break;
    case 0x18:  // Ctrl+X
      result = Cut(s);
      break;
    case '\b':
      if (!ReadOnly(s)) result = s.model.Backspace();
      break;
    case '\r':
      // Inside a dialog only ES_WANTRETURN makes Return a line break.
      if (multiline && !ReadOnly(s) && (!s.dialogMode || (s.style & ES_WANTRETURN))) {
        result = s.model.TypeChar('\r');
      }
      break;
    case '\t':
      // Inside a dialog, Tab moves the focus instead.
      if (!s.dialogMode && !ReadOnly(s)) result = s.model.TypeChar('\t');
      break;
    case '\n':  // Ctrl+Return: a line break in any multi-line box
      // Passed on as '\r', the character TypeChar turns into a CR LF; a '\n' would count as a
      // control character and be no text.
      if (multiline && !ReadOnly(s)) result = s.model.TypeChar('\r');
      break;
    default:
      if (!ReadOnly(s)) result = s.model.TypeChar(c);
      break;
  }
  AfterEdit(hwnd, s, result);
  return 0;
}

// The visual line and the x within it of a point in client coordinates.
void MoveToClientPoint(HWND hwnd, EditState& s, LPARAM point, bool extend) {
  Format f = UpdateFormat(hwnd, s);
  // Signed, because a captured mouse reports points left of or above the box: 0xFFFB is -5, not
  // 65531.
  int x = static_cast<short>(LOWORD(point));
  int y = static_cast<short>(HIWORD(point));
  // Above the text the row is set to -1 outright, since dividing would round -5 / 13 to 0.
  // Dragging up there thus reaches the line before the first visible one, and MoveToPoint clamps a
  // line of -1.
  int row = y >= f.top ? (y - f.top) / f.lineHeight : -1;
  long line = static_cast<long>(s.model.firstVisibleLine()) + row;
  // Adding the scroll turns a client x into one from the line's start: a click at 14 with a left
  // edge of 4 and a scroll of 20 gives 30.
  s.model.MoveToPoint(line, x - f.left + s.model.scrollX(), extend);
}

// The caret's rectangle in the client area, where PaintEdit draws it; empty
// while its line is out of view.
RECT CaretRect(HWND hwnd, EditState& s) {
  Format f = UpdateFormat(hwnd, s);
  bool multiline = s.style & ES_MULTILINE;
  size_t line = s.model.CaretLine();
  size_t first = multiline ? s.model.firstVisibleLine() : 0;
  size_t shown = multiline ? static_cast<size_t>(f.lines) : 1;
  // Tested before the subtraction below, which is unsigned and would wrap for a line above the
  // view.
  if (line < first || line >= first + shown) return RECT{};
  int x = f.left - s.model.scrollX() + s.model.XOf(line, s.model.caret());
  x = std::clamp(x, f.left, f.left + f.width);
  int y = f.top + static_cast<int>(line - first) * f.lineHeight;
  return RECT{x, y, x + 1, y + f.lineHeight};
}

// The messages after which the caret may stand elsewhere.
bool MayMoveCaret(UINT message) {
  // EditProc reports the caret again after these, if the box has the focus. A new message that
  // edits, scrolls or moves the caret belongs here, or an input method's window stays at the old
  // place. WM_SIZE counts because a new width can wrap the text differently.
  switch (message) {
    case WM_SETFOCUS:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_SIZE:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      return true;
    default:
      return false;
  }
}

// A notification sent from here can destroy the window, so `hwnd` may be gone on return; `s` lives
// on through the pointer EditProc holds.
LRESULT Handle(HWND hwnd, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      s.style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
      auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A name that is really a small integer is a resource number and must not be read as a
      // string.
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        s.model.SetText(create->lpszName);
      }
      // Stored even though the window was created with this text, as the model may hold it
      // differently: "abc" becomes "ABC" under ES_UPPERCASE.
      StoreText(hwnd, s);
      NoteTextArea(hwnd, false);
      return 0;
    }
    case WM_SETTEXT:
      s.model.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      StoreText(hwnd, s);
      // SetDlgItemTextA reports success from this value.
      return TRUE;
    case WM_GETTEXT:
      return static_cast<LRESULT>(
          CopyTextOut(s.model.text(), reinterpret_cast<LPSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s.model.text().size());
    case WM_SETFONT:
      s.SetFace(reinterpret_cast<HFONT>(wParam));
      UpdateFormat(hwnd, s);
      // Needed even if the width came out the same, because the text now measures differently.
      s.model.Rewrap();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE: {
      // `lParam` points to the key's message when a dialog manager asks about one; a general query
      // passes null and leaves the mode off. Once set, it stays set.
      if (lParam) s.dialogMode = true;
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (s.style & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFOCUS:
      NoteTextArea(hwnd, true);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.selecting) {
        // Cleared before the release, which itself sends WM_CAPTURECHANGED back to this procedure.
        s.selecting = false;
        ReleaseCapture();
      }
      NoteTextArea(hwnd, false);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      UpdateFormat(hwnd, s);
      return OnKeyDown(hwnd, s, wParam);
    case WM_CHAR:
      UpdateFormat(hwnd, s);
      return OnChar(hwnd, s, wParam);
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      MoveToClientPoint(hwnd, s, lParam, wParam & MK_SHIFT);
      s.selecting = true;
      SetCapture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      // Extending keeps the fixed end where the button went down.
      if (s.selecting) MoveToClientPoint(hwnd, s, lParam, true);
      return 0;
    case WM_LBUTTONUP:
      if (s.selecting) {
        s.selecting = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so the button's release may never arrive here; the
      // drag ends now, with no capture left to release.
      s.selecting = false;
      return 0;
    case EM_GETSEL: {
      auto start = static_cast<DWORD>(s.model.selectionStart());
      auto end = static_cast<DWORD>(s.model.selectionEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // Each half of the return value has 16 bits, so larger positions are capped: a selection
      // from 10 to 70000 returns 10 and 65535. The pointers above receive the full values.
      return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
      UpdateFormat(hwnd, s);
      // Narrowing to INT first makes 0xFFFFFFFF in a 64-bit WPARAM arrive as -1, the start that
      // drops the selection.
      s.model.SetSelection(static_cast<INT>(wParam), static_cast<INT>(lParam));
      return 0;
    case EM_REPLACESEL: {
      UpdateFormat(hwnd, s);
      Result result = s.model.ReplaceSelection(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      AfterEdit(hwnd, s, result);
      return 0;
    }
    case EM_GETLINECOUNT:
      UpdateFormat(hwnd, s);
      return static_cast<LRESULT>(s.model.lines().size());
    case EM_LINEINDEX: {
      UpdateFormat(hwnd, s);
      auto line = static_cast<INT>(wParam);
      // A negative number asks for the caret's own line; one past the last line gets -1 below.
      size_t index = line < 0 ? s.model.CaretLine() : static_cast<size_t>(line);
      if (index >= s.model.lines().size()) return -1;
      return static_cast<LRESULT>(s.model.lines()[index].start);
    }
    case EM_GETRECT: {
      Format f = UpdateFormat(hwnd, s);
      if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
        *rect = RECT{f.left, f.top, f.left + f.width, f.top + f.lines * f.lineHeight};
      }
      return 0;
    }
    case EM_LIMITTEXT: {
      // 0 asks for the largest limit there is.
      size_t limit = wParam ? static_cast<size_t>(wParam)
                            : ((s.style & ES_MULTILINE) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      // Only stores the limit; text that is already longer stays.
      s.model.SetLimit(limit);
      return 0;
    }
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.model.limit());
    case WM_COPY:
      Copy(s);
      return 0;
    case WM_CUT:
      UpdateFormat(hwnd, s);
      AfterEdit(hwnd, s, Cut(s));
      return 0;
    case WM_PASTE:
      UpdateFormat(hwnd, s);
      AfterEdit(hwnd, s, Paste(s));
      return 0;
    case WM_CLEAR:
      UpdateFormat(hwnd, s);
      if (!ReadOnly(s) && s.model.hasSelection()) AfterEdit(hwnd, s, s.model.Delete());
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Draws the line as up to three runs: before, inside and after the selection. For a line from 10
// to 20 and a selection from 15 to 30 these are 10 to 15 plain and 15 to 20 highlighted, and the
// empty third is skipped. `x0` is where the line's start falls, scroll included.
void DrawLine(SDL_Surface* target, const EditState& s, size_t line, int x0, int y, int lineHeight,
              bool showSelection, COLORREF textColor) {
  const TextLine& l = s.model.lines()[line];
  const std::string& text = s.model.text();
  auto run = [&](size_t from, size_t to, bool selected) {
    if (from >= to) return;
    int left = x0 + s.model.XOf(line, from);
    int right = x0 + s.model.XOf(line, to);
    if (selected)
      draw::FillSys(target, SDL_Rect{left, y, right - left, lineHeight}, COLOR_HIGHLIGHT);
    draw::Text(target, s.face, std::string_view(text).substr(from, to - from), left, y,
               selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
  };
  size_t selStart = s.model.selectionStart();
  size_t selEnd = s.model.selectionEnd();
  // Both ranges exclude their end, so a selection that merely touches the line at either side
  // highlights nothing.
  if (!showSelection || selEnd <= l.start || selStart >= l.end) {
    run(l.start, l.end, false);
    return;
  }
  size_t from = std::max(l.start, selStart);
  size_t to = std::min(l.end, selEnd);
  run(l.start, from, false);
  run(from, to, true);
  run(to, l.end, false);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto style = create ? static_cast<DWORD>(create->style)
                        : static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    // Added before the default procedure runs, so that messages sent during the rest of the
    // creation find their state.
    Edits().Add(hwnd, std::make_shared<EditState>(style));
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    ForgetTextArea(hwnd);
    Edits().Remove(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  // Held for the call: a parent may destroy the box while it is notified.
  std::shared_ptr<EditState> state = Edits().Find(hwnd);
  // No state before WM_NCCREATE or after WM_NCDESTROY.
  if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = Handle(hwnd, *state, message, wParam, lParam);
  // An input method's window goes at the caret.
  if (MayMoveCaret(message) && GetFocus() == hwnd) NoteCaret(hwnd, CaretRect(hwnd, *state));
  return result;
}

// Works from the model directly and sends the box no messages. Positions are client coordinates
// moved by the origin of `bounds`, and must agree with CaretRect, which places the input method's
// window.
bool PaintEdit(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool focused) {
  std::shared_ptr<EditState> state = Edits().Find(hwnd);
  if (!state) return false;
  EditState& s = *state;
  Format f = UpdateFormat(hwnd, s);
  // Read from the window at each painting, because enabling or disabling it changes WS_DISABLED
  // after `s.style` was taken.
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  bool disabled = style & WS_DISABLED;
  draw::FillSys(target, bounds, (disabled || ReadOnly(s)) ? COLOR_3DFACE : COLOR_WINDOW);

  bool multiline = s.style & ES_MULTILINE;
  // A multi-line box is clipped to whole lines, so no sliver of a further line shows at the
  // bottom; a single line may use the full height.
  int height = multiline ? f.lines * f.lineHeight : bounds.h - 2 * f.top;
  // One pixel more at the right, for a caret after the last character.
  draw::ClipTo clip(target, SDL_Rect{bounds.x + f.left, bounds.y + f.top, f.width + 1, height});
  int x0 = bounds.x + f.left - s.model.scrollX();
  COLORREF textColor = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  bool showSelection = focused || (s.style & ES_NOHIDESEL);
  size_t first = multiline ? s.model.firstVisibleLine() : 0;
  size_t shown = multiline ? static_cast<size_t>(f.lines) : 1;
  size_t last = std::min(s.model.lines().size(), first + shown);
  for (size_t line = first; line < last; ++line) {
    int y = bounds.y + f.top + static_cast<int>(line - first) * f.lineHeight;
    DrawLine(target, s, line, x0, y, f.lineHeight, showSelection, textColor);
  }
  if (focused) {
    size_t line = s.model.CaretLine();
    // The caret may be scrolled out of view, and the unsigned `line - first` would wrap for a line
    // above it.
    if (line >= first && line < last) {
      int x = x0 + s.model.XOf(line, s.model.caret());
      int y = bounds.y + f.top + static_cast<int>(line - first) * f.lineHeight;
      // An input method's composition over the text at the caret,
      // underlined, as it will be typed; the caret after it.
      std::string composition = CompositionOf(hwnd);
      if (s.style & ES_UPPERCASE)
        for (char& c : composition) c = ToUpperAnsi(c);
      if (!composition.empty()) {
        int width = draw::Width(s.face, composition);
        draw::FillSys(target, SDL_Rect{x, y, width, f.lineHeight}, COLOR_WINDOW);
        draw::Text(target, s.face, composition, x, y, GetSysColor(COLOR_WINDOWTEXT));
        draw::FillSys(target, SDL_Rect{x, y + f.lineHeight - 1, width, 1}, COLOR_WINDOWTEXT);
        x += width;
      }
      draw::FillSys(target, SDL_Rect{x, y, 1, f.lineHeight}, COLOR_WINDOWTEXT);
    }
  }
  return true;
}

}  // namespace standin::user32
