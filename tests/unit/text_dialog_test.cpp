// The text entry dialog run from its template with TextDlgProc, driven by
// messages as the keyboard and mouse would send them; what the buffer holds
// afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "app/Shell.h"
#include "app/resource.h"
#include "param_name.h"

namespace {

constexpr char kCaption[] = "Type any Text";

HWND WaitForDialog() {
  for (int i = 0; i < 5000; ++i) {
    // Driven once it is on screen, as a user would: the platform shows a
    // dialog when its loop first runs out of messages.
    HWND dialog = FindWindowA(nullptr, kCaption);
    if (dialog && GetDlgItem(dialog, kTextEditId) && IsWindowVisible(dialog)) return dialog;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return nullptr;
}

// Runs the dialog on this thread while `drive` acts on it from another,
// as a user would from outside; returns the buffer afterwards, and puts the
// program's own text back.
std::string RunDialog(const char* initial,
                      const std::function<void(HWND dialog, HWND edit)>& drive) {
  char saved[kDisplayTextSize];
  std::memcpy(saved, g_displayText, sizeof saved);
  std::strncpy(g_displayText, initial, kDisplayTextSize - 1);
  g_displayText[kDisplayTextSize - 1] = '\0';
  std::atomic<bool> found{false};
  std::thread user([&] {
    HWND dialog = WaitForDialog();
    if (!dialog) return;
    found = true;
    drive(dialog, GetDlgItem(dialog, kTextEditId));
  });
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_TEXTDIALOG), nullptr, TextDlgProc,
                  0);
  user.join();
  EXPECT_TRUE(found) << "the dialog did not show up";
  std::string text = g_displayText;
  std::memcpy(g_displayText, saved, sizeof saved);
  return text;
}

void Type(HWND edit, const char* text) {
  for (const char* p = text; *p; ++p)
    PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*p), 1);
}

struct CloseCase {
  const char* what;
  std::function<void(HWND dialog)> close;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class ClosingTheDialog : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosingTheDialog, KeepsTheEditedText) {
  const CloseCase& c = GetParam();
  std::string text = RunDialog("me@example.com", [&](HWND dialog, HWND edit) {
    // Select all, then type over it.
    PostMessageA(edit, EM_SETSEL, 0, -1);
    Type(edit, "new text");
    c.close(dialog);
  });
  EXPECT_EQ(text, "NEW TEXT") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ClosingTheDialog,
    ::testing::Values(
        CloseCase{"OK", [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }},
        CloseCase{"Cancel", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }},
        CloseCase{"a click of OK",
                  [](HWND d) { PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }},
        CloseCase{"a click of Cancel",
                  [](HWND d) { PostMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }},
        CloseCase{"the close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    testing_support::CaseName());

TEST(TextDialog, OkWithoutEditingKeepsWhatTheBoxShowed) {
  // The box shows its text in capitals, and the buffer receives it so.
  EXPECT_EQ(RunDialog("me@example.com",
                      [](HWND dialog, HWND) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); }),
            "ME@EXAMPLE.COM");
}

TEST(TextDialog, ReturnInTheBoxIsACarriageReturnAndALineFeed) {
  std::string text = RunDialog("", [](HWND dialog, HWND edit) {
    Type(edit, "ab\rcd");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(text, "AB\r\nCD");
}

TEST(TextDialog, AnEmptyBoxGivesAnEmptyBuffer) {
  EXPECT_EQ(RunDialog("me@example.com",
                      [](HWND dialog, HWND edit) {
                        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
                        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                      }),
            "");
}

TEST(TextDialog, MoreThan1023CharactersReachTheBufferAs1023) {
  std::string longText(1500, 'Q');
  for (size_t i = 0; i < longText.size(); i += 37) longText[i] = 'A' + static_cast<char>(i % 26);
  std::string text = RunDialog("", [&](HWND dialog, HWND edit) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(text, longText.substr(0, 1023));
}

}  // namespace
