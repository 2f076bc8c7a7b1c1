// The standard edit box as the text dialog uses it: upper case, CR LF line
// breaks, the text's limits, the selection, the keys, wrapping, the lines it
// takes, its notifications and its answers to the dialog manager.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "user32_edit_parent.h"

namespace {

using controls_test::ParentWindow;
using controls_test::TextOf;
using controls_test::Visible;

// Neither scroll style is set: lines wrap at the right edge and the box takes no more of them than
// it can show. Tests of the other behaviour add ES_AUTOHSCROLL or ES_AUTOVSCROLL.
constexpr DWORD kDialogBoxStyle = WS_BORDER | ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN;
constexpr int kEditId = 1000;

// Boxes are children of the test's own parent and go with it. Tests that make several in a loop
// destroy each one themselves before the next.
class Edit : public testing::Test {
 protected:
  HWND Box(DWORD style = kDialogBoxStyle, int width = 200, int height = 96, const char* text = "") {
    HWND box = parent.Child("Edit", text, style, width, height, kEditId);
    EXPECT_NE(box, nullptr) << "CreateWindowExA(Edit) failed, error " << GetLastError();
    return box;
  }
  static void SetText(HWND box, const char* text) {
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  // Asks for the selection in both ways EM_GETSEL offers, through the pointers and packed into the
  // result, and checks that they agree. The packed form has 16 bits for each end, so this holds
  // for positions below 65536. The 0xDEAD start values show up if the pointers were not written.
  static std::pair<DWORD, DWORD> Selection(HWND box) {
    DWORD start = 0xDEAD;
    DWORD end = 0xDEAD;
    auto packed = static_cast<DWORD>(SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                                  reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(LOWORD(packed), start) << std::hex << packed;
    EXPECT_EQ(HIWORD(packed), end) << std::hex << packed;
    return {start, end};
  }
  // Sends the characters alone, without key presses. The cast keeps bytes from 0x80 up positive:
  // where char is signed, 0xE9 would otherwise reach wParam as a huge number.
  static void Type(HWND box, const std::string& chars) {
    for (char c : chars) SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0);
  }

  ParentWindow parent;
};

TEST_F(Edit, UpperCaseTurnsTypedLettersIntoCapitals) {
  HWND box = Box();
  Type(box, "abc xyz 19!\xe9\xe4");
  // The ANSI code page's letters too: e acute and a diaeresis.
  EXPECT_EQ(TextOf(box), "ABC XYZ 19!\xc9\xc4");
}

// The capitals of every byte of the code page, typed one at a time: the
// letters of ASCII and of Latin-1, and s caron, oe, z caron and y diaeresis,
// whose capitals lie in 0x80 to 0x9F; everything else, the micro sign and
// sharp s among them, as typed.
TEST_F(Edit, UpperCaseGivesTheCodePagesCapitalOfEveryByte) {
  HWND box = Box(kDialogBoxStyle, 400);
  // The expected capital, by code page 1252. Letters of ASCII and Latin-1 lie 0x20 above their
  // capitals: 0x61 gives 0x41, 0xE9 gives 0xC9. 0xF7, the division sign, sits among them but is no
  // letter. The three in the 0x90s lie 0x10 above: 0x9A gives 0x8A. 0xFF goes to 0x9F, and 0xB5
  // and 0xDF fall through unchanged.
  auto capital = [](unsigned b) -> unsigned {
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return b - 0x20;
    if (b == 0x9A || b == 0x9C || b == 0x9E) return b - 0x10;
    if (b == 0xFF) return 0x9F;
    return b;
  };
  // The counter is wider than a byte; one of eight bits could not pass 0xFF and the loop would not
  // end.
  for (unsigned b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;  // a control character: no text
    SetText(box, "");
    Type(box, std::string(1, static_cast<char>(b)));
    EXPECT_EQ(TextOf(box), std::string(1, static_cast<char>(capital(b))))
        << "byte 0x" << std::hex << b;
  }
}

TEST_F(Edit, UpperCaseTurnsSetTextIntoCapitals) {
  HWND box = Box();
  EXPECT_EQ(SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("hello World\xe9")), TRUE);
  EXPECT_EQ(TextOf(box), "HELLO WORLD\xc9");
  // Eleven characters of "hello World" and the one byte of e acute.
  EXPECT_EQ(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0), 12);
}

TEST_F(Edit, UpperCaseTurnsTheCreationTextIntoCapitals) {
  HWND box = Box(kDialogBoxStyle, 200, 96, "init text");
  EXPECT_EQ(TextOf(box), "INIT TEXT");
  // A named variable, because the comma in a braced pair would split the arguments of EXPECT_EQ.
  std::pair<DWORD, DWORD> expected{0, 0};
  EXPECT_EQ(Selection(box), expected);
}

TEST_F(Edit, WithoutUpperCaseTextStaysAsGiven) {
  HWND box = Box(WS_BORDER | ES_MULTILINE);
  SetText(box, "aB");
  // Puts the caret behind the two letters, so that the typed ones follow them.
  SendMessageA(box, EM_SETSEL, 2, 2);
  Type(box, "cD");
  EXPECT_EQ(TextOf(box), "aBcD");
}

TEST_F(Edit, ReturnInAMultiLineBoxIsCrLf) {
  HWND box = Box();
  SetText(box, "ab");
  SendMessageA(box, EM_SETSEL, 2, 2);
  SendMessageA(box, WM_CHAR, VK_RETURN, 0);
  Type(box, "c");
  EXPECT_EQ(Visible(TextOf(box)), Visible("AB\r\nC"));
  // A, B, CR, LF and C: a line break takes two positions.
  std::pair<DWORD, DWORD> expected{5, 5};
  EXPECT_EQ(Selection(box), expected);
}

TEST_F(Edit, ReturnInASingleLineBoxIsNothing) {
  HWND box = Box(WS_BORDER | ES_AUTOHSCROLL, 200, 24);
  SetText(box, "ab");
  SendMessageA(box, EM_SETSEL, 2, 2);
  SendMessageA(box, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(Visible(TextOf(box)), "ab");
}

TEST_F(Edit, SetTextKeepsLineBreaksAsGiven) {
  HWND box = Box();
  // The LF alone must stay alone: the box does not complete it to CR LF.
  SetText(box, "ab\ncd\r\nef");
  EXPECT_EQ(Visible(TextOf(box)), Visible("AB\nCD\r\nEF"));
}

TEST_F(Edit, GetTextCopiesAtMostTheLimitLessOne) {
  HWND box = Box();
  std::string text(1200, 'X');
  SetText(box, text.c_str());
  ASSERT_EQ(SendMessageA(box, WM_GETTEXTLENGTH, 0, 0), 1200);
  struct {
    WPARAM limit;
    // The limit includes the terminator. With 1200 characters of text, 1201 is the smallest limit
    // that gives all of them; 1200 loses the last one, and 1 leaves room for the terminator only.
    LRESULT copied;
  } const cases[] = {{1024, 1023}, {2000, 1200}, {1201, 1200}, {1200, 1199}, {2, 1}, {1, 0}};
  for (const auto& c : cases) {
    // Longer than the largest limit and filled with a mark, so that the byte after the terminator
    // shows whether the box wrote too far. For limit 1024, index 1023 must be zero and index 1024
    // still '#'.
    std::string buffer(2100, '#');
    EXPECT_EQ(SendMessageA(box, WM_GETTEXT, c.limit, reinterpret_cast<LPARAM>(&buffer[0])),
              c.copied)
        << "limit " << c.limit;
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.copied)),
              text.substr(0, static_cast<size_t>(c.copied)))
        << "limit " << c.limit;
    EXPECT_EQ(buffer[static_cast<size_t>(c.copied)], '\0') << "limit " << c.limit;
    EXPECT_EQ(buffer[static_cast<size_t>(c.copied) + 1], '#') << "limit " << c.limit;
  }
  std::string untouched(8, '#');
  // With no room at all, not even the terminator is written.
  EXPECT_EQ(SendMessageA(box, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&untouched[0])), 0);
  EXPECT_EQ(untouched, std::string(8, '#'));

  char window[1024];
  EXPECT_EQ(GetWindowTextA(box, window, sizeof window), 1023);
  EXPECT_EQ(std::string(window), text.substr(0, 1023));
}

TEST_F(Edit, DefaultTextLimitIs30000) {
  EXPECT_EQ(SendMessageA(Box(), EM_GETLIMITTEXT, 0, 0), 30000);
  EXPECT_EQ(SendMessageA(Box(WS_BORDER | ES_AUTOHSCROLL, 200, 24), EM_GETLIMITTEXT, 0, 0), 30000);
}

struct SelectionCase {
  std::vector<std::pair<long, long>> calls;  // EM_SETSEL, in turn
  DWORD start, end;
};

// The text has six characters, so ends are cut to 6 and then put in order. {2, 100} gives 2 to 6
// and {3, 1} gives 1 to 3. {-5, 2} first becomes 6 and 2, then 2 to 6. After {5, 3} the caret is
// at 3, the second number, and that is where dropping the selection leaves it.
TEST_F(Edit, SetSelClampsOrdersAndDropsTheSelection) {
  const SelectionCase cases[] = {
      {{{0, -1}}, 0, 6},         {{{2, 100}}, 2, 6}, {{{3, 1}}, 1, 3},
      {{{4, -1}}, 4, 6},         {{{-5, 2}}, 2, 6},  // any other negative start counts as huge
      {{{3, 5}, {-1, 0}}, 5, 5},                     // -1 drops the selection, the caret stays
      {{{5, 3}, {-1, 0}}, 3, 3}, {{{0, 0}}, 0, 0},
  };
  // One box serves all the cases, as each begins with a call that sets the selection anew.
  HWND box = Box();
  SetText(box, "ABCDEF");
  for (const SelectionCase& c : cases) {
    std::string calls;
    for (const auto& call : c.calls) {
      SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(call.first), call.second);
      calls += "(" + std::to_string(call.first) + "," + std::to_string(call.second) + ")";
    }
    std::pair<DWORD, DWORD> expected{c.start, c.end};
    EXPECT_EQ(Selection(box), expected) << calls;
  }
}

struct Input {
  UINT message;  // WM_CHAR or WM_KEYDOWN
  WPARAM code;
};

// `selFrom` is the fixed end and `selTo` the caret, so 5, 3 is a selection made backwards.
// `selStart` and `selEnd` are what EM_GETSEL should give afterwards, in rising order.
struct KeyCase {
  const char* name;
  const char* initial;
  long selFrom, selTo;
  std::vector<Input> input;
  const char* text;
  DWORD selStart, selEnd;
};

TEST_F(Edit, KeysEditAndMoveTheCaret) {
  // In the case of two downs the lines start at 0, 4, 8 and 10. From 1, the second column, the
  // first down goes to 5 and the next to 8, as the empty line has no second column. A CR LF is
  // crossed or deleted as one: backspace at 4 goes to 2.
  const KeyCase cases[] = {
      {"backspace over CR LF", "AB\r\nCD", 4, 4, {{WM_CHAR, VK_BACK}}, "ABCD", 2, 2},
      {"backspace", "ABC", 2, 2, {{WM_CHAR, VK_BACK}}, "AC", 1, 1},
      {"delete at CR LF", "AB\r\nCD", 2, 2, {{WM_KEYDOWN, VK_DELETE}}, "ABCD", 2, 2},
      {"delete", "ABC", 0, 0, {{WM_KEYDOWN, VK_DELETE}}, "BC", 0, 0},
      {"right over CR LF", "AB\r\nCD", 2, 2, {{WM_KEYDOWN, VK_RIGHT}}, "AB\r\nCD", 4, 4},
      {"left over CR LF", "AB\r\nCD", 4, 4, {{WM_KEYDOWN, VK_LEFT}}, "AB\r\nCD", 2, 2},
      // An arrow moves on from the caret, the selection's moving end.
      {"right from the caret", "ABCDEF", 5, 3, {{WM_KEYDOWN, VK_RIGHT}}, "ABCDEF", 4, 4},
      {"left from the caret", "ABCDEF", 5, 3, {{WM_KEYDOWN, VK_LEFT}}, "ABCDEF", 2, 2},
      {"typing replaces the selection", "ABCDEF", 2, 4, {{WM_CHAR, 'x'}}, "ABXEF", 3, 3},
      {"backspace deletes the selection", "ABCDEF", 1, 5, {{WM_CHAR, VK_BACK}}, "AF", 1, 1},
      {"end stops before CR LF", "AB\r\nCD", 1, 1, {{WM_KEYDOWN, VK_END}}, "AB\r\nCD", 2, 2},
      {"home", "AB\r\nCD", 5, 5, {{WM_KEYDOWN, VK_HOME}}, "AB\r\nCD", 4, 4},
      {"down and down onto an empty line",
       "AB\r\nCD\r\n\r\nEF",
       1,
       1,
       {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}},
       "AB\r\nCD\r\n\r\nEF",
       8,
       8},
      {"up", "AB\r\nCD", 5, 5, {{WM_KEYDOWN, VK_UP}}, "AB\r\nCD", 1, 1},
      {"control characters are not text",
       "AB",
       2,
       2,
       {{WM_CHAR, VK_ESCAPE}, {WM_CHAR, 0x01}, {WM_CHAR, 0x02}},
       "AB",
       2,
       2},
  };
  for (const KeyCase& c : cases) {
    HWND box = Box();
    SetText(box, c.initial);
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(c.selFrom), c.selTo);
    // Nothing turns key presses into characters here, so each case sends the message the box acts
    // on: WM_CHAR for backspace and text, WM_KEYDOWN for Delete and the moves.
    for (const Input& in : c.input) SendMessageA(box, in.message, in.code, 0);
    EXPECT_EQ(Visible(TextOf(box)), Visible(c.text)) << c.name;
    std::pair<DWORD, DWORD> expected{c.selStart, c.selEnd};
    EXPECT_EQ(Selection(box), expected) << c.name;
    DestroyWindow(box);
  }
}

TEST_F(Edit, TabIsTextOutsideADialogOnly) {
  HWND box = Box();
  SetText(box, "ab");
  SendMessageA(box, EM_SETSEL, 2, 2);
  SendMessageA(box, WM_CHAR, VK_TAB, 0);
  EXPECT_EQ(TextOf(box), "AB\t");

  // Once the dialog manager has asked about a key, the box is in a dialog.
  MSG msg{box, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // The question alone changes how the box treats a later Tab; its answer is not needed here.
  SendMessageA(box, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&msg));
  SendMessageA(box, WM_CHAR, VK_TAB, 0);
  EXPECT_EQ(TextOf(box), "AB\t");
}

TEST_F(Edit, TypingNotifiesTheParentAndSetTextDoesNot) {
  HWND box = Box();
  SetText(box, "ab");
  // Neither creating this multi-line box nor setting its text may have told the parent anything.
  EXPECT_TRUE(parent.CodesFrom(box).empty());
  Type(box, "c");
  // One typed character gives one pair, EN_UPDATE before EN_CHANGE.
  std::vector<WORD> expected{EN_UPDATE, EN_CHANGE};
  EXPECT_EQ(parent.CodesFrom(box), expected);
  for (const controls_test::Command& c : parent.commands) EXPECT_EQ(c.id, kEditId);
}

// The box's lines depend on its font; what must hold for any font: a taller
// box takes more lines, and what it has no room for is refused, each refusal
// told with EN_MAXTEXT.
TEST_F(Edit, WithoutAutoVScrollTakesOnlyTheLinesItShows) {
  // More than either height has room for, so both boxes must refuse some.
  const int kReturns = 50;
  size_t taken[2] = {0, 0};
  int heights[2] = {60, 120};
  for (int i = 0; i < 2; ++i) {
    HWND box = Box(kDialogBoxStyle, 200, heights[i]);
    // The second box may get the handle value of the first, which is destroyed by then; its
    // notifications must not be counted again.
    parent.commands.clear();
    for (int r = 0; r < kReturns; ++r) SendMessageA(box, WM_CHAR, VK_RETURN, 0);
    std::string text = TextOf(box);
    // Each Return that was taken is two bytes, CR and LF.
    taken[i] = text.size() / 2;
    EXPECT_EQ(Visible(text), Visible([&] {
                std::string breaks;
                for (size_t k = 0; k < taken[i]; ++k) breaks += "\r\n";
                return breaks;
              }()));
    EXPECT_GE(taken[i], 1u) << "height " << heights[i];
    EXPECT_LT(taken[i], static_cast<size_t>(kReturns)) << "height " << heights[i];
    // The breaks separate lines, so there is one line more than breaks.
    EXPECT_EQ(SendMessageA(box, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(taken[i] + 1));
    size_t refusals = 0;
    for (WORD code : parent.CodesFrom(box)) refusals += code == EN_MAXTEXT;
    // Each Return is either taken or refused once: with three taken, 47 must have been refused.
    EXPECT_EQ(refusals, kReturns - taken[i]) << "height " << heights[i];

    // The last line still has room for characters.
    Type(box, "x");
    EXPECT_EQ(TextOf(box), text + "X") << "height " << heights[i];
    DestroyWindow(box);
  }
  EXPECT_GT(taken[1], taken[0]);
}

TEST_F(Edit, AutoVScrollTakesAnyNumberOfLines) {
  HWND box = Box(kDialogBoxStyle | ES_AUTOVSCROLL, 200, 60);
  for (int r = 0; r < 50; ++r) SendMessageA(box, WM_CHAR, VK_RETURN, 0);
  // Fifty breaks of two bytes, none refused, in a box of the smaller height used above.
  EXPECT_EQ(TextOf(box).size(), 100u);
}

TEST_F(Edit, WrapsLinesAfterBlanksAtItsRightEdge) {
  HWND box = Box(kDialogBoxStyle, 100, 300);
  std::string text;
  // Forty words with a blank between them, 119 characters, far too wide for 100 pixels in one
  // line.
  for (int i = 0; i < 40; ++i) text += i ? " AB" : "AB";
  SetText(box, text.c_str());
  auto lines = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Starts at the second line, as the first has no blank before it. The blank at a wrap stays at
  // the end of the upper line, so each later line must begin with a word.
  for (LRESULT line = 1; line < lines; ++line) {
    auto start = SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    // Stops the test before a start of 0 or -1 is used as an index into the text.
    ASSERT_GT(start, 0) << "line " << line;
    EXPECT_EQ(text[static_cast<size_t>(start) - 1], ' ') << "line " << line << " at " << start;
    EXPECT_EQ(text[static_cast<size_t>(start)], 'A') << "line " << line << " at " << start;
  }
  // Lines count from zero, so `lines` is the first index past the end, and the box answers -1.
  EXPECT_EQ(SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(lines), 0), -1);
}

TEST_F(Edit, BreaksAWordLongerThanALine) {
  HWND box = Box(kDialogBoxStyle, 100, 300);
  // With no blank to break at, the second line must start inside the word, somewhere from 1 to 59.
  SetText(box, std::string(60, 'A').c_str());
  EXPECT_GT(SendMessageA(box, EM_GETLINECOUNT, 0, 0), 1);
  auto second = SendMessageA(box, EM_LINEINDEX, 1, 0);
  EXPECT_GT(second, 0);
  EXPECT_LT(second, 60);
}

TEST_F(Edit, AutoHScrollDoesNotWrap) {
  // The same width as the wrapping tests; ES_AUTOHSCROLL alone makes the difference.
  HWND box = Box(kDialogBoxStyle | ES_AUTOHSCROLL, 100, 300);
  SetText(box, "AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB");
  EXPECT_EQ(SendMessageA(box, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(Edit, DialogCodes) {
  struct {
    DWORD style;
    LRESULT code;
  } const cases[] = {
      // A multi-line box wants every key, Return, Escape and Tab included.
      {kDialogBoxStyle, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
      {WS_BORDER | ES_MULTILINE,
       DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
      {WS_BORDER, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {WS_BORDER | ES_AUTOHSCROLL, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
  };
  for (const auto& c : cases) {
    HWND box = Box(c.style);
    // Asked first in general, without a message, then about single keys. The answer depends on the
    // style and not on the key.
    EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, 0, 0), c.code) << std::hex << "style " << c.style;
    const WPARAM keys[] = {VK_ESCAPE, VK_RETURN, VK_TAB, 'A'};
    for (WPARAM key : keys) {
      MSG msg{box, WM_KEYDOWN, key, 0, 0, {0, 0}};
      EXPECT_EQ(SendMessageA(box, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)), c.code)
          << std::hex << "style " << c.style << " key " << key;
    }
    DestroyWindow(box);
  }
}

// Once the dialog manager has asked about a key, the box knows it is in a
// dialog: Escape closes the dialog (WM_CLOSE, which the dialog turns into
// IDCANCEL) and Tab moves on to the next control.
TEST_F(Edit, InADialogEscapeClosesAndTabMovesOn) {
  HWND box = Box();
  SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageA(box, WM_KEYDOWN, VK_TAB, 0);
  // WM_CLOSE is posted, so it would be missed without this, and the check that none came would
  // prove nothing.
  ParentWindow::Pump();
  EXPECT_TRUE(parent.closes.empty()) << "before the dialog manager asked";
  EXPECT_TRUE(parent.nextControl.empty()) << "before the dialog manager asked";

  MSG msg{box, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  // The box remembers that it was asked, not which key it was asked about: this question names
  // Escape, yet Tab moves on afterwards too.
  SendMessageA(box, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&msg));
  SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
  ParentWindow::Pump();
  EXPECT_EQ(parent.closes.size(), 1u);
  SendMessageA(box, WM_KEYDOWN, VK_TAB, 0);
  // No Pump before this: WM_NEXTDLGCTL is sent and recorded before the key's call returns.
  ASSERT_EQ(parent.nextControl.size(), 1u);
  EXPECT_EQ(parent.nextControl[0], 0u);  // forward
  EXPECT_EQ(TextOf(box), "");
}

}  // namespace
