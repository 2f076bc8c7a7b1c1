// The observation interface's look at a window's pixels.
#include <SDL_surface.h>

#include "backend/backend.h"
#include "present/pixel_surface.h"
#include "testing/observe.h"
#include "user32/message_queue.h"
#include "user32/painting.h"
#include "user32/window_table.h"

namespace standin::observe {

WindowPicture CaptureWindow(HWND window) {
  WindowPicture picture;
  // The lambda fills `picture` by reference on the window's thread. If the window is gone it
  // returns early, and the picture stays 0 x 0 with no pixels.
  user32::RunOnWindowThread(
      window,
      [&]() -> LRESULT {
        // Outstanding painting is composed first, so that the picture includes changes not yet
        // drawn.
        user32::ComposeDirtyWindows(user32::CurrentQueue());
        SDL_Surface* source = nullptr;
        backend::NativeWindow native = 0;
        {
          // The lock covers only the lookup; the pixels are read after it is released.
          user32::Guard guard(user32::Lock());
          auto found = user32::FindLocked(window);
          if (!found) return 0;
          native = found->native;
          source = found->canvas;
        }
        if (native) {
          // What the screen shows of it.
          backend::Image shown = ReadFrame(native);
          picture.width = shown.width;
          picture.height = shown.height;
          // The backend's alpha byte is masked off below: 0xFF102030 becomes 0x00102030.
          picture.pixels.resize(shown.argb.size());
          for (size_t i = 0; i < shown.argb.size(); ++i)
            picture.pixels[i] = shown.argb[i] & 0xFFFFFF;
          return 0;
        }
        present::ReadXrgb(source, &picture.width, &picture.height, &picture.pixels);
        return 0;
      },
      nullptr);
  return picture;
}

}  // namespace standin::observe
