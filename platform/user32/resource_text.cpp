/*
 * Decodes a byte buffer through one cursor: Word checks the bounds and advances, and the double
 * words, strings and name fields are built on it, so a read that fails partway leaves the cursor
 * after the words already taken.
 */
#include "user32/resource_text.h"

namespace standin::user32 {

bool ResourceReader::Word(WORD* value) {
  // Low byte first: the bytes 34 12 read as 0x1234.
  if (pos_ + 2 > size_) return false;
  *value = static_cast<WORD>(data_[pos_] | data_[pos_ + 1] << 8);
  pos_ += 2;
  return true;
}

bool ResourceReader::Dword(DWORD* value) {
  WORD low, high;
  if (!Word(&low) || !Word(&high)) return false;
  *value = low | static_cast<DWORD>(high) << 16;
  return true;
}

bool ResourceReader::Skip(size_t bytes) {
  // Compared with what remains, because pos_ + bytes could wrap for a huge count.
  if (bytes > size_ - pos_) return false;
  pos_ += bytes;
  return true;
}

bool ResourceReader::String(std::string* text) {
  text->clear();
  for (;;) {
    WORD c;
    if (!Word(&c)) return false;
    if (c == 0) return true;
    text->push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
}

bool ResourceReader::NameOrNumber(std::string* name, WORD* number, bool* isNumber) {
  WORD first;
  size_t start = pos_;
  if (!Word(&first)) return false;
  name->clear();
  *number = 0;
  *isNumber = false;
  if (first == 0xFFFF) {
    *isNumber = true;
    return Word(number);
  }
  // The word was a string's first character, so String must read it again; 0 gives an empty name.
  pos_ = start;
  return String(name);
}

}  // namespace standin::user32
