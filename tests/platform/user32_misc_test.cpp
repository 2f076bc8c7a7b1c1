// SetRect and wsprintfA.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(SetRect, FillsTheFourSides) {
  RECT r{9, 9, 9, 9};
  EXPECT_TRUE(SetRect(&r, 1, -2, 30, 40));
  // Top is negative here and must come back as given, since the sides are signed.
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  // An inverted rectangle is set as given.
  EXPECT_TRUE(SetRect(&r, 5, 5, 0, 0));
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 0);
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

// Formats through wsprintfA and checks on each call that the returned count equals the length of
// the text. The arguments travel on as C varargs, so each must already have the type its
// conversion reads, hence the casts to DWORD, LONG and const char* in the tests.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[1100];
  // With 'Z' in place of zeros, a text left without its closing zero measures longer than n and
  // fails the check below.
  std::memset(buffer, 'Z', sizeof buffer);
  int n = wsprintfA(buffer, format, args...);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer))) << format;
  return buffer;
}

TEST(Wsprintf, Conversions) {
  EXPECT_EQ(Format("%d x %d, %d bits", 1024, 768, 32), "1024 x 768, 32 bits");
  // INT32_MIN has no positive counterpart in 32 bits, so negating it before taking its digits
  // would overflow.
  EXPECT_EQ(Format("%i|%d", -7, INT32_MIN), "-7|-2147483648");
  EXPECT_EQ(Format("%u", 4294967295u), "4294967295");
  EXPECT_EQ(Format("%x %X", 0xBEEFu, 0xBEEFu), "beef BEEF");
  EXPECT_EQ(Format("%lu %ld %lx", static_cast<DWORD>(3000000000u), static_cast<LONG>(-5),
                   static_cast<DWORD>(0xABCu)),
            "3000000000 -5 abc");
  EXPECT_EQ(Format("%s and %c", "text", 'Q'), "text and Q");
  EXPECT_EQ(Format("100%%"), "100%");
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
  // Anything else after % stands for itself.
  EXPECT_EQ(Format("%y|%+d", 5), "y|+d");
}

TEST(Wsprintf, FlagsWidthAndPrecision) {
  // Width counts the sign: -42 under %05d becomes -0042, five characters in all. It never cuts, so
  // 12345 under %2d keeps its five digits.
  struct {
    const char* format;
    int value;
    const char* expected;
  } numbers[] = {
      {"[%5d]", 42, "[   42]"},   {"[%-5d]", 42, "[42   ]"},      {"[%05d]", 42, "[00042]"},
      {"[%05d]", -42, "[-0042]"}, {"[%.4d]", 7, "[0007]"},        {"[%#x]", 255, "[0xff]"},
      {"[%#X]", 255, "[0XFF]"},   {"[%08X]", 0x1F, "[0000001F]"}, {"[%2d]", 12345, "[12345]"}};
  for (auto& n : numbers) EXPECT_EQ(Format(n.format, n.value), n.expected) << n.format;
  EXPECT_EQ(Format("[%6s]", "ab"), "[    ab]");
  EXPECT_EQ(Format("[%-6s]", "ab"), "[ab    ]");
  EXPECT_EQ(Format("[%.3s]", "abcdef"), "[abc]");
  EXPECT_EQ(Format("[%3c]", 'x'), "[  x]");
  EXPECT_EQ(Format("[%.0s]", "abc"), "[abc]") << "precision 0 sets no limit";
}

// Calls wsprintfA directly because Format would fail on a cut text: n is 1024 while strlen gives
// 1023. The text fills indices 0 to 1022 and the zero takes index 1023.
TEST(Wsprintf, WritesAtMost1024CharactersWithTheZero) {
  std::string long_text(2000, 'a');
  char buffer[1100];
  std::memset(buffer, 'Z', sizeof buffer);
  int n = wsprintfA(buffer, "%s", long_text.c_str());
  EXPECT_EQ(n, 1024) << "a text cut short counts as the limit";
  EXPECT_EQ(buffer[1023], '\0');
  EXPECT_EQ(buffer[1024], 'Z') << "nothing written past the limit";
  EXPECT_EQ(std::string(buffer), std::string(1023, 'a'));
}

}  // namespace
