// The backend's events as window messages: keys to the focus window, mouse
// buttons to the window under the mouse, the close box as Close.
#pragma once

#include <windows.h>

#include "backend/backend.h"

namespace standin::user32 {

// Takes the backend's pending events and delivers them. The UI thread only.
void PumpBackendEvents();

// The top-level window that backend window `native` shows; null for none.
HWND WindowOfNative(backend::NativeWindow native);

}  // namespace standin::user32
