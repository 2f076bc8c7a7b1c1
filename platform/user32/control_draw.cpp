/*
 * Draws the parts that standard controls are made of onto an SDL surface. Shapes all come down to
 * Fill, which maps a Windows colour to the surface's pixel format and is bounded by the surface's
 * clip rectangle. Text and its measures go to the text library, with fixed sizes standing in when
 * there is no face. ClipTo narrows the clip rectangle for a scope and puts the old one back.
 */
#include "user32/control_draw.h"

namespace standin::user32::draw {

text::Face* FaceOf(HFONT font) {
  if (text::Face* face = text::FaceFromHandle(font)) return face;
  return text::OpenFace("MS Sans Serif", 8);
}

int LineHeight(text::Face* face) { return face ? text::LineHeight(face) : 13; }

// Without any face the layout still works, with a plausible fixed width.
int Width(text::Face* face, std::string_view ansi) {
  return face ? text::TextWidth(face, ansi) : static_cast<int>(ansi.size()) * 6;
}

void Fill(SDL_Surface* target, const SDL_Rect& rect, COLORREF color) {
  if (rect.w <= 0 || rect.h <= 0) return;
  SDL_FillRect(target, &rect,
               SDL_MapRGB(target->format, GetRValue(color), GetGValue(color), GetBValue(color)));
}

void FillSys(SDL_Surface* target, const SDL_Rect& rect, int sysColor) {
  Fill(target, rect, GetSysColor(sysColor));
}

void Edge(SDL_Surface* target, const SDL_Rect& rect, int topLeft, int bottomRight) {
  // The two bottom-right lines run the full length and own the shared corners. In a 10 x 5
  // rectangle the top line covers x 0 to 8, and the right one takes x 9 in all five rows.
  if (rect.w <= 0 || rect.h <= 0) return;
  FillSys(target, SDL_Rect{rect.x, rect.y, rect.w - 1, 1}, topLeft);
  FillSys(target, SDL_Rect{rect.x, rect.y, 1, rect.h - 1}, topLeft);
  FillSys(target, SDL_Rect{rect.x, rect.y + rect.h - 1, rect.w, 1}, bottomRight);
  FillSys(target, SDL_Rect{rect.x + rect.w - 1, rect.y, 1, rect.h}, bottomRight);
}

// The platform draws it pixel by pixel, every other pixel in the text
// colour; one-pixel fills do the same here.
void FocusRect(SDL_Surface* target, const SDL_Rect& rect) {
  if (rect.w <= 0 || rect.h <= 0) return;
  COLORREF color = GetSysColor(COLOR_BTNTEXT);
  auto dot = [&](int x, int y) { Fill(target, SDL_Rect{x, y, 1, 1}, color); };
  int right = rect.x + rect.w - 1;
  int bottom = rect.y + rect.h - 1;
  // The skipped pixels are not painted, so the background shows between the dots.
  for (int x = rect.x; x <= right; x += 2) {
    dot(x, rect.y);
    dot(x, bottom);
  }
  for (int y = rect.y; y <= bottom; y += 2) {
    dot(rect.x, y);
    dot(right, y);
  }
}

void Text(SDL_Surface* target, text::Face* face, std::string_view ansi, int x, int y,
          COLORREF color) {
  text::DrawText(target, face, ansi, x, y, color);
}

// "Save && &Exit" is shown as "Save & Exit"; a lone "&" at the very end is dropped too.
std::string WithoutMnemonics(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

// A small rectangle can come out with a negative size: a width of 3 inset by 2 gives -1. Fill,
// Edge and FocusRect draw nothing for it.
SDL_Rect Inset(const SDL_Rect& rect, int by) {
  return SDL_Rect{rect.x + by, rect.y + by, rect.w - 2 * by, rect.h - 2 * by};
}

// The new area is cut with the current one, so a nested clip can never widen it. Nested clips must
// end in reverse order, or the wrong rectangle is restored.
ClipTo::ClipTo(SDL_Surface* target, const SDL_Rect& rect) : target_(target) {
  SDL_GetClipRect(target, &saved_);
  SDL_Rect narrowed;
  // With no overlap the clip becomes an empty rectangle, which lets nothing be drawn.
  if (!SDL_IntersectRect(&saved_, &rect, &narrowed)) narrowed = SDL_Rect{0, 0, 0, 0};
  SDL_SetClipRect(target, &narrowed);
}

ClipTo::~ClipTo() { SDL_SetClipRect(target_, &saved_); }

}  // namespace standin::user32::draw
