// Reading the glyph metrics file into the glyph table.
#include <gtest/gtest.h>

#include <string>

#include "font/GlyphMetrics.h"
#include "param_name.h"
#include "test_files.h"

namespace {

using testing_support::ScratchDirectory;
using testing_support::WriteFile;

// The code is unsigned so that 0xC4 compares as 196 with the table index; as a signed char it
// would be -60 and match no entry.
struct Glyph {
  unsigned char code;
  RECT rect;
};

struct ReadCase {
  const char* what;
  // A std::string rather than a C string, because the contents may include zero bytes.
  std::string file;
  std::vector<Glyph> expected;  // every other entry must be empty
};
// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

// All four sides must be zero. A test for no area would not do: the unordered rectangle 30 40 10
// 20 is a stored record and must not count as empty.
bool Empty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

class ReadGlyphMetricsTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  ScratchDirectory dir_;
};

TEST_P(ReadGlyphMetricsTest, FillsTheTableFromTheRecords) {
  const ReadCase& c = GetParam();
  WriteFile("Font.txt", c.file);
  RECT table[kGlyphCount];
  for (RECT& r : table) r = RECT{9, 9, 9, 9};  // cleared before reading
  ReadGlyphMetrics("Font.txt", table);

  // The whole table is walked, not just the expected codes, so a record stored under a wrong
  // character fails as well.
  for (int code = 0; code < kGlyphCount; ++code) {
    // Stays null when the case names no record for this code, which means that the entry must be
    // empty.
    const RECT* want = nullptr;
    for (const Glyph& g : c.expected)
      if (g.code == code) want = &g.rect;
    const RECT& got = table[code];
    if (want) {
      EXPECT_EQ(got.left, want->left) << c.what << " code " << code;
      EXPECT_EQ(got.top, want->top) << c.what << " code " << code;
      EXPECT_EQ(got.right, want->right) << c.what << " code " << code;
      EXPECT_EQ(got.bottom, want->bottom) << c.what << " code " << code;
    } else {
      EXPECT_TRUE(Empty(got)) << c.what << " code " << code << ": " << got.left << "," << got.top
                              << "," << got.right << "," << got.bottom;
    }
  }
}

// It begins with a zero byte, so the table below passes its length; taken as a C string it would
// be an empty file. The length leaves out the literal's closing zero.
const char kGarbage[] = "\x00\x01\xFE\xFF garbage \x7F\x80 1 2";

// A record counts only once its four numbers are read: "B 5 6" leaves B empty. One number out of
// range loses its own record, and reading goes on with the next, as C shows. The smallest 32-bit
// number is written as -2147483647 - 1 because 2147483648 alone does not fit a signed 32-bit type.
const ReadCase kCases[] = {
    {"one record per line",
     "K 200 0 218 26\nA 0 0 20 26\n",
     {{'K', {200, 0, 218, 26}}, {'A', {0, 0, 20, 26}}}},
    {"last record without a line end",
     "A 1 2 3 4\nB 5 6 7 8",
     {{'A', {1, 2, 3, 4}}, {'B', {5, 6, 7, 8}}}},
    {"blank lines, blanks and tabs after the last record",
     "A 1 2 3 4\n\n  \t\n\n",
     {{'A', {1, 2, 3, 4}}}},
    {"indentation and blank lines between records",
     "A 1 2 3 4\n\n\n    \tB 5 6 7 8\n",
     {{'A', {1, 2, 3, 4}}, {'B', {5, 6, 7, 8}}}},
    {"carriage-return line ends",
     "A 1 2 3 4\r\nB 5 6 7 8\r\n",
     {{'A', {1, 2, 3, 4}}, {'B', {5, 6, 7, 8}}}},
    {"the later of two records wins", "A 1 2 3 4\nA 10 20 30 40\n", {{'A', {10, 20, 30, 40}}}},
    {"two records on one line",
     "A 1 2 3 4 B 5 6 7 8\n",
     {{'A', {1, 2, 3, 4}}, {'B', {5, 6, 7, 8}}}},
    {"number forms of %i",
     "Z -3 +7 0x1A 0X1a\nY 010 26 0 -0\n",
     {{'Z', {-3, 7, 26, 26}}, {'Y', {8, 26, 0, 0}}}},
    {"08 is a zero and an 8 for the next field", "A 08 1 2\n", {{'A', {0, 8, 1, 2}}}},
    {"codes from 128 to 255",
     "\xC4 1 2 3 4\n\xFF 5 6 7 8\n",
     {{0xC4, {1, 2, 3, 4}}, {0xFF, {5, 6, 7, 8}}}},
    {"rectangles stored as read, unordered", "A 30 40 10 20\n", {{'A', {30, 40, 10, 20}}}},
    {"a first record may describe the blank",
     "  5 6 7 8\nA 1 2 3 4\n",
     {{' ', {5, 6, 7, 8}}, {'A', {1, 2, 3, 4}}}},
    // The blank becomes the first record's character, its first number
    // meets the "A": the record is malformed and not stored; the "A" then
    // starts the second record.
    {"a file beginning with a blank", " A 1 2 3 4\n", {{'A', {1, 2, 3, 4}}}},
    {"an empty file", "", {}},
    {"a record cut short is not stored", "A 1 2 3 4\nB 5 6\n", {{'A', {1, 2, 3, 4}}}},
    {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), {}},
    {"numbers beyond 32 bits are not stored",
     "A 1 2 3 4\nB 1 2 3 99999999999\nC 1 2 3 -2147483648\n",
     {{'A', {1, 2, 3, 4}}, {'C', {1, 2, 3, -2147483647 - 1}}}},
};

// Each entry runs as a test of its own, with a fresh directory and table.
INSTANTIATE_TEST_SUITE_P(Records, ReadGlyphMetricsTest, ::testing::ValuesIn(kCases),
                         testing_support::CaseName());

TEST(ReadGlyphMetrics, MissingFileLeavesTheTableEmpty) {
  ScratchDirectory dir;
  RECT table[kGlyphCount];
  // Filled with something other than zeros first, so the test passes only if the table is cleared
  // even when there is no file to read.
  for (RECT& r : table) r = RECT{1, 2, 3, 4};
  ReadGlyphMetrics("NoSuchFont.txt", table);
  for (const RECT& r : table) EXPECT_TRUE(Empty(r));
}

}  // namespace
