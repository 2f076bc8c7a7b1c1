// Windows: creation, the messages of their life, showing, focus, closing,
// and what the window calls report about them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "user32_window_support.h"

namespace {

using window_test::ClearLog;
using window_test::FirstOf;
using window_test::Instance;
using window_test::MessagesOf;
using window_test::NewChild;
using window_test::NewTopLevel;
using window_test::Seen;

// The messages these tests look for; others come and go with the platform's
// version (WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGING, ...).
const std::initializer_list<UINT> kLife = {WM_NCCREATE,   WM_CREATE, WM_SIZE,    WM_MOVE,
                                           WM_SHOWWINDOW, WM_PAINT,  WM_DESTROY, WM_NCDESTROY};

// WM_SIZE and WM_MOVE are in kLife but must be absent: a hidden top-level window gets them when it
// is first shown, as the ShowWindow test checks.
TEST(User32Window, TopLevelWindowIsCreatedHiddenWithCreateMessagesOnly) {
  ClearLog();
  HWND hwnd = NewTopLevel("Quorbel Probe");
  ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
  EXPECT_EQ(MessagesOf(hwnd, kLife), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // WS_OVERLAPPEDWINDOW is several bits, so the masked value is compared with the whole mask; a
  // test for nonzero would pass with one bit set.
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW) << std::hex << style;
  EXPECT_EQ(style & WS_VISIBLE, 0) << std::hex << style;
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_HINSTANCE),
            static_cast<LONG>(reinterpret_cast<LONG_PTR>(Instance())));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_NE(GetMenu(hwnd), nullptr) << "the class menu";
  char text[32];
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 13);
  EXPECT_STREQ(text, "Quorbel Probe");
  // The size includes the closing zero and the result does not: a size of 4 leaves room for "Quo"
  // and returns 3.
  EXPECT_EQ(GetWindowTextA(hwnd, text, 4), 3);
  EXPECT_STREQ(text, "Quo");
  // Found by class and by caption, both without regard to case.
  EXPECT_EQ(FindWindowA("quorbelrecorder", "Quorbel Probe"), hwnd);
  EXPECT_EQ(FindWindowA(nullptr, "QUORBEL PROBE"), hwnd);
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(FindWindowA(nullptr, "Quorbel Probe"), nullptr);
}

// For WM_CREATE, lParam points to the creation record, whose lpCreateParams is the last argument
// of CreateWindowExA. It is written through as an int, so each window of this class must be
// created with a pointer to a live int.
LRESULT CALLBACK KeepCreateParameter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    *static_cast<int*>(create->lpCreateParams) = create->cx * 1000 + create->cy;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(User32Window, CreateMessageCarriesTheCreationRecord) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = KeepCreateParameter;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = "QuorbelCreateParameter";
  RegisterClassExA(&windowClass);
  // WM_CREATE arrives before CreateWindowExA returns, so a local is enough to receive the result.
  // A size of 320 by 200 gives 320 * 1000 + 200 = 320200.
  int seen = 0;
  HWND hwnd = CreateWindowExA(0, "QuorbelCreateParameter", "", WS_OVERLAPPEDWINDOW, 5, 6, 320, 200,
                              nullptr, nullptr, Instance(), &seen);
  ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
  EXPECT_EQ(seen, 320200);
  DestroyWindow(hwnd);
}

TEST(User32Window, ChildWindowHasItsIdAndParentAndIsSizedAndShownAtCreation) {
  HWND parent = NewTopLevel();
  ASSERT_NE(parent, nullptr);
  ClearLog();
  HWND child = NewChild(parent, 77);
  ASSERT_NE(child, nullptr) << "error " << GetLastError();
  EXPECT_EQ(MessagesOf(child, kLife),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  Seen notify;
  ASSERT_TRUE(FirstOf(parent, WM_PARENTNOTIFY, &notify));
  // The low word is the event and the high word the child's id: WM_CREATE is 1 and 77 is 0x4D,
  // which makes 0x4D0001.
  EXPECT_EQ(notify.wParam, MAKEWPARAM(WM_CREATE, 77)) << std::hex << notify.wParam;
  EXPECT_EQ(reinterpret_cast<HWND>(notify.lParam), child);
  EXPECT_EQ(GetWindowLongA(child, GWL_ID), 77);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetDlgItem(parent, 77), child);
  EXPECT_EQ(GetParent(parent), nullptr);
  RECT client;
  ASSERT_TRUE(GetClientRect(child, &client));
  // A client rectangle starts at 0, 0, so right and bottom are the width and height.
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(client.bottom, 40);
  // Visible in its own style, yet not on screen while its parent is hidden.
  EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_FALSE(IsWindowVisible(child));
  DestroyWindow(parent);
}

// WM_DESTROY runs down the tree while the children still exist, and WM_NCDESTROY comes back up it,
// so a parent's last message follows those of its descendants.
TEST(User32Window, DestroyGoesToTheWindowThenItsChildrenAndFreesChildrenFirst) {
  HWND parent = NewTopLevel();
  HWND child = NewChild(parent, 1);
  HWND grandchild = NewChild(child, 2);
  ASSERT_TRUE(parent && child && grandchild);
  ClearLog();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  {
    // The log is shared, so it is read under its lock. The entries are copied out and the lock
    // ends with this block, before the window calls below.
    std::lock_guard<std::mutex> guard(window_test::LogLock());
    for (const Seen& seen : window_test::Log())
      if (seen.message == WM_DESTROY || seen.message == WM_NCDESTROY)
        order.emplace_back(seen.hwnd, seen.message);
  }
  std::vector<std::pair<HWND, UINT>> expected = {
      {parent, WM_DESTROY},       {child, WM_DESTROY},   {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST(User32Window, OnlyTheOwnerThreadDestroysAWindow) {
  HWND hwnd = NewTopLevel();
  ASSERT_NE(hwnd, nullptr);
  // Starts as TRUE so that the FALSE checked later can only come from the call. The join makes it
  // certain that the other thread has written it before it is read.
  BOOL destroyed = TRUE;
  std::thread other([&] { destroyed = DestroyWindow(hwnd); });
  other.join();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(IsWindow(hwnd));
  DestroyWindow(hwnd);
}

// Everything the window held goes too (the sanitizer runs see a leak if not).
TEST(User32Window, WindowsOfAThreadGoWhenItEnds) {
  HWND hwnd = nullptr;
  std::thread other([&] { hwnd = NewTopLevel(); });
  other.join();
  // Needed before the next check: IsWindow is false for a null handle as well, so a failed
  // creation would otherwise pass as a window that went away.
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(User32Window, DefaultCloseDestroysTheWindow) {
  HWND hwnd = NewTopLevel();
  ASSERT_NE(hwnd, nullptr);
  ClearLog();
  // SendMessageA returns only after the window procedure has finished, so the whole destruction
  // happens inside this call and no message loop is needed.
  EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(MessagesOf(hwnd, {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
}

// Takes the thread's messages up to the marker message, dispatching them.
void DispatchUntilMarker() {
  // A null window posts to the calling thread's own queue. Posted messages come out in order, so
  // those posted earlier are dispatched before the marker is met, and the marker keeps GetMessageA
  // from waiting forever on an empty queue.
  PostMessageA(nullptr, WM_APP + 99, 0, 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_APP + 99) DispatchMessageA(&msg);
}

TEST(User32Window, AltF4ClosesTheWindowThroughItsSystemMenu) {
  // Bit 29 of lParam, 0x20000000, says that Alt is down; the low 1 is the repeat count. Without
  // that bit the same key must leave the window open.
  struct Case {
    LPARAM lParam;
    bool closes;
  } const cases[] = {{0x20000001, true},  // Alt held
                     {0x00000001, false}};
  for (const Case& c : cases) {
    HWND hwnd = NewTopLevel();
    ASSERT_NE(hwnd, nullptr);
    ClearLog();
    SendMessageA(hwnd, WM_SYSKEYDOWN, VK_F4, c.lParam);
    // The close is posted, not done at once.
    EXPECT_TRUE(IsWindow(hwnd));
    DispatchUntilMarker();
    EXPECT_EQ(!IsWindow(hwnd), c.closes) << std::hex << c.lParam;
    if (c.closes) {
      Seen command;
      ASSERT_TRUE(FirstOf(hwnd, WM_SYSCOMMAND, &command));
      // The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so they are masked
      // off before comparing.
      EXPECT_EQ(command.wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
      EXPECT_EQ(MessagesOf(hwnd, {WM_CLOSE, WM_DESTROY}),
                (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    } else {
      DestroyWindow(hwnd);
    }
  }
}

TEST(User32Window, ShowWindowActivatesAndFocusesAndUpdateWindowPaintsOnce) {
  HWND hwnd = NewTopLevel();
  ASSERT_NE(hwnd, nullptr);
  ClearLog();
  // ShowWindow returns whether the window was visible before, not whether the call succeeded:
  // FALSE is right the first time and TRUE the second.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL)) << "it was hidden";
  EXPECT_EQ(MessagesOf(hwnd, {WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
  Seen activate;
  ASSERT_TRUE(FirstOf(hwnd, WM_ACTIVATE, &activate));
  // The low word tells how the window was activated, and either active value will do. The high
  // word is the minimized state and is left out.
  EXPECT_NE(LOWORD(activate.wParam), WA_INACTIVE);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetFocus(), hwnd);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL)) << "it was visible";
  // Leaves only the messages of the two UpdateWindow calls. WM_PAINT is sent only while some area
  // needs painting, so the second call sends nothing and still returns TRUE.
  ClearLog();
  EXPECT_TRUE(UpdateWindow(hwnd));
  EXPECT_TRUE(UpdateWindow(hwnd));
  EXPECT_EQ(MessagesOf(hwnd, {WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
  DestroyWindow(hwnd);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(User32Window, SetFocusMovesTheFocusWithKillAndSetFocusMessages) {
  HWND parent = NewTopLevel();
  // Showing the parent gives it the focus, which is why the first SetFocus below returns the
  // parent.
  ShowWindow(parent, SW_SHOWNORMAL);
  HWND first = NewChild(parent, 1);
  HWND second = NewChild(parent, 2);
  ASSERT_TRUE(parent && first && second);
  // FirstOf is to find the messages of the SetFocus calls, so whatever showing and creating logged
  // is dropped first.
  ClearLog();
  EXPECT_EQ(SetFocus(first), parent);
  EXPECT_EQ(SetFocus(second), first);
  EXPECT_EQ(GetFocus(), second);
  Seen killed, setFirst, setSecond;
  ASSERT_TRUE(FirstOf(first, WM_SETFOCUS, &setFirst));
  ASSERT_TRUE(FirstOf(first, WM_KILLFOCUS, &killed));
  ASSERT_TRUE(FirstOf(second, WM_SETFOCUS, &setSecond));
  // WM_SETFOCUS carries the window that loses the focus and WM_KILLFOCUS the one that gains it, so
  // `first` names the parent on gaining it and `second` on losing it.
  EXPECT_EQ(reinterpret_cast<HWND>(setFirst.wParam), parent);
  EXPECT_EQ(reinterpret_cast<HWND>(killed.wParam), second);
  EXPECT_EQ(reinterpret_cast<HWND>(setSecond.wParam), first);
  EXPECT_EQ(SetFocus(nullptr), second);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(parent);
}

TEST(User32Window, LoadsTheModuleIconOnceAndTheStandardIconAndCursor) {
  HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(101));
  ASSERT_NE(icon, nullptr) << "error " << GetLastError();
  // Equal handles show that the icon is loaded once and shared. A shared icon is not the caller's
  // to destroy, so the test frees nothing.
  EXPECT_EQ(LoadIconA(Instance(), MAKEINTRESOURCEA(101)), icon) << "a shared icon";
  EXPECT_EQ(LoadIconA(Instance(), MAKEINTRESOURCEA(555)), nullptr);
  // With a null instance the name refers to the system's own icons and cursors, not to the
  // module's resources.
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

}  // namespace
