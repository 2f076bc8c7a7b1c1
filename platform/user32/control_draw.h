// Drawing for the standard controls: system colours, filled rectangles, the
// 3D edges of buttons, focus rectangles and text, through SDL2's pixel
// library and the backend's text onto the window manager's canvas.
#pragma once

#include <SDL_surface.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "user32/text.h"

namespace standin::user32::draw {

// The face of a window's font handle; the dialog face when there is none.
text::Face* FaceOf(HFONT font);
// Pixels of a line of text in `face`, and the text's width.
int LineHeight(text::Face* face);
int Width(text::Face* face, std::string_view ansi);

void Fill(SDL_Surface* target, const SDL_Rect& rect, COLORREF color);
void FillSys(SDL_Surface* target, const SDL_Rect& rect, int sysColor);
// One-pixel lines along the rectangle's edges: top and left in `topLeft`,
// bottom and right in `bottomRight`.
void Edge(SDL_Surface* target, const SDL_Rect& rect, int topLeft, int bottomRight);
// The dotted rectangle that marks a focused control.
void FocusRect(SDL_Surface* target, const SDL_Rect& rect);
// ANSI text with its top-left corner at (x, y), clipped to the target's clip
// rectangle.
void Text(SDL_Surface* target, text::Face* face, std::string_view ansi, int x, int y,
          COLORREF color);

// A control's text as shown: "&&" stands for "&", a lone "&" (which marks
// the mnemonic) for nothing.
std::string WithoutMnemonics(std::string_view text);

SDL_Rect Inset(const SDL_Rect& rect, int by);

// Narrows the target's clip rectangle for as long as it lives.
class ClipTo {
 public:
  ClipTo(SDL_Surface* target, const SDL_Rect& rect);
  ~ClipTo();
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;

 private:
  SDL_Surface* target_;
  SDL_Rect saved_;
};

}  // namespace standin::user32::draw
