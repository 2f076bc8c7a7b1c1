// Readable names for table-driven tests: the case's own `what`, letters and
// digits only.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (std::isalnum(c)) {
        name += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        upper = false;
      } else {
        upper = true;
      }
    }
    return name.substr(0, 60) + "_" + std::to_string(info.index);
  }
};

}  // namespace testing_support
