#include "demo/DisplayThread.h"

#include <cstdio>

#include "app/Shell.h"
#include "display/BitmapSurface.h"
#include "display/DisplayAccess.h"
#include "display/FullScreenDisplay.h"
#include "display/GuardedDirectDraw.h"
#include "display/GuardedSurface.h"
#include "font/BitmapFont.h"

namespace {

constexpr char kBackdrop[] = "basefont.bmp";
constexpr char kFontName[] = "BaseFont";
constexpr char kModeFormat[] = "Current Display Mode: %d x %d %dbps ";
constexpr DWORD kPauseBeforeFlip = 1000;

// Writable: printing upper-cases it in place.
char g_banner[] = "THIS IS AN TYPEWRITER Program\n\nEnJoy it!\n\nQyx\nBuild:20.12.98";

}  // namespace

DWORD WINAPI DisplayThread(LPVOID) {
  OpenDisplay();
  // Without all three objects there is nothing to draw on.
  if (!WithDisplay([] { return g_directDraw && g_primarySurface && g_backBuffer; })) return 0;

  // Escape may release the display at any moment. The script reaches the
  // display's objects only through guards that make each call under the
  // display's access, so that the release never overlaps a call and no call
  // reaches a released object; between calls (reading the font's files, the
  // pauses, the sounds) the access is not held, and nothing holds the
  // release up. Once the display is released, every call fails and the
  // script ends at its next step.
  GuardedDirectDraw directDraw(&g_directDraw);
  GuardedSurface backBuffer(&g_backBuffer);
  GuardedSurface primary(&g_primarySurface);

  ReloadBitmapSurface(&backBuffer, kBackdrop);
  BitmapFont font(&directDraw, g_mainWindow, kFontName);
  font.typewriterMode = 0;
  font.PrintText(&backBuffer, 10, 10, g_displayText);
  if (display_access::Released()) return 0;

  DisplayMode mode = QueryDisplayMode();
  char modeLine[128];
  std::snprintf(modeLine, sizeof modeLine, kModeFormat, static_cast<int>(mode.width),
                static_cast<int>(mode.height), static_cast<int>(mode.bitsPerPixel));
  const int modeLineY = static_cast<int>(mode.height) - 50;
  font.PrintText(&backBuffer, 1, modeLineY, modeLine);
  font.PrintText(&backBuffer, 1, modeLineY, modeLine);
  if (display_access::Released()) return 0;

  Sleep(kPauseBeforeFlip);
  FlipDisplay();
  if (display_access::Released()) return 0;

  font.soundSource = 0;
  font.typewriterMode = 1;
  font.soundName = "twsnd.wav";
  font.delayMs = -1;
  // The banner is typed glyph by glyph for seconds: each of its blits takes
  // the display's access on its own, so Escape between two glyphs stops it.
  // Once the release has begun the typing ends at the next character: no
  // sound is started and no pause made while the process ends, which would
  // end the thread inside them.
  font.keepTyping = [] { return !display_access::Released(); };
  font.PrintText(&primary, 1, 400, g_banner);
  return 0;
}
