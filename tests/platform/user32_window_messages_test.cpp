// Messages: posting and the quit message, the keyboard's translation into
// characters, and sending across threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "user32_window_support.h"

namespace {

using window_test::Instance;
using window_test::NewTopLevel;

TEST(User32Messages, PostedMessagesComeInOrderAndThenTheQuitMessage) {
  HWND hwnd = NewTopLevel();
  ASSERT_NE(hwnd, nullptr);
  PostQuitMessage(5);
  ASSERT_TRUE(PostMessageA(hwnd, WM_APP, 1, 2));
  ASSERT_TRUE(PostMessageA(nullptr, WM_APP + 1, 3, 4));  // a thread message
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1));
  // The quit message comes once the posted ones are out.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
  DestroyWindow(hwnd);
}

TEST(User32Messages, PostingToNoWindowFails) {
  HWND hwnd = NewTopLevel();
  DestroyWindow(hwnd);
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(hwnd, WM_APP, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 0);
}

TEST(User32Messages, PeekMessageLooksWithoutWaitingAndRemovesOnRequest) {
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "an empty queue";
  PostMessageA(nullptr, WM_APP + 2, 0, 0);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// What TranslateMessage posts for a posted WM_KEYDOWN of `vk`: the WM_CHAR
// codes that come before the marker, in order.
std::vector<WPARAM> CharactersOf(HWND hwnd, UINT vk) {
  PostMessageA(hwnd, WM_KEYDOWN, vk, 1);
  MSG msg;
  EXPECT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_TRUE(TranslateMessage(&msg)) << "every key press counts as translated";
  PostMessageA(hwnd, WM_APP + 3, 0, 0);
  std::vector<WPARAM> chars;
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_APP + 3)
    if (msg.message == WM_CHAR) chars.push_back(msg.wParam);
  return chars;
}

TEST(User32Messages, TranslateMessageTypesTheCharacterOfAKeyWithoutShift) {
  HWND hwnd = NewTopLevel();
  ASSERT_NE(hwnd, nullptr);
  struct Case {
    UINT vk;
    std::vector<WPARAM> chars;
  } const cases[] = {
      {'A', {'a'}},          {'Z', {'z'}},        {'1', {'1'}},      {VK_RETURN, {'\r'}},
      {VK_SPACE, {' '}},     {VK_ESCAPE, {0x1B}}, {VK_BACK, {0x08}}, {VK_TAB, {'\t'}},
      {VK_OEM_COMMA, {','}}, {VK_LEFT, {}},       {VK_DELETE, {}},   {VK_SHIFT, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CharactersOf(hwnd, c.vk), c.chars) << "vk " << c.vk;
  DestroyWindow(hwnd);
}

TEST(User32Messages, TranslateMessageCountsOnlyKeyboardMessages) {
  HWND hwnd = NewTopLevel();
  struct Case {
    UINT message;
    BOOL translated;
  } const cases[] = {{WM_KEYUP, TRUE}, {WM_CHAR, TRUE}, {WM_APP, FALSE}, {WM_PAINT, FALSE}};
  for (const Case& c : cases) {
    MSG msg{hwnd, c.message, 'A', 1, 0, {0, 0}};
    EXPECT_EQ(TranslateMessage(&msg), c.translated) << std::hex << c.message;
  }
  DestroyWindow(hwnd);
}

std::atomic<DWORD> g_handledOn{0};
std::atomic<HWND> g_sendBackTo{nullptr};
std::atomic<LRESULT> g_sentBackResult{0};

// Procedures of the class "QuorbelAnswerer": WM_APP answers 99 on the
// thread it runs on; WM_APP + 1 first sends WM_APP to g_sendBackTo.
LRESULT CALLBACK Answerer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    g_handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(90 + wParam + lParam);
  }
  if (message == WM_APP + 1) {
    g_sentBackResult = SendMessageA(g_sendBackTo, WM_APP, 4, 5);
    return 1;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND NewAnswerer() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Answerer;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = "QuorbelAnswerer";
    return RegisterClassExA(&windowClass) != 0;
  }();
  (void)registered;
  return CreateWindowExA(0, "QuorbelAnswerer", "answerer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                         nullptr, nullptr, Instance(), nullptr);
}

// Runs a window of class QuorbelAnswerer on a thread of its own, in its
// message loop until the window is destroyed.
struct AnswererThread {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<DWORD> id{0};
  std::thread thread;
  AnswererThread() {
    thread = std::thread([this] {
      id = GetCurrentThreadId();
      hwnd = NewAnswerer();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    while (!hwnd) std::this_thread::yield();
  }
  ~AnswererThread() {
    // WM_CLOSE destroys the window, whose WM_DESTROY ends the loop.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    thread.join();
  }
};

TEST(User32Messages, SendMessageToAnotherThreadsWindowRunsOnThatThread) {
  AnswererThread other;
  g_handledOn = 0;
  EXPECT_EQ(SendMessageA(other.hwnd, WM_APP, 4, 5), 99);
  EXPECT_EQ(g_handledOn.load(), other.id.load());
  EXPECT_NE(g_handledOn.load(), GetCurrentThreadId());
}

TEST(User32Messages, TwoThreadsSendingToEachOtherBothGetTheirAnswers) {
  // A thread that waits for its answer serves what is sent to it, also
  // when it took a quit message before.
  for (bool afterQuit : {false, true}) {
    if (afterQuit) {
      PostQuitMessage(3);
      MSG quit;
      ASSERT_EQ(GetMessageA(&quit, nullptr, 0, 0), FALSE);
    }
    AnswererThread other;
    HWND mine = NewAnswerer();
    ASSERT_NE(mine, nullptr);
    g_sendBackTo = mine;
    g_handledOn = 0;
    g_sentBackResult = 0;
    // The other thread's procedure sends back to this thread's window while
    // this thread waits for its answer.
    EXPECT_EQ(SendMessageA(other.hwnd, WM_APP + 1, 0, 0), 1) << afterQuit;
    EXPECT_EQ(g_sentBackResult.load(), 99) << afterQuit;
    EXPECT_EQ(g_handledOn.load(), GetCurrentThreadId()) << afterQuit;
    DestroyWindow(mine);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }  // the quit message mine posted
  }
}

}  // namespace
