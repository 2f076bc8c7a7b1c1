// The dialog manager with the module's dialog 105: its layout from the
// template, the focus after WM_INITDIALOG, item texts, the dialog keys and
// the ways a modal dialog ends. Each test drives the dialog from its own
// procedure: a step runs on each WM_APP, which the procedure posts to itself,
// so that what a step posts is handled before the next step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/resource.h"
#include "user32_window_support.h"

namespace {

using window_test::Instance;

struct Script {
  std::vector<std::function<void(HWND)>> steps;
  size_t next = 0;
  HWND initFocusCandidate = nullptr;
  LPARAM initParam = 0;
  std::vector<std::pair<WPARAM, HWND>> commands;
  std::string textAtDestroy;
  INT_PTR resultAtDestroy = 0;
};

Script* g_script = nullptr;

INT_PTR CALLBACK ScriptedDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_script->initFocusCandidate = reinterpret_cast<HWND>(wParam);
      g_script->initParam = lParam;
      PostMessageA(dialog, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      if (g_script->next < g_script->steps.size()) {
        g_script->steps[g_script->next++](dialog);
        if (IsWindow(dialog)) PostMessageA(dialog, WM_APP, 0, 0);
      } else {
        EndDialog(dialog, -2);  // a script that failed before its end
      }
      return TRUE;
    case WM_COMMAND:
      // The buttons' commands; the edit box's notifications are not counted.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        g_script->commands.emplace_back(wParam, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_DESTROY: {
      char text[64] = "";
      GetDlgItemTextA(dialog, IDC_TEXT, text, sizeof text);
      g_script->textAtDestroy = text;
      EndDialog(dialog, g_script->resultAtDestroy);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Runs dialog 105 with `script`; every step must have run.
INT_PTR RunDialog(Script* script, LPARAM param = 0) {
  g_script = script;
  INT_PTR result =
      DialogBoxParamA(Instance(), MAKEINTRESOURCEA(IDD_TEXTDIALOG), nullptr, ScriptedDialog, param);
  g_script = nullptr;
  EXPECT_EQ(script->next, script->steps.size()) << "steps run; result " << result;
  return result;
}

void PostKey(HWND to, UINT vk) { PostMessageA(to, WM_KEYDOWN, vk, 1); }

TEST(User32Dialog, IsBuiltFromItsTemplateInDialogUnits) {
  Script script;
  script.steps.push_back([](HWND dialog) {
    char text[64];
    EXPECT_EQ(GetWindowTextA(dialog, text, sizeof text), 13);
    EXPECT_STREQ(text, "Type any Text");
    EXPECT_EQ(GetParent(dialog), nullptr);
    // The client area is the template's size, the controls are where it puts
    // them, both converted with the dialog's own font.
    RECT size{0, 0, 186, 95};
    ASSERT_TRUE(MapDialogRect(dialog, &size));
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    struct Control {
      int id;
      const char* className;
      RECT units;
    } const controls[] = {{IDOK, "Button", {129, 7, 179, 21}},
                          {IDC_TEXT, "Edit", {7, 30, 126, 88}},
                          {IDCANCEL, "Button", {129, 24, 179, 38}}};
    for (const Control& c : controls) {
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr) << c.id;
      char className[32];
      GetClassNameA(control, className, sizeof className);
      EXPECT_STREQ(className, c.className);
      // Position and size are converted each on its own.
      RECT at{c.units.left, c.units.top, 0, 0};
      RECT size{0, 0, c.units.right - c.units.left, c.units.bottom - c.units.top};
      MapDialogRect(dialog, &at);
      MapDialogRect(dialog, &size);
      RECT placed;
      GetWindowRect(control, &placed);
      EXPECT_EQ(placed.left - origin.x, at.left) << c.id;
      EXPECT_EQ(placed.top - origin.y, at.top) << c.id;
      EXPECT_EQ(placed.right - placed.left, size.right) << c.id;
      EXPECT_EQ(placed.bottom - placed.top, size.bottom) << c.id;
    }
    HWND edit = GetDlgItem(dialog, IDC_TEXT);
    LONG editStyle = GetWindowLongA(edit, GWL_STYLE);
    EXPECT_EQ(editStyle & (ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | WS_TABSTOP),
              ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | WS_TABSTOP)
        << std::hex << editStyle;
    // The dialog manager turns the template's border into the sunken edge.
    EXPECT_EQ(editStyle & WS_BORDER, 0) << std::hex << editStyle;
    LONG editExStyle = GetWindowLongA(edit, GWL_EXSTYLE);
    EXPECT_NE(editExStyle & WS_EX_CLIENTEDGE, 0) << std::hex << editExStyle;
    RECT editWindow, editClient;
    GetWindowRect(edit, &editWindow);
    GetClientRect(edit, &editClient);
    EXPECT_EQ(editClient.right, editWindow.right - editWindow.left - 4);
    EXPECT_EQ(editClient.bottom, editWindow.bottom - editWindow.top - 4);
    // The prompt's number is 0xFFFF, which the int -1 does not name.
    EXPECT_NE(GetDlgItem(dialog, 0xFFFF), nullptr);
    EXPECT_EQ(GetDlgItem(dialog, IDC_STATIC), nullptr);
    EndDialog(dialog, 42);
  });
  EXPECT_EQ(RunDialog(&script, 0x1234), 42);
  EXPECT_EQ(script.initParam, 0x1234);
}

TEST(User32Dialog, FocusIsOnTheFirstTabStopAfterInitDialogSaysSo) {
  Script script;
  script.steps.push_back([&](HWND dialog) {
    HWND ok = GetDlgItem(dialog, IDOK);
    EXPECT_EQ(script.initFocusCandidate, ok);
    EXPECT_EQ(GetFocus(), ok);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EndDialog(dialog, 1);
  });
  EXPECT_EQ(RunDialog(&script), 1);
}

TEST(User32Dialog, ItemTextIsSetAndTakenWithinItsLimit) {
  Script script;
  script.steps.push_back([](HWND dialog) {
    EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_TEXT, "HELLO WORLD"));
    struct Case {
      int limit;
      UINT count;
      const char* text;
    } const cases[] = {
        {64, 11, "HELLO WORLD"}, {12, 11, "HELLO WORLD"}, {6, 5, "HELLO"}, {1, 0, ""}};
    for (const Case& c : cases) {
      char text[64];
      std::memset(text, 'x', sizeof text);
      EXPECT_EQ(GetDlgItemTextA(dialog, IDC_TEXT, text, c.limit), c.count) << c.limit;
      EXPECT_STREQ(text, c.text) << c.limit;
    }
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4711, "no such item"));
    EndDialog(dialog, 3);
  });
  EXPECT_EQ(RunDialog(&script), 3);
}

TEST(User32Dialog, TabMovesAmongTheTabStopsAndSelectsTheEditText) {
  Script script;
  HWND ok = nullptr, edit = nullptr, cancel = nullptr;
  script.steps = {
      [&](HWND dialog) {
        ok = GetDlgItem(dialog, IDOK);
        edit = GetDlgItem(dialog, IDC_TEXT);
        cancel = GetDlgItem(dialog, IDCANCEL);
        SetDlgItemTextA(dialog, IDC_TEXT, "SOME TEXT");
        PostKey(GetFocus(), VK_TAB);
      },
      [&](HWND) {
        EXPECT_EQ(GetFocus(), edit);
        DWORD start = 99, end = 99;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 9u) << "all of the text is selected";
        PostKey(GetFocus(), VK_TAB);
      },
      [&](HWND) {
        EXPECT_EQ(GetFocus(), cancel);
        PostKey(GetFocus(), VK_TAB);
      },
      [&](HWND dialog) {
        EXPECT_EQ(GetFocus(), ok) << "around to the first";
        EXPECT_TRUE(script.commands.empty());
        EndDialog(dialog, 0);
      },
  };
  RunDialog(&script);
}

TEST(User32Dialog, EnterPressesTheDefaultButtonAndEscapeAndCloseMeanCancel) {
  Script script;
  HWND ok = nullptr, edit = nullptr, cancel = nullptr;
  using Command = std::pair<WPARAM, HWND>;
  script.steps = {
      [&](HWND dialog) {
        ok = GetDlgItem(dialog, IDOK);
        edit = GetDlgItem(dialog, IDC_TEXT);
        cancel = GetDlgItem(dialog, IDCANCEL);
        PostKey(ok, VK_RETURN);
      },
      [&](HWND) {
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands.back(), Command(IDOK, ok));
        // A focus given without the dialog manager leaves OK the default.
        SetFocus(cancel);
        PostKey(cancel, VK_RETURN);
      },
      [&](HWND) {
        ASSERT_EQ(script.commands.size(), 2u);
        EXPECT_EQ(script.commands.back(), Command(IDOK, ok));
        // Tab makes the push button it reaches the default.
        SetFocus(edit);
        PostKey(edit, VK_TAB);
      },
      [&](HWND) {
        EXPECT_EQ(GetFocus(), cancel);
        PostKey(cancel, VK_RETURN);
      },
      [&](HWND) {
        ASSERT_EQ(script.commands.size(), 3u);
        EXPECT_EQ(script.commands.back(), Command(IDCANCEL, cancel));
        PostKey(GetFocus(), VK_ESCAPE);
      },
      [&](HWND dialog) {
        ASSERT_EQ(script.commands.size(), 4u);
        EXPECT_EQ(script.commands.back(), Command(IDCANCEL, cancel));
        // The close box, as its system menu's Close.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      },
      [](HWND) {},  // Close may post its command rather than send it
      [&](HWND dialog) {
        ASSERT_EQ(script.commands.size(), 5u);
        EXPECT_EQ(script.commands.back(), Command(IDCANCEL, cancel));
        EndDialog(dialog, 0);
      },
  };
  RunDialog(&script);
}

TEST(User32Dialog, EnterInTheMultiLineEditBoxIsALineBreak) {
  Script script;
  script.steps = {
      [&](HWND dialog) {
        HWND edit = GetDlgItem(dialog, IDC_TEXT);
        SetDlgItemTextA(dialog, IDC_TEXT, "AB");
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 2, 2);
        PostKey(edit, VK_RETURN);
      },
      [](HWND) {},  // the character that the key's translation posts
      [&](HWND dialog) {
        EXPECT_TRUE(script.commands.empty()) << "no button was pressed";
        char text[16];
        GetDlgItemTextA(dialog, IDC_TEXT, text, sizeof text);
        EXPECT_STREQ(text, "AB\r\n");
        EndDialog(dialog, 0);
      },
  };
  RunDialog(&script);
}

TEST(User32Dialog, DestroyingTheDialogEndsIt) {
  Script script;
  script.resultAtDestroy = 77;
  script.steps.push_back([](HWND dialog) {
    SetDlgItemTextA(dialog, IDC_TEXT, "KEPT");
    DestroyWindow(dialog);
  });
  // The dialog is gone with the result it was given on its way: the platform
  // (as Wine shows) gives back 0.
  EXPECT_EQ(RunDialog(&script), 0);
  EXPECT_EQ(script.textAtDestroy, "KEPT") << "the items still exist at WM_DESTROY";
  EXPECT_EQ(FindWindowA(nullptr, "Type any Text"), nullptr);
}

TEST(User32Dialog, EndDialogLetsTheDialogGoAfterTheCurrentMessage) {
  Script script;
  HWND seen = nullptr;
  script.steps.push_back([&](HWND dialog) {
    seen = dialog;
    EXPECT_TRUE(EndDialog(dialog, 5));
    EXPECT_TRUE(IsWindow(dialog)) << "still there until the modal loop ends";
  });
  EXPECT_EQ(RunDialog(&script), 5);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(script.textAtDestroy, "");
}

TEST(User32Dialog, AMissingTemplateMakesNoDialog) {
  Script script;
  EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCEA(555), nullptr, ScriptedDialog, 0), -1);
}

}  // namespace
