// Window classes: registered by name, found without regard to letter case.
#pragma once

#include <windows.h>

#include <memory>

#include "user32/window_table.h"

namespace standin::user32 {

// The class a window of `instance` is created from: the application's own
// class of that name first, else a system class. Null when there is none.
std::shared_ptr<const WindowClass> FindClass(LPCSTR name, HINSTANCE instance);

// Registers the system classes (the dialog class and the controls) once,
// before the first window is made.
void EnsureSystemClasses();

// The dialog manager's window class.
constexpr const char* kDialogClassName = "#32770";

}  // namespace standin::user32
