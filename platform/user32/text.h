// Text for the stand-in's own drawing (dialogs, controls, the menu bar):
// faces from the backend, kept for the life of the process, and window texts
// (ANSI, Windows-1252) converted from and to the backend's UTF-8.
#pragma once

#include <SDL_surface.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "backend/backend.h"

namespace standin::text {

using Face = backend::Face;

// The face for `family` (say "MS Sans Serif") at `points`; opened once for
// each family and size, null when none can be opened.
Face* OpenFace(const char* family, int points);

using Metrics = backend::FaceMetrics;
Metrics FaceMetrics(Face* face);
// The line height of `face` in pixels.
int LineHeight(Face* face);

// A window's font handle (the HFONT of WM_SETFONT) is a face that OpenFace
// returned; this gives the face back, or null for a handle that is none.
Face* FaceFromHandle(const void* handle);

// Window texts, typed and pasted text between the ANSI code page and UTF-8,
// as the platform converts them (user32/codepage_1252.h): best fit for a
// character the code page lacks, '?' where there is none.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// The width in pixels of the ANSI text `ansi` in `face`; 0 without a face.
int TextWidth(Face* face, std::string_view ansi);
// Draws the ANSI text `ansi` in `face` with its top-left corner at (x, y),
// blended onto `target` within its clip rectangle.
void DrawText(SDL_Surface* target, Face* face, std::string_view ansi, int x, int y, COLORREF color);

}  // namespace standin::text
