// Code page 1252 (the program's ANSI code page) as the platform converts it.
// The tables in codepage_1252_table.cpp are written by tools/codepage/ from the
// platform's own calls, best fit included, so that text typed, pasted or set
// becomes the bytes it becomes on the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace standin::text::cp1252 {

// UTF-16 units first .. first + count - 1 give byte + step * (their offset).
struct UnitRun {
  uint16_t first;
  uint16_t count;
  uint8_t byte;
  uint8_t step;  // 0: every unit of the run gives `byte`; 1: consecutive bytes
};

extern const UnitRun kUnitRuns[];
extern const size_t kUnitRunCount;
// The UTF-16 unit of each byte.
extern const uint16_t kByteUnits[256];
// The capital of each byte.
extern const uint8_t kUpper[256];

// The byte of one UTF-16 unit; '?' where the platform has no fit.
char ByteOfUnit(uint16_t unit);
// UTF-8 text in code page 1252, each UTF-16 unit converted as the platform
// does: a character beyond the BMP is two units, so two bytes ("??"). A
// byte that is not UTF-8 becomes '?'. The text ends at its first NUL, as a
// platform string does.
std::string FromUtf8(std::string_view utf8);
// Code page 1252 text in UTF-8; it ends at its first NUL.
std::string ToUtf8(std::string_view bytes);
// CharUpperA of one byte.
inline char Upper(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }

}  // namespace standin::text::cp1252
