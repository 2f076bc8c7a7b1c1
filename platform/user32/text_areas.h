// Where text is typed: each top-level window's edit boxes and which has the
// keyboard focus, told to the backend (SetTextAreas) as they change.
#pragma once

#include <windows.h>

namespace standin::user32 {

// An edit box made, or its focus gained (`focused`) or lost.
void NoteTextArea(HWND edit, bool focused);
// An edit box destroyed.
void ForgetTextArea(HWND edit);

}  // namespace standin::user32
