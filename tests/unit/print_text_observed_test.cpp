// What PrintText asks of the platform: the blits with their positions, and
// in typewriter mode the sound requests and pauses, in order.
#include <gtest/gtest.h>
#include <mmsystem.h>

#include <cstdlib>
#include <sstream>

#include "font_fixture.h"
#include "observe.h"
#include "param_name.h"

namespace {

using namespace testing_support;
namespace observe = standin::observe;

// One line per request: "blit x,y", "sleep ms", "sound name flags".
std::vector<std::string> Requests() {
  // Takes the whole log in recorded order, so comparing the returned list checks the sequence of
  // sounds, pauses and blits as well as their number.
  std::vector<std::string> out;
  for (const observe::Event& e : observe::Events()) {
    std::ostringstream s;
    // The stream is new for each event, so the switch to hexadecimal for a sound's flags can't
    // carry over into the next event's numbers.
    switch (e.kind) {
      case observe::EventKind::kBlit:
        s << "blit " << static_cast<LONG>(e.x) << "," << static_cast<LONG>(e.y);
        break;
      case observe::EventKind::kSleep:
        s << "sleep " << e.milliseconds;
        break;
      case observe::EventKind::kSound:
        s << "sound " << e.soundName << (e.soundModule ? " module" : "") << " 0x" << std::hex
          << e.flags;
        break;
      // Inside the switch, continue goes on to the next event of the loop, so a kind without text
      // adds no empty line to the result.
      default:
        continue;
    }
    out.push_back(s.str());
  }
  return out;
}

std::vector<observe::Event> Blits() { return observe::EventsOf(observe::EventKind::kBlit); }

// Gives each test a font with records for the line feed and for 0x80 besides the example glyphs,
// with typewriter mode off. Recording starts only after the font is built, so the log holds what
// the test itself causes.
class PrintTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the first record of a metrics file can describe white space.
    std::vector<TestGlyph> glyphs = {{'\n', 3, 26, 0x405060}};
    for (const TestGlyph& g : ExampleGlyphs()) glyphs.push_back(g);
    // 0x80 has a record although PrintText draws nothing for it; its width of 7 shows up in the
    // position of the glyph that follows.
    glyphs.push_back({'\x80', 7, 26, 0x102030});
    WriteTestFont("BaseFont", glyphs);
    target_ = directDraw_.CreateSurface(400, 300, 32);
    // A failure here leaves SetUp with font_ still null. TearDown runs all the same, which is why
    // it tests target_ and resets a pointer that may be empty.
    ASSERT_NE(target_, nullptr);
    font_ = std::make_unique<BitmapFont>(directDraw_.get(), nullptr, "BaseFont");
    font_->typewriterMode = 0;
    observe::UseVirtualClock(true);
    observe::Start();
  }
  void TearDown() override {
    observe::Stop();
    observe::UseVirtualClock(false);
    // The font and the target go before directDraw_, the object they were made from, is destroyed
    // with the fixture.
    font_.reset();
    if (target_) target_->Release();
  }

  // Prints `text` (a copy) and returns the blits' positions as "x,y".
  std::vector<std::string> Positions(const char* text, int x = 10, int y = 10) {
    observe::Start();
    // PrintText takes a writable char pointer, so the literal is copied first.
    std::string copy = text;
    font_->PrintText(target_, x, y, copy.data());
    std::vector<std::string> out;
    for (const observe::Event& e : Blits())
      out.push_back(std::to_string(static_cast<LONG>(e.x)) + "," +
                    std::to_string(static_cast<LONG>(e.y)));
    return out;
  }

  // Members are destroyed in reverse order, so the scratch directory, where SetUp's font files go,
  // outlasts everything built from them.
  ScratchDirectory dir_;
  DirectDrawFixture directDraw_;
  IDirectDrawSurface* target_ = nullptr;
  std::unique_ptr<BitmapFont> font_;
};

TEST_F(PrintTextTest, WorkedExampleBlitsEachGlyphFromItsRectangleWithTheColourKey) {
  // The example's font: no glyph for code 0, the blank or the line feed.
  std::vector<RECT> rects = WriteTestFont("Example", ExampleGlyphs());
  BitmapFont font(directDraw_.get(), nullptr, "Example");
  font.typewriterMode = 0;
  observe::Start();
  char text[] = "AB C\nD";
  font.PrintText(target_, 10, 10, text);
  std::vector<observe::Event> blits = Blits();
  ASSERT_EQ(blits.size(), 4u);
  // With x = 10, A lands at 10 + 4 = 14 and B at 14 + 20 + 4 = 38. The blank adds 18 plus B's
  // width of 18, so C is at 38 + 36 + 4 = 78. The line feed moves down by A's height plus 4, to y
  // = 40, and has no width in this font, so D is back at 14. The last number indexes rects, in the
  // order of ExampleGlyphs.
  const struct {
    LONG x, y;
    size_t glyph;
  } want[] = {{14, 10, 0}, {38, 10, 1}, {78, 10, 2}, {14, 40, 3}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<LONG>(blits[i].x), want[i].x) << i;
    EXPECT_EQ(static_cast<LONG>(blits[i].y), want[i].y) << i;
    EXPECT_EQ(blits[i].flags, static_cast<DWORD>(DDBLTFAST_SRCCOLORKEY)) << i;
    EXPECT_EQ(blits[i].source, font.sheetSurface);
    EXPECT_EQ(blits[i].target, target_);
    EXPECT_EQ(blits[i].sourceRect.left, rects[want[i].glyph].left) << i;
    EXPECT_EQ(blits[i].sourceRect.right, rects[want[i].glyph].right) << i;
    EXPECT_EQ(blits[i].sourceRect.bottom, rects[want[i].glyph].bottom) << i;
  }
}

// One text and the positions expected for it when printed at 10,10. The step to a character is the
// width of the byte before it plus 4: after A and 0x80, B is at 14 + 7 + 4 = 25, and A's own 20 is
// not counted.
struct LayoutCase {
  const char* what;
  const char* text;
  std::vector<std::string> positions;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class PrintTextLayout : public PrintTextTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PrintTextLayout, PlacesGlyphs) {
  EXPECT_EQ(Positions(GetParam().text), GetParam().positions) << GetParam().what;
}

// Glyph widths: A 20, B 18, C 19, D 17, ! 6, 0x80 7, line feed 3; height of A 26.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextLayout,
    ::testing::Values(
        LayoutCase{"empty text", "", {}}, LayoutCase{"first glyph at x + 4", "A", {"14,10"}},
        LayoutCase{"a leading blank: 18 + 0 + 0 + 4", " A", {"32,10"}},
        LayoutCase{"two line feeds: twice the height of A plus 8, and the step after a line feed "
                   "uses its glyph's width",
                   "A\n\nB",
                   {"14,10", "17,70"}},
        LayoutCase{"CR LF is one line break", "A\r\nB", {"14,10", "17,40"}},
        LayoutCase{"an ignored byte is not advanced over but its glyph sets the next step",
                   "A\x80"
                   "B",
                   {"14,10", "25,10"}},
        LayoutCase{"a tab is ignored and has no glyph", "A\tB", {"14,10", "18,10"}},
        LayoutCase{"a character without a record makes the next step 4",
                   "AZB",
                   {"14,10", "38,10", "42,10"}},
        LayoutCase{"a blank after a glyph adds that glyph's width", "A B", {"14,10", "56,10"}},
        LayoutCase{"positions beyond the target are still requested",
                   "DDDDDDDDDDDDDDDDDDDDDDDDD\nA",
                   {"14,10",  "35,10",  "56,10",  "77,10",  "98,10",  "119,10", "140,10",
                    "161,10", "182,10", "203,10", "224,10", "245,10", "266,10", "287,10",
                    "308,10", "329,10", "350,10", "371,10", "392,10", "413,10", "434,10",
                    "455,10", "476,10", "497,10", "518,10", "17,40"}}),
    testing_support::CaseName());

TEST_F(PrintTextTest, WithoutAGlyphForALineFeedMovesDownByFourOnly) {
  // The only record is for B. The line step is the height of A plus 4, and without A that height
  // counts as 0, so two line feeds end at y = 0 + 4 + 4 = 8.
  WriteFile("NoA.txt", "B 0 0 18 26\n");
  WriteFile("NoA.bmp", MakeBmp(20, 26, 24, [](int, int) { return 0u; }));
  BitmapFont font(directDraw_.get(), nullptr, "NoA");
  font.typewriterMode = 0;
  observe::Start();
  char text[] = "B\n\nB";
  font.PrintText(target_, 0, 0, text);
  std::vector<observe::Event> blits = Blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(static_cast<LONG>(blits[1].y), 8);
}

struct TypewriterCase {
  const char* what;
  // 0 plays the built-in sounds, 1 the one in soundName, 2 none.
  int soundSource;
  // Zero still requests a pause, of 0 ms; -1 picks a random length, and values below -1 request no
  // pause at all.
  int delayMs;
  std::vector<std::string> requests;
};
void PrintTo(const TypewriterCase& c, std::ostream* os) { *os << c.what; }

class Typewriter : public PrintTextTest, public ::testing::WithParamInterface<TypewriterCase> {};

TEST_P(Typewriter, SoundsAndPausesPrecedeEachGlyph) {
  const TypewriterCase& c = GetParam();
  font_->typewriterMode = 1;
  font_->soundSource = c.soundSource;
  font_->soundName = "click.wav";
  font_->delayMs = c.delayMs;
  observe::Start();
  // A, a blank, B, a line feed, an ignored byte, C.
  char text[] =
      "A B\n\x01"
      "C";
  font_->PrintText(target_, 0, 0, text);
  EXPECT_EQ(Requests(), c.requests) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Typewriter,
    ::testing::Values(
        TypewriterCase{
            "built-in sounds",
            0,
            100,
            {"sound TWSND.wav 0x20001", "sleep 100", "blit 4,0", "sound TWSND.wav 0x20001",
             "sleep 100", "sound TWSND.wav 0x20001", "sleep 100", "blit 46,0",
             "sound TWENTERSND.wav 0x20000", "sound TWSND.wav 0x20001", "sleep 100", "blit 4,30"}},
        TypewriterCase{
            "custom sound: resource then file for glyphs, blanks silent, line feeds "
            "silent and not paused",
            1,
            0,
            {"sound click.wav 0x40005", "sound click.wav 0x20001", "sleep 0", "blit 4,0", "sleep 0",
             "sound click.wav 0x40005", "sound click.wav 0x20001", "sleep 0", "blit 46,0",
             "sound click.wav 0x40005", "sound click.wav 0x20001", "sleep 0", "blit 4,30"}},
        TypewriterCase{
            "no sound, pauses all the same",
            2,
            7,
            {"sleep 7", "blit 4,0", "sleep 7", "sleep 7", "blit 46,0", "sleep 7", "blit 4,30"}},
        TypewriterCase{"below -1 no pause", 2, -2, {"blit 4,0", "blit 46,0", "blit 4,30"}}),
    testing_support::CaseName());

TEST_F(PrintTextTest, RandomPausesFollowTheUnseededGenerator) {
  // The expected pauses are drawn first, then the generator is set back so that PrintText draws
  // the same numbers. "A B" needs three, since the blank pauses too.
  std::srand(1);  // the generator's state at program start
  std::vector<std::string> want;
  for (int i = 0; i < 3; ++i) want.push_back("sleep " + std::to_string(80 + std::rand() % 50));
  std::srand(1);
  font_->typewriterMode = 1;
  font_->soundSource = 2;
  font_->delayMs = -1;
  observe::Start();
  char text[] = "A B";
  font_->PrintText(target_, 0, 0, text);
  std::vector<std::string> got;
  // Blits are in the log as well; only the pauses matter here.
  for (const std::string& r : Requests())
    if (r.rfind("sleep", 0) == 0) got.push_back(r);
  EXPECT_EQ(got, want);
  for (const std::string& r : got) {
    int ms = std::stoi(r.substr(6));
    EXPECT_GE(ms, 80);
    EXPECT_LE(ms, 129);
  }
}

TEST_F(PrintTextTest, ModesOtherThanOneDrawSilentlyAndEachCallReadsTheSettingsAfresh) {
  font_->soundSource = 0;
  font_->delayMs = 5;
  // Sound and pause are both set up, so treating any non-zero mode as typewriter mode would show
  // in the log.
  font_->typewriterMode = 2;
  char first[] = "A\nB";
  font_->PrintText(target_, 0, 0, first);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"blit 4,0", "blit 7,30"}));
  font_->typewriterMode = 1;
  // Starting again empties the log, so the second list holds the second call alone.
  observe::Start();
  char second[] = "A";
  font_->PrintText(target_, 0, 0, second);
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{"sound TWSND.wav 0x20001", "sleep 5", "blit 4,0"}));
}

TEST_F(PrintTextTest, OutsideTypewriterModeADrawnGlyphCostsOneBlitAndNothingElse) {
  char text[] = "ABCD ABCD\nABCD";
  font_->PrintText(target_, 0, 0, text);
  // Three groups of four letters make 12 blits; the blank and the line feed request nothing. Equal
  // totals for all events and for blits rule out any other request.
  EXPECT_EQ(observe::Events().size(), 12u);
  EXPECT_EQ(Blits().size(), 12u);
}

}  // namespace
