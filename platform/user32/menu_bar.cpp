#include "user32/menu_bar.h"

#include "sdl/text.h"
#include "user32/system_colors.h"

namespace standin::user32 {

void DrawMenuBar(SDL_Surface* target, const Menu& menu, int height) {
  // The classic light grey bar (Wine paints it white, its COLOR_MENU).
  SDL_Rect bar{0, 0, target->w, height};
  FillArea(target, bar, GetSysColor(COLOR_BTNFACE));
  TTF_Font* face = text::OpenFace("MS Sans Serif", 8);
  if (!face) return;
  COLORREF textColor = GetSysColor(COLOR_MENUTEXT);
  SDL_Color ink{GetRValue(textColor), GetGValue(textColor), GetBValue(textColor), 255};
  // Each item's text sits in a cell one average character wider than the text
  // on both sides, as on the platform.
  int padding = text::FaceMetrics(face).averageCharWidth;
  int x = 0;
  for (const MenuItem& item : menu.items) {
    int width = 0, textHeight = 0;
    std::string label8 = text::AnsiToUtf8(item.text);
    if (label8.empty() || TTF_SizeUTF8(face, label8.c_str(), &width, &textHeight) != 0) continue;
    if (SDL_Surface* label = TTF_RenderUTF8_Blended(face, label8.c_str(), ink)) {
      SDL_Rect at{x + padding, (height - label->h) / 2, label->w, label->h};
      SDL_BlitSurface(label, nullptr, target, &at);
      SDL_FreeSurface(label);
    }
    x += width + 2 * padding;
  }
}

}  // namespace standin::user32
