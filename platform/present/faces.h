// The platform's screen as both backends give it to dialogs: 96 dots to the
// inch, its user-interface faces and the faces that share their metrics, and
// the dialog base unit.
#pragma once

#include <string>

namespace standin::present {

constexpr int kScreenDpi = 96;

// The size in pixels of a face of `points` on the screen.
constexpr double PixelsOfPoints(int points) { return points * double(kScreenDpi) / 72.0; }

// Whether `family` names one of the platform's user-interface faces ("MS
// Sans Serif" and its kin), which are not installed here: they are asked
// for as their metric twins, so dialogs get the size they have on the
// platform.
bool IsDialogFace(const std::string& family);
constexpr const char* kDialogFaceTwins[] = {"Arial", "Liberation Sans"};

// The text whose width gives the dialog base unit, and that unit: the
// extent of the 52 letters averaged and rounded to the nearest pixel.
constexpr const char* kBaseUnitLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int DialogBaseUnit(int lettersWidth) { return (lettersWidth / 26 + 1) / 2; }

}  // namespace standin::present
