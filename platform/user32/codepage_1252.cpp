/*
 * Converts text between UTF-8 and code page 1252. FromUtf8 decodes and checks one character at a
 * time, splits it into UTF-16 units and looks each up in the run table; ToUtf8 maps each byte to
 * its unit and encodes that. The run lookup is a binary search, so the runs must be sorted by
 * their first unit and must not overlap.
 */
#include <algorithm>

#include "user32/codepage_1252.h"

namespace standin::text::cp1252 {
namespace {

void AppendUnits(uint32_t cp, std::string* out) {
  if (cp < 0x10000) {
    *out += ByteOfUnit(static_cast<uint16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600, which splits into the units 0xD83D and 0xDE00.
    cp -= 0x10000;
    *out += ByteOfUnit(static_cast<uint16_t>(0xD800 + (cp >> 10)));
    *out += ByteOfUnit(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Three bytes are enough, since the input comes from a table of 16-bit units: 0x20AC becomes E2 82
// AC.
void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char ByteOfUnit(uint16_t unit) {
  const UnitRun* end = kUnitRuns + kUnitRunCount;
  // Finds the first run that starts after `unit`; the run before it is the only one that can hold
  // the unit.
  const UnitRun* run = std::upper_bound(kUnitRuns, end, unit,
                                        [](uint16_t u, const UnitRun& r) { return u < r.first; });
  if (run == kUnitRuns) return '?';
  --run;
  uint32_t offset = unit - run->first;
  // The unit lies in the gap between two runs.
  if (offset >= run->count) return '?';
  return static_cast<char>(run->byte + run->step * offset);
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead == 0) break;
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Length 0 marks a byte that cannot start a character: a continuation byte, C0, C1, or F5 and
    // above.
    size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                                                   : 0;
    uint32_t cp = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
    bool valid = length != 0 && i + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = cp << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    valid = valid && !(length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
            !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF));
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    AppendUnits(cp, &out);
    i += length;
  }
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '\0') break;
    AppendUtf8(kByteUnits[static_cast<unsigned char>(c)], &out);
  }
  return out;
}

}  // namespace standin::text::cp1252
