#include "demo/DisplayThread.h"

#include <cstdio>
#include <optional>

#include "app/Shell.h"
#include "display/BitmapSurface.h"
#include "display/DisplayAccess.h"
#include "display/FullScreenDisplay.h"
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

  // Each drawing step runs while the display may be used; once Escape has
  // released it, the script ends at its next step.
  std::optional<BitmapFont> font;
  bool drawn = WithDisplay([&] {
    // Without all three objects there is nothing to draw on.
    if (!g_directDraw || !g_primarySurface || !g_backBuffer) return false;
    ReloadBitmapSurface(g_backBuffer, kBackdrop);
    font.emplace(g_directDraw, g_mainWindow, kFontName);
    font->typewriterMode = 0;
    font->PrintText(g_backBuffer, 10, 10, g_displayText);
    return true;
  });
  if (!drawn) return 0;

  DisplayMode mode = QueryDisplayMode();
  char modeLine[128];
  std::snprintf(modeLine, sizeof modeLine, kModeFormat, static_cast<int>(mode.width),
                static_cast<int>(mode.height), static_cast<int>(mode.bitsPerPixel));
  const int modeLineY = static_cast<int>(mode.height) - 50;
  drawn = WithDisplay([&] {
    font->PrintText(g_backBuffer, 1, modeLineY, modeLine);
    font->PrintText(g_backBuffer, 1, modeLineY, modeLine);
    return true;
  });
  if (!drawn) return 0;

  Sleep(kPauseBeforeFlip);
  FlipDisplay();

  font->soundSource = 0;
  font->typewriterMode = 1;
  font->soundName = "twsnd.wav";
  font->delayMs = -1;
  // The banner is typed glyph by glyph for seconds: each of its blits takes
  // the display's access on its own, so Escape between two glyphs stops it.
  GuardedSurface primary(&g_primarySurface);
  font->PrintText(&primary, 1, 400, g_banner);
  return 0;
}
