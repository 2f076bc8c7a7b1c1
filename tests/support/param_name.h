// Readable names for table-driven tests: the case's own `what` in words run
// together, each capitalised ("a click of OK" gives AClickOfOK). Letters and
// digits only; an apostrophe stays inside its word ("glyph's" gives Glyphs).
// GoogleTest refuses two cases of one name, so a table cannot repeat one.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

inline std::string WordsAsName(const char* words) {
  std::string name;
  bool upper = true;
  for (const char* p = words; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c)) {
      name += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      upper = false;
    } else if (c != '\'') {
      upper = true;
    }
  }
  return name;
}

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return WordsAsName(info.param.what);
  }
};

}  // namespace testing_support
