// The dialog manager: modal dialogs built from templates, their default
// processing and their keyboard interface.
#pragma once

#include <windows.h>

#include <memory>

namespace standin::user32 {

struct DialogState {
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;
  int baseX = 6;   // dialog base units in pixels: 4 horizontal and 8 vertical
  int baseY = 13;  // dialog units make one
  HWND savedFocus = nullptr;
  WORD defaultId = IDOK;
  HWND defaultButton = nullptr;  // the push button drawn as the default
};

// Registers the dialog class; done once with the system classes.
void RegisterDialogClass();

// The state of dialog `hwnd`, null for other windows.
std::shared_ptr<DialogState> DialogOf(HWND hwnd);

// Remembers the control that has the focus in dialog `dialog`, to give it
// back when the dialog is activated again.
void RememberDialogFocus(HWND dialog, HWND focus);

// The dialog manager's keys for dialog `dialog`: Tab and Shift+Tab, Enter
// and Escape. True when `msg` was one and has been handled.
bool HandleDialogKey(HWND dialog, const MSG& msg);

// Gives `control` the focus as the dialog manager does: with its text
// selected when it is an edit control.
void DialogSetFocus(HWND control);

// The next (or, with `previous`, the preceding) tab stop of `dialog` after
// `from`, wrapping around; null when there is none.
HWND NextTabStop(HWND dialog, HWND from, bool previous);

// Rounds as the platform's MulDiv does.
int MulDiv(int number, int numerator, int denominator);

}  // namespace standin::user32
