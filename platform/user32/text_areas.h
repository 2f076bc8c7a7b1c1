// Where text is typed: each top-level window's edit boxes and which has the
// keyboard focus, told to the backend (SetTextAreas) as they change.
#pragma once

#include <windows.h>

#include <string>

namespace standin::user32 {

// An edit box made, or its focus gained (`focused`) or lost.
void NoteTextArea(HWND edit, bool focused);
// Where the focused edit box's caret is, in the box's client coordinates
// (empty when it is out of view); told to the backend when it moved.
void NoteCaret(HWND edit, const RECT& caret);
// An edit box destroyed.
void ForgetTextArea(HWND edit);
// What an input method composes in top-level window `top`, in the program's
// code page (empty: nothing): its focused edit box shows it at the caret, as
// the platform's input methods show theirs near the caret, until it is typed.
void NoteComposition(HWND top, const std::string& text);
// The composition edit box `edit` shows; empty for none.
std::string CompositionOf(HWND edit);

}  // namespace standin::user32
