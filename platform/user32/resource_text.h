// Reading the platform's resource formats: little-endian words and the
// UTF-16 strings of menu and dialog templates, as ANSI text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin::user32 {

class ResourceReader {
 public:
  ResourceReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Word(WORD* value);
  bool Dword(DWORD* value);
  bool Skip(size_t bytes);
  // A NUL-terminated UTF-16 string; characters beyond Latin-1 become '?'.
  bool String(std::string* text);
  // A name or number field: 0xFFFF and a number, or a string (empty: none).
  bool NameOrNumber(std::string* name, WORD* number, bool* isNumber);
  // Moves on to the next multiple of four bytes from the start.
  void AlignDword() { pos_ = (pos_ + 3) & ~size_t(3); }
  size_t Position() const { return pos_; }
  const uint8_t* Here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace standin::user32
