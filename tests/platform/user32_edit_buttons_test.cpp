// The text dialog's other controls: push buttons, which tell their parent of a
// click, and the static prompt; and what each answers the dialog manager.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "user32_edit_parent.h"

namespace {

using controls_test::Command;
using controls_test::ParentWindow;
using controls_test::TextOf;

// The size matters to the mouse test, which places its release outside the button by adding to
// kWidth.
constexpr int kWidth = 75;
constexpr int kHeight = 23;

// Each test gets a parent of its own, so `commands` starts empty and the counts are of that test's
// clicks alone. The buttons are children of that parent and are destroyed with it.
class PushButton : public testing::Test {
 protected:
  HWND Button(DWORD style = BS_PUSHBUTTON, int id = IDCANCEL) {
    HWND button = parent.Child("Button", "Cancel", WS_TABSTOP | style, kWidth, kHeight, id);
    EXPECT_NE(button, nullptr) << "CreateWindowExA(Button) failed, error " << GetLastError();
    return button;
  }
  // Counts the clicks since the parent was made, not since the last call. A command from another
  // control or with another code fails the test as well as being left out, so this suits tests
  // with a single button.
  size_t Clicks(HWND button) const {
    size_t clicks = 0;
    for (const Command& c : parent.commands) {
      EXPECT_EQ(c.from, button);
      EXPECT_EQ(c.code, BN_CLICKED);
      clicks += c.from == button && c.code == BN_CLICKED;
    }
    return clicks;
  }

  ParentWindow parent;
};

TEST_F(PushButton, BmClickTellsTheParent) {
  HWND button = Button(BS_PUSHBUTTON, IDCANCEL);
  // No Pump is needed before the check: the click is sent, not posted, and is recorded by the time
  // SendMessageA returns.
  SendMessageA(button, BM_CLICK, 0, 0);
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, IDCANCEL);
  EXPECT_EQ(parent.commands[0].code, BN_CLICKED);
  EXPECT_EQ(parent.commands[0].from, button);
}

TEST_F(PushButton, MouseClicksOnReleaseInside) {
  HWND button = Button(BS_DEFPUSHBUTTON, IDOK);
  // The point is relative to the button's own top left corner, not to the parent.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(Clicks(button), 0u) << "a press alone is no click";
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Clicks(button), 1u);
  ASSERT_FALSE(parent.commands.empty());
  EXPECT_EQ(parent.commands[0].id, IDOK);

  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // x is 75 + 100 = 175, well right of the button, at the same height as the press.
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(kWidth + 100, 5));
  EXPECT_EQ(Clicks(button), 1u) << "released outside: no click";

  // The release outside has already ended the press, so this one, though inside, has none to
  // complete.
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Clicks(button), 1u) << "a release without a press: no click";
}

TEST_F(PushButton, SpaceBarClicksOnRelease) {
  HWND button = Button();
  SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Clicks(button), 0u);
  SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(Clicks(button), 1u);

  SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(Clicks(button), 1u) << "a release without a press: no click";
  SendMessageA(button, WM_CHAR, ' ', 0);
  EXPECT_EQ(Clicks(button), 1u) << "the character is no click";
  SendMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(button, WM_CHAR, VK_RETURN, 0);
  EXPECT_EQ(Clicks(button), 1u) << "Return is the dialog manager's";
}

TEST_F(PushButton, DialogCodesTellTheDefaultButton) {
  HWND defaultButton = Button(BS_DEFPUSHBUTTON, IDOK);
  HWND other = Button(BS_PUSHBUTTON, IDCANCEL);
  EXPECT_EQ(SendMessageA(defaultButton, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessageA(other, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  // The dialog manager asks about a key by passing its message in lParam. The answer is the same
  // as without one: the button does not claim Return for itself.
  MSG msg{other, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_EQ(SendMessageA(other, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&msg)),
            DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

  // The dialog manager moves the default look with BM_SETSTYLE.
  SendMessageA(defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  // The old default gives up the look before the new one takes it, so there are not two defaults
  // at once.
  SendMessageA(other, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(defaultButton, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessageA(other, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // The low four bits of the style hold the button's type; WS_TABSTOP and the window styles lie
  // above them. BM_SETSTYLE must have changed the stored style, not just the dialog code.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(other, GWL_STYLE)) & 0xF, DWORD{BS_DEFPUSHBUTTON});
}

TEST_F(PushButton, KeepsItsCaption) {
  HWND button = Button();
  EXPECT_EQ(TextOf(button), "Cancel");
  SendMessageA(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Abbrechen"));
  EXPECT_EQ(TextOf(button), "Abbrechen");
}

TEST(StaticText, KeepsItsTextAndAnswersStatic) {
  ParentWindow parent;
  const char prompt[] = "Type any Text, which should be displayed (UPCASE only)";
  // Without SS_NOTIFY a static control sends its parent no notifications, so `commands` must still
  // be empty at the end, even after the text was changed.
  HWND text = parent.Child("Static", prompt, WS_GROUP | SS_LEFT, 171, 36, -1);
  ASSERT_NE(text, nullptr) << "CreateWindowExA(Static) failed, error " << GetLastError();
  EXPECT_EQ(TextOf(text), prompt);
  EXPECT_EQ(SendMessageA(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(SendMessageA(text, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other")), TRUE);
  EXPECT_EQ(TextOf(text), "other");
  EXPECT_TRUE(parent.commands.empty());
}

}  // namespace
