// The stand-in's text faces: found once and shared, measured as the
// platform measures dialog base units, and ANSI text converted for the
// backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/user32/text.h"

namespace {

namespace text = standin::text;

TEST(StandinText, DialogFaceOpensOnceForEveryThread) {
  std::vector<text::Face*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = text::OpenFace("MS Sans Serif", 8); });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr) << "no face for MS Sans Serif";
  for (text::Face* face : seen) EXPECT_EQ(face, seen[0]);
  EXPECT_NE(text::OpenFace("MS Sans Serif", 10), seen[0]);
}

TEST(StandinText, DialogFacesAreAskedForAsArial) {
  text::Face* dialog = text::OpenFace("MS Sans Serif", 8);
  text::Face* arial = text::OpenFace("Arial", 8);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(arial, nullptr);
  // The same face draws the same pixels.
  auto& backend = standin::backend::TheBackend();
  standin::backend::Image a = backend.RenderText(dialog, "Type any Text", 0);
  standin::backend::Image b = backend.RenderText(arial, "Type any Text", 0);
  ASSERT_GT(a.width, 0);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.argb == b.argb);
}

TEST(StandinText, FontHandlesAreFaces) {
  text::Face* face = text::OpenFace("MS Sans Serif", 8);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(text::FaceFromHandle(face), face);
  int notAFace = 0;
  EXPECT_EQ(text::FaceFromHandle(&notAFace), nullptr);
  EXPECT_EQ(text::FaceFromHandle(nullptr), nullptr);
}

TEST(StandinText, MetricsAreTheRoundedAverageOfTheLettersAndTheLineHeight) {
  text::Face* face = text::OpenFace("MS Sans Serif", 8);
  ASSERT_NE(face, nullptr);
  text::Metrics metrics = text::FaceMetrics(face);
  int letters = text::TextWidth(face, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Rounded to the nearest pixel: 52 letters are within half a pixel each.
  EXPECT_LE(std::abs(metrics.averageCharWidth * 52 - letters), 26)
      << metrics.averageCharWidth << " for " << letters;
  EXPECT_EQ(metrics.height, standin::backend::TheBackend().RenderText(face, "Ag", 0).height);
  EXPECT_GT(metrics.averageCharWidth, 0);
  text::Metrics none = text::FaceMetrics(nullptr);
  EXPECT_EQ(none.averageCharWidth, 0);
  EXPECT_EQ(none.height, 0);
}

TEST(StandinText, WidthGrowsWithTheText) {
  text::Face* face = text::OpenFace("MS Sans Serif", 8);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(text::TextWidth(face, ""), 0);
  EXPECT_GT(text::TextWidth(face, "AB"), text::TextWidth(face, "A"));
  EXPECT_EQ(text::TextWidth(nullptr, "AB"), 0);
}

TEST(StandinText, AnsiToUtf8) {
  struct {
    const char* ansi;
    const char* utf8;
  } const cases[] = {
      {"", ""},
      {"Type any Text", "Type any Text"},
      {"caf\xe9", "caf\xc3\xa9"},              // e acute, as in Latin-1
      {"\x80 \x9f", "\xe2\x82\xac \xc5\xb8"},  // the euro sign and Y diaeresis
      {"\xc4\xd6\xdc\xdf", "\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::AnsiToUtf8(c.ansi), c.utf8) << c.ansi;
}

TEST(StandinText, Utf8ToAnsi) {
  struct {
    const char* utf8;
    const char* ansi;
  } const cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 \x80"},  // the code page's own characters
      {"\xc5\x82\xc5\x91\xc5\x9f\xc4\x9f\xc4\xb1\xc4\x85", "losgia"},  // best fit: l o s g i a
      {"\xef\xbc\xa1", "A"},                                           // a full-width A
      {"a\xe4\xb8\xad"
       "b",
       "a?b"},                     // no fit: a question mark
      {"\xf0\x9f\x98\x80", "??"},  // beyond the BMP: one for each unit
      {"a\xff"
       "b\xc3",
       "a?b?"},                 // not UTF-8
      {"\xed\xa0\x80", "???"},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(text::Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
  EXPECT_EQ(text::Utf8ToAnsi(std::string_view("ab\0cd", 5)), "ab");
}

}  // namespace
