// The stand-in's edit box text model, driven as the Edit window procedure
// drives it: typing, line breaks, deleting, caret movement, wrapping at the
// box's width and refusing what the box has no room for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../platform/user32/control_edit_model.h"
#include "param_name.h"

namespace {

using standin::user32::EditModel;
using standin::user32::TextLine;
using Result = EditModel::Result;

// Every character 6 pixels wide: a box 60 pixels wide holds 10 of them.
constexpr int kCharWidth = 6;
// Widths grow by a fixed 6 per character, so an x on a line is the number of characters before it
// times 6, and expected values can be worked out by hand: three characters give 18.
int Measure(std::string_view text) { return static_cast<int>(text.size()) * kCharWidth; }

// The dialog's box: multi-line, upper case, neither scrolling style.
EditModel DialogBox(int chars = 10, int lines = 3) {
  // The two scrolling flags keep their defaults. The refusals tested below rest on that, because a
  // box with autoVScroll set takes lines beyond the visible ones.
  EditModel::Style style;
  style.multiline = true;
  style.uppercase = true;
  EditModel model(style, Measure);
  // SetFormat takes the width in pixels but the height in whole lines, so only chars is
  // multiplied: the default box is 60 pixels by 3 lines.
  model.SetFormat(chars * kCharWidth, lines);
  return model;
}

// Spells CR and LF as visible escapes, so that a failed comparison shows which half of a line
// break is missing. Expected and actual text both have to pass through it, unless the expected one
// is written with the escapes already.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Drops the Result of each TypeChar, so a refused character is skipped and the next one is still
// tried. TypingIntoAFullBoxStopsAtItsLastLine depends on this.
void Type(EditModel& m, const std::string& chars) {
  for (char c : chars) m.TypeChar(c);
}

// One row: the text and selection before, the action, then the text and selection expected after
// it. All offsets count bytes with CR and LF as one each, so in "AB\r\nCD" the C is at 4.
struct EditCase {
  const char* name;
  const char* initial;
  // Signed, since -1 has a meaning of its own. The two may come in either order: selTo is where
  // the caret goes, so 5, 3 puts the caret at 3.
  long selFrom, selTo;  // EM_SETSEL before the action
  std::function<void(EditModel&)> action;
  const char* text;
  // In ascending order whichever end holds the caret, and equal when nothing is selected.
  size_t selStart, selEnd;
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing row would be printed as
// the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditActions : public testing::TestWithParam<EditCase> {};

// SetText puts the caret at the start, so the row's selection has to be set after it and before
// the action.
TEST_P(EditActions, GiveTextAndSelection) {
  const EditCase& c = GetParam();
  EditModel m = DialogBox();
  m.SetText(c.initial);
  m.SetSelection(c.selFrom, c.selTo);
  c.action(m);
  EXPECT_EQ(Visible(m.text()), Visible(c.text));
  EXPECT_EQ(m.selectionStart(), c.selStart);
  EXPECT_EQ(m.selectionEnd(), c.selEnd);
}

// The rows run in the default box of 10 characters by 3 lines. In AnsiLettersUpperCased the bytes
// are Windows-1252: 0xFF becomes 0x9F, which is no fixed distance away as for 0xE9 to 0xC9, and
// 0xF7, the division sign, has no capital and stays. A row's name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
const EditCase kEditCases[] = {
    {"LowerCaseTypedAsCapitals", "", 0, 0, [](EditModel& m) { Type(m, "ab1!z"); }, "AB1!Z", 5, 5},
    {"AnsiLettersUpperCased", "", 0, 0, [](EditModel& m) { Type(m, "\xe9\xe4\xff\xf7"); },
     "\xc9\xc4\x9f\xf7", 4, 4},
    {"EnterMakesCrLf", "AB", 2, 2, [](EditModel& m) { m.TypeChar('\r'); }, "AB\r\n", 4, 4},
    {"ControlCharactersIgnored", "AB", 2, 2, [](EditModel& m) { Type(m, "\x1b\x01\x7f"); }, "AB", 2,
     2},
    {"TabIsText", "AB", 2, 2, [](EditModel& m) { m.TypeChar('\t'); }, "AB\t", 3, 3},
    {"BackspaceRemovesCrLfPair", "AB\r\nCD", 4, 4, [](EditModel& m) { m.Backspace(); }, "ABCD", 2,
     2},
    {"BackspaceRemovesOneCharacter", "ABC", 2, 2, [](EditModel& m) { m.Backspace(); }, "AC", 1, 1},
    {"BackspaceAtStartDoesNothing", "ABC", 0, 0, [](EditModel& m) { m.Backspace(); }, "ABC", 0, 0},
    {"DeleteRemovesCrLfPair", "AB\r\nCD", 2, 2, [](EditModel& m) { m.Delete(); }, "ABCD", 2, 2},
    {"DeleteRemovesNextCharacter", "ABC", 0, 0, [](EditModel& m) { m.Delete(); }, "BC", 0, 0},
    {"DeleteAtEndDoesNothing", "ABC", 3, 3, [](EditModel& m) { m.Delete(); }, "ABC", 3, 3},
    {"RightStepsOverCrLf", "AB\r\nCD", 2, 2, [](EditModel& m) { m.MoveRight(false); }, "AB\r\nCD",
     4, 4},
    {"LeftStepsOverCrLf", "AB\r\nCD", 4, 4, [](EditModel& m) { m.MoveLeft(false); }, "AB\r\nCD", 2,
     2},
    {"TypingReplacesSelection", "ABCDEF", 2, 4, [](EditModel& m) { m.TypeChar('x'); }, "ABXEF", 3,
     3},
    {"BackspaceDeletesSelection", "ABCDEF", 1, 5, [](EditModel& m) { m.Backspace(); }, "AF", 1, 1},
    {"DeleteDeletesSelection", "ABCDEF", 5, 1, [](EditModel& m) { m.Delete(); }, "AF", 1, 1},
    {"PasteUpperCasedWithCrLf", "", 0, 0, [](EditModel& m) { m.Paste("ab\ncd\r\nef"); },
     "AB\r\nCD\r\nEF", 10, 10},
    {"PasteReplacesSelection", "ABCDEF", 1, 5, [](EditModel& m) { m.Paste("xy"); }, "AXYF", 3, 3},
    // The caret is the selection's moving end, and an arrow moves on from it.
    {"ArrowMovesOnFromCaret", "ABCDEF", 5, 3, [](EditModel& m) { m.MoveRight(false); }, "ABCDEF", 4,
     4},
    {"ShiftArrowsExtend", "ABCDEF", 1, 1,
     [](EditModel& m) {
       // The anchor stays at 1 while the caret goes to 2 and then 3, which gives the selection 1
       // to 3.
       m.MoveRight(true);
       m.MoveRight(true);
     },
     "ABCDEF", 1, 3},
    {"ShiftLeftAcrossCrLf", "AB\r\nCD", 5, 5,
     [](EditModel& m) {
       // The first step goes from 5 to 4, just after the line break; the second takes CR and LF
       // together and lands on 2. The anchor stays at 5, so the sorted selection is 2 to 5.
       m.MoveLeft(true);
       m.MoveLeft(true);
     },
     "AB\r\nCD", 2, 5},
    {"SetSelectionMinusOneEndIsTextEnd", "ABCDEF", 2, -1, [](EditModel&) {}, "ABCDEF", 2, 6},
    {"SetSelectionMinusOneStartKeepsCaret", "ABCDEF", 3, 5,
     [](EditModel& m) { m.SetSelection(-1, 0); }, "ABCDEF", 5, 5},
    {"SetSelectionClampsToText", "ABC", 2, 100, [](EditModel&) {}, "ABC", 2, 3},
    // Line 0 "AAAA BBBB " wraps; line 1 is "CCCC".
    {"HomeOnWrappedLine", "AAAA BBBB CCCC", 12, 12, [](EditModel& m) { m.MoveHome(false); },
     "AAAA BBBB CCCC", 10, 10},
    {"EndOnLastLine", "AAAA BBBB CCCC", 11, 11, [](EditModel& m) { m.MoveEnd(false); },
     "AAAA BBBB CCCC", 14, 14},
    {"EndThenHomeStaysOnWrappedLine", "AAAA BBBB CCCC", 2, 2,
     [](EditModel& m) {
       m.MoveEnd(false);
       m.MoveHome(false);
     },
     "AAAA BBBB CCCC", 0, 0},
    {"EndStopsBeforeCrLf", "AB\r\nCD", 0, 0, [](EditModel& m) { m.MoveEnd(false); }, "AB\r\nCD", 2,
     2},
    {"ShiftEndSelectsToLineEnd", "AB\r\nCD", 1, 1, [](EditModel& m) { m.MoveEnd(true); },
     "AB\r\nCD", 1, 2},
    {"DownKeepsX", "AAAA BBBB CCCC", 2, 2, [](EditModel& m) { m.MoveDown(false); },
     "AAAA BBBB CCCC", 12, 12},
    {"DownThenUpReturns", "AAAA BBBB CCCC", 3, 3,
     [](EditModel& m) {
       m.MoveDown(false);
       m.MoveUp(false);
     },
     "AAAA BBBB CCCC", 3, 3},
    {"DownToShorterLineStopsAtItsEnd", "ABCDEF\r\nAB", 5, 5,
     [](EditModel& m) { m.MoveDown(false); }, "ABCDEF\r\nAB", 10, 10},
    {"DownOntoEmptyLine", "AB\r\n\r\nCD", 1, 1, [](EditModel& m) { m.MoveDown(false); },
     "AB\r\n\r\nCD", 4, 4},
    {"DownOnLastLineStays", "AB\r\nCD", 5, 5, [](EditModel& m) { m.MoveDown(false); }, "AB\r\nCD",
     5, 5},
    {"UpOnFirstLineStays", "AB\r\nCD", 1, 1, [](EditModel& m) { m.MoveUp(false); }, "AB\r\nCD", 1,
     1},
    {"ClickPlacesCaret", "AB\r\nCDEF", 0, 0, [](EditModel& m) { m.MoveToPoint(1, 13, false); },
     "AB\r\nCDEF", 6, 6},
};

// The name generator puts the row's name in the test's name in place of its index, so a single
// case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Model, EditActions, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

// SetText and Paste treat line breaks differently: Paste turns a lone LF into CR LF, as
// PasteUpperCasedWithCrLf expects, while SetText changes only the letter case.
TEST(EditModel, SetTextUpperCasesAndPutsCaretAtStart) {
  EditModel m = DialogBox();
  m.SetText("a\nb\xe9");
  EXPECT_EQ(Visible(m.text()), "A\\nB\xc9");  // a lone LF is kept as given
  EXPECT_EQ(m.caret(), 0u);
  EXPECT_FALSE(m.hasSelection());
}

TEST(EditModel, WithoutUpperCaseTextStaysAsTyped) {
  EditModel::Style style;
  style.multiline = true;
  EditModel m(style, Measure);
  m.SetFormat(60, 3);
  Type(m, "aB");
  m.Paste("cd");
  // A start of -1 only drops the selection; the text must come through it unchanged.
  m.SetSelection(-1, 0);
  EXPECT_EQ(m.text(), "aBcd");
}

// Expected starts are byte offsets into the text, so a line break moves the next start on by two.
struct WrapCase {
  const char* what;
  const char* text;
  std::vector<size_t> starts;  // where each visual line starts, 10 characters a line
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.what; }

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksLinesAtTheBoxWidth) {
  EditModel m = DialogBox(10, 20);
  m.SetText(GetParam().text);
  std::vector<size_t> starts;
  for (const TextLine& line : m.lines()) starts.push_back(line.start);
  EXPECT_EQ(starts, GetParam().starts) << Visible(GetParam().text);
}

// A word that does not fit moves down whole: "AAAAA BBBBBB" has 12 characters, so the break falls
// after the blank, at 6. Only a word longer than a line is cut, at 10. A text ending in CR LF has
// an empty last line, which is why "ABC\r\n" has a start at 5.
INSTANTIATE_TEST_SUITE_P(
    Model, Wrapping,
    testing::Values(WrapCase{"no text is one empty line", "", {0}},
                    WrapCase{"a text that fits", "AAAA BBBB", {0}},
                    WrapCase{"at a blank", "AAAA BBBB CCCC", {0, 10}},
                    WrapCase{"after the blank", "AAAAA BBBBBB", {0, 6}},
                    WrapCase{"a long word cut", "AAAAAAAAAAAAAAA", {0, 10}},
                    WrapCase{"blanks hang past the edge", "AAAAAAAAAA   B", {0, 13}},
                    WrapCase{"after two blanks", "AAAA  BBBBB  CC", {0, 6}},
                    WrapCase{"an empty line between two", "AB\r\n\r\nCD", {0, 4, 6}},
                    WrapCase{"a line break at the end", "ABC\r\n", {0, 5}},
                    WrapCase{"a long word over three lines", "AAAAAAAAAAAAAAAAAAAAAAAAA",
                             {0, 10, 20}}),
    testing_support::CaseName());

TEST(EditModel, LinesTellHardBreaksFromWrapping) {
  EditModel m = DialogBox();
  m.SetText("AAAA BBBB CCCC\r\nD");
  ASSERT_EQ(m.lines().size(), 3u);
  EXPECT_FALSE(m.lines()[0].hardBreak);
  EXPECT_EQ(m.lines()[0].next, 10u);
  EXPECT_TRUE(m.lines()[1].hardBreak);
  EXPECT_EQ(m.lines()[1].end, 14u);
  EXPECT_EQ(m.lines()[1].next, 16u);
}

TEST(EditModel, TypingWrapsAtTheBoxWidth) {
  EditModel m = DialogBox();
  Type(m, "hello wonderful");
  EXPECT_EQ(m.text(), "HELLO WONDERFUL");
  ASSERT_EQ(m.lines().size(), 2u);
  EXPECT_EQ(m.lines()[1].start, 6u);
  EXPECT_EQ(m.CaretLine(), 1u);
}

// SetFormat has to wrap the text already there, with no new SetText. At 5 characters a line each
// word gets its own line, its blank included.
TEST(EditModel, NarrowerBoxRewraps) {
  EditModel m = DialogBox(10, 10);
  m.SetText("AAAA BBBB CCCC");
  EXPECT_EQ(m.lines().size(), 2u);
  m.SetFormat(5 * kCharWidth, 10);
  EXPECT_EQ(m.lines().size(), 3u);
}

// What would need a line below the visible ones is refused, and the text
// stays as it was.
struct RefusalCase {
  const char* name;
  const char* initial;
  // Returns the model's Result, unlike the actions in EditCase, since here the answer matters as
  // much as the text.
  std::function<Result(EditModel&)> action;
  Result result;
  const char* text;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

// Checks the answer and the text together: a refusal that had already changed the text would pass
// the first check and fail the second.
TEST_P(Refusal, KeepsTheBoxWithinItsLines) {
  const RefusalCase& c = GetParam();
  EditModel m = DialogBox(10, 3);
  m.SetText(c.initial);
  // SetText leaves the caret at 0, where Backspace would have nothing to remove.
  m.SetSelection(-2, -2);  // the caret at the end
  EXPECT_EQ(c.action(m), c.result);
  EXPECT_EQ(Visible(m.text()), Visible(c.text));
}

// Ten C's fill the third line, so an eleventh would need a fourth and is refused, while a tenth
// after nine is taken. In the overfull rows the line count decides: removing E leaves an empty
// fifth line and is refused, while joining the empty fifth line to D leaves four, still more than
// three but fewer than before.
INSTANTIATE_TEST_SUITE_P(
    Model, Refusal,
    testing::Values(
        RefusalCase{"EnterOnLastLine", "A\r\nB\r\nC", [](EditModel& m) { return m.TypeChar('\r'); },
                    Result::kRefused, "A\r\nB\r\nC"},
        RefusalCase{"EnterWithRoom", "A\r\nB", [](EditModel& m) { return m.TypeChar('\r'); },
                    Result::kChanged, "A\r\nB\r\n"},
        RefusalCase{"CharacterThatWouldWrap", "A\r\nB\r\nCCCCCCCCCC",
                    [](EditModel& m) { return m.TypeChar('c'); }, Result::kRefused,
                    "A\r\nB\r\nCCCCCCCCCC"},
        RefusalCase{"CharacterThatFits", "A\r\nB\r\nCCCCCCCCC",
                    [](EditModel& m) { return m.TypeChar('c'); }, Result::kChanged,
                    "A\r\nB\r\nCCCCCCCCCC"},
        RefusalCase{"PasteRefusedAsAWhole", "A", [](EditModel& m) { return m.Paste("b\nc\nd\ne"); },
                    Result::kRefused, "A"},
        RefusalCase{"PasteThatFits", "A", [](EditModel& m) { return m.Paste("b\nc"); },
                    Result::kChanged, "AB\r\nC"},
        // A text set from outside may have more lines than the box shows;
        // an edit that does not make it shorter is refused, one that does is
        // not.
        RefusalCase{"OverfullTyping", "A\r\nB\r\nC\r\nD\r\nE",
                    [](EditModel& m) { return m.TypeChar('x'); }, Result::kRefused,
                    "A\r\nB\r\nC\r\nD\r\nE"},
        RefusalCase{"OverfullBackspaceKeepingLines", "A\r\nB\r\nC\r\nD\r\nE",
                    [](EditModel& m) { return m.Backspace(); }, Result::kRefused,
                    "A\r\nB\r\nC\r\nD\r\nE"},
        RefusalCase{"OverfullBackspaceJoiningLines", "A\r\nB\r\nC\r\nD\r\n",
                    [](EditModel& m) { return m.Backspace(); }, Result::kChanged,
                    "A\r\nB\r\nC\r\nD"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(EditModel, TypingIntoAFullBoxStopsAtItsLastLine) {
  EditModel m = DialogBox(10, 3);
  for (int i = 0; i < 10; ++i) Type(m, "abc\r");
  EXPECT_EQ(Visible(m.text()), "ABC\\r\\nABC\\r\\nABCABCABCA");
  EXPECT_EQ(m.lines().size(), 3u);
}

TEST(EditModel, TextLimitCutsWhatDoesNotFit) {
  // Wide and tall enough that the limit, not the box's room, is what refuses here.
  EditModel m = DialogBox(40, 10);
  EXPECT_EQ(m.limit(), 30000u);
  m.SetLimit(5);
  Type(m, "abcd");
  EXPECT_EQ(m.TypeChar('e'), Result::kChanged);
  EXPECT_EQ(m.TypeChar('f'), Result::kRefused);
  EXPECT_EQ(m.text(), "ABCDE");
  // Selects "DE". Replacing it frees two places under the limit of 5, so only "xy" of the paste
  // goes in, and a paste cut short still answers kChanged.
  m.SetSelection(3, -1);
  EXPECT_EQ(m.Paste("xyz"), Result::kChanged);
  EXPECT_EQ(m.text(), "ABCXY");
  // After the two Backspaces "ABC" is left, with room for two more characters.
  m.SetSelection(-2, -2);
  m.Backspace();
  m.Backspace();
  EXPECT_EQ(m.Paste("1\n2"), Result::kChanged);  // room for "1\r": no half a line break
  EXPECT_EQ(m.text(), "ABC1");
}

// In a single line Enter and Tab add nothing, and a paste ends at its first line break, so "ef" is
// dropped and not joined on.
TEST(EditModel, SingleLineTakesNoLineBreaks) {
  EditModel m(EditModel::Style{}, Measure);
  m.SetFormat(60, 1);
  Type(m, "ab\r\t");
  EXPECT_EQ(m.text(), "ab");
  m.Paste("cd\nef");
  EXPECT_EQ(m.text(), "abcd");
}

// Ten characters of 6 pixels fill the 60. With autoHScroll all twelve are taken: the caret is then
// at x 72, and scrolling by 12 brings it to the right edge.
TEST(EditModel, SingleLineWithoutScrollingStopsAtItsWidth) {
  EditModel m(EditModel::Style{}, Measure);
  m.SetFormat(60, 1);
  Type(m, "abcdefghijkl");
  EXPECT_EQ(m.text(), "abcdefghij");

  EditModel::Style scrolling;
  scrolling.autoHScroll = true;
  EditModel wide(scrolling, Measure);
  wide.SetFormat(60, 1);
  Type(wide, "abcdefghijkl");
  EXPECT_EQ(wide.text(), "abcdefghijkl");
  EXPECT_EQ(wide.scrollX(), 2 * kCharWidth);  // the caret stays in view
}

TEST(EditModel, AutoVScrollTakesMoreLinesAndFollowsTheCaret) {
  EditModel::Style style;
  style.multiline = true;
  style.autoVScroll = true;
  EditModel m(style, Measure);
  m.SetFormat(60, 3);
  Type(m, "1\r2\r3\r4\r5");
  EXPECT_EQ(m.lines().size(), 5u);
  EXPECT_EQ(m.firstVisibleLine(), 2u);
  // Moving the caret by SetSelection must scroll the view as typing does, here back to the top.
  m.SetSelection(0, 0);
  EXPECT_EQ(m.firstVisibleLine(), 0u);
}

TEST(EditModel, CaretXFollowsTheText) {
  EditModel m = DialogBox();
  m.SetText("AB\r\nCDE");
  m.SetSelection(7, 7);
  EXPECT_EQ(m.CaretLine(), 1u);
  EXPECT_EQ(m.XOf(m.CaretLine(), m.caret()), 3 * kCharWidth);
}

TEST(EditModel, GetTextCutsToTheLimitLessOne) {
  EditModel m = DialogBox();
  m.SetText(std::string(1200, 'x'));  // as WM_SETTEXT: the box's room does not matter
  ASSERT_EQ(m.text().size(), 1200u);
  // Longer than the size passed below and filled with a marker, so that a write past that size
  // would show.
  std::vector<char> buffer(1100, '#');
  // The size counts the terminating zero: 1024 leaves room for 1023 characters, with the zero at
  // index 1023 and index 1024 untouched.
  EXPECT_EQ(standin::user32::CopyTextOut(m.text(), buffer.data(), 1024), 1023u);
  EXPECT_EQ(std::string(buffer.data()), std::string(1023, 'X'));
  EXPECT_EQ(buffer[1024], '#');

  // A size of 1 has room for the zero alone.
  EXPECT_EQ(standin::user32::CopyTextOut("AB", buffer.data(), 1), 0u);
  EXPECT_EQ(buffer[0], '\0');
  buffer[0] = '#';
  // With a size of 0 not even the zero may be written, which is why the marker is put back first.
  EXPECT_EQ(standin::user32::CopyTextOut("AB", buffer.data(), 0), 0u);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(standin::user32::CopyTextOut("AB", buffer.data(), 10), 2u);
  EXPECT_EQ(std::string(buffer.data()), "AB");
}

}  // namespace
