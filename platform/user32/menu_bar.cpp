#include "user32/menu_bar.h"

#include "user32/text.h"
#include "user32/system_colors.h"

namespace standin::user32 {

void DrawMenuBar(SDL_Surface* target, const Menu& menu, int height) {
  // The classic light grey bar (Wine paints it white, its COLOR_MENU).
  SDL_Rect bar{0, 0, target->w, height};
  FillArea(target, bar, GetSysColor(COLOR_BTNFACE));
  text::Face* face = text::OpenFace("MS Sans Serif", 8);
  if (!face) return;
  COLORREF ink = GetSysColor(COLOR_MENUTEXT);
  int lineHeight = text::LineHeight(face);
  // Each item's text sits in a cell one average character wider than the text
  // on both sides, as on the platform.
  int padding = text::FaceMetrics(face).averageCharWidth;
  int x = 0;
  for (const MenuItem& item : menu.items) {
    if (item.text.empty()) continue;
    int width = text::TextWidth(face, item.text);
    text::DrawText(target, face, item.text, x + padding, (height - lineHeight) / 2, ink);
    x += width + 2 * padding;
  }
}

}  // namespace standin::user32
