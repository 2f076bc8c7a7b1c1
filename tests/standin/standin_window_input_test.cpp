// The desktop's input through SDL: key presses as the platform's virtual-key
// messages with the characters they type, the close box, Alt+F4, and the
// dialog driven by keyboard and mouse as a person drives it. Events are put
// into SDL's queue as its video driver would put them there.
#include <SDL.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/observe.h"

namespace {

// How long one step of a test may take, on a loaded machine too: a broken
// stand-in fails the test instead of hanging it.
constexpr int kStepDeadlineMs = 20000;

// Waits until `done` holds, `deadlineMs` at most; false when it did not.
bool Await(const std::function<bool()>& done, int deadlineMs = kStepDeadlineMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    SDL_Delay(1);
  }
  return true;
}

// While it lives, a thread of its own watches a loop that the test's thread
// runs: unless the watch ends within `deadlineMs`, the test fails naming
// `what`, and `giveUp` ends the loop from that thread.
class Watch {
 public:
  Watch(std::string what, std::function<void()> giveUp, int deadlineMs = kStepDeadlineMs)
      : thread_([this, what = std::move(what), giveUp = std::move(giveUp), deadlineMs] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::milliseconds(deadlineMs),
                              [this] { return over_; }))
            return;
          lock.unlock();
          ADD_FAILURE() << what << " within " << deadlineMs / 1000 << " s: ended by the test";
          giveUp();
        }) {}
  ~Watch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool over_ = false;
  std::thread thread_;
};

SDL_Window* NativeWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 512; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id))
      if (std::string(SDL_GetWindowTitle(window)) == title) return window;
  return nullptr;
}

void PushKey(SDL_Window* window, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE,
             const char* text = nullptr) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  if (down && text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = e.key.windowID;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    SDL_PushEvent(&t);
  }
}

void PushTyped(SDL_Window* window, SDL_Keycode key, const char* text, Uint16 mod = KMOD_NONE) {
  PushKey(window, key, true, mod, text);
  PushKey(window, key, false, mod);
}

// An input method's composition, as SDL's video driver gives it (an empty
// one ends it), and the text it commits, which comes without a key.
void PushEditing(SDL_Window* window, const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = SDL_GetWindowID(window);
  SDL_strlcpy(e.edit.text, text, sizeof e.edit.text);
  e.edit.start = static_cast<Sint32>(SDL_utf8strlen(text));
  SDL_PushEvent(&e);
}

void PushCommitted(SDL_Window* window, const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(window);
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = event;
  SDL_PushEvent(&e);
}

void PushClick(SDL_Window* window, int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

struct KeyMessage {
  UINT message;
  WPARAM wParam;
  bool shiftDown;  // GetKeyState(VK_SHIFT) while it was handled
  bool operator==(const KeyMessage& o) const {
    return message == o.message && wParam == o.wParam && shiftDown == o.shiftDown;
  }
};

std::ostream& operator<<(std::ostream& out, const KeyMessage& m) {
  return out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", " << m.shiftDown << "}";
}

std::vector<KeyMessage> g_keys;
std::vector<UINT> g_life;

LRESULT CALLBACK KeyRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      g_keys.push_back({message, wParam, GetKeyState(VK_SHIFT) < 0});
      if (message == WM_KEYUP) EXPECT_TRUE(lParam & (1u << 31)) << std::hex << lParam;
      break;
    case WM_CLOSE:
    case WM_DESTROY:
      g_life.push_back(message);
      if (message == WM_DESTROY) PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND NewShownWindow(const char* caption) {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = KeyRecorder;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "QuorbelKeys";
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  HWND hwnd = CreateWindowExA(0, "QuorbelKeys", caption, WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

// Lets what is left of the pushed input go: keys let go after their window
// closed reach the window that has the focus next, as on the desktop, which
// would otherwise be the next test's.
void DropLeftoverInput() {
  MSG msg;
  for (int i = 0; i < 10000; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return;
    SDL_Delay(1);
  }
  ADD_FAILURE() << "SDL's queue was not emptied";
}

// The message loop of WinMain, until the quit message that `hwnd`'s
// destruction posts; closed by the test when that does not come in time.
void RunLoop(HWND hwnd) {
  {
    Watch watch("the window did not close", [hwnd] { PostMessageA(hwnd, WM_CLOSE, 0, 0); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DropLeftoverInput();
}

TEST(StandinWindowInput, KeysArriveAsVirtualKeysWithTheCharactersTheyType) {
  g_keys.clear();
  g_life.clear();
  HWND hwnd = NewShownWindow("Keys");
  SDL_Window* native = NativeWindowTitled("Keys");
  ASSERT_NE(native, nullptr) << "an SDL window titled with the caption";
  PushTyped(native, SDLK_a, "a");
  PushKey(native, SDLK_LSHIFT, true, KMOD_LSHIFT);
  PushTyped(native, SDLK_2, "@", KMOD_LSHIFT);
  PushKey(native, SDLK_LSHIFT, false);
  PushTyped(native, SDLK_RETURN, "");
  PushTyped(native, SDLK_LEFT, nullptr);
  // Characters beyond ASCII in the code page of the program's language,
  // Windows-1252: the euro sign is 0x80 there, e acute 0xE9.
  PushTyped(native, SDLK_e, "\xE2\x82\xAC");
  PushTyped(native, SDLK_e, "\xC3\xA9");
  PushWindowEvent(native, SDL_WINDOWEVENT_CLOSE);  // ends the loop
  RunLoop(hwnd);
  std::vector<KeyMessage> expected = {
      {WM_KEYDOWN, 'A', false},     {WM_CHAR, 'a', false},        {WM_KEYUP, 'A', false},
      {WM_KEYDOWN, VK_SHIFT, true}, {WM_KEYDOWN, '2', true},      {WM_CHAR, '@', true},
      {WM_KEYUP, '2', true},        {WM_KEYUP, VK_SHIFT, false},  {WM_KEYDOWN, VK_RETURN, false},
      {WM_CHAR, '\r', false},       {WM_KEYUP, VK_RETURN, false}, {WM_KEYDOWN, VK_LEFT, false},
      {WM_KEYUP, VK_LEFT, false},   {WM_KEYDOWN, 'E', false},     {WM_CHAR, 0x80, false},
      {WM_KEYUP, 'E', false},       {WM_KEYDOWN, 'E', false},     {WM_CHAR, 0xE9, false},
      {WM_KEYUP, 'E', false},
  };
  EXPECT_EQ(g_keys, expected);
  EXPECT_EQ(g_life, (std::vector<UINT>{WM_CLOSE, WM_DESTROY})) << "the close box closes it";
  EXPECT_FALSE(IsWindow(hwnd));
}

void PushTextAlone(SDL_Window* window, Uint32 type, const char* text) {
  SDL_Event t{};
  t.type = type;
  if (type == SDL_TEXTINPUT) {
    t.text.windowID = SDL_GetWindowID(window);
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
  } else {
    t.edit.windowID = SDL_GetWindowID(window);
    SDL_strlcpy(t.edit.text, text, sizeof t.edit.text);
  }
  SDL_PushEvent(&t);
}

// Text that comes without a key, as an input method commits it (SDL's text
// input), in the code page as the platform converts it; what it shows while
// composing is no input. The keys of a compose sequence, which SDL reports
// though they type nothing, type nothing.
TEST(StandinWindowInput, InputMethodsAndComposeSequencesTypeOnlyTheirText) {
  g_keys.clear();
  g_life.clear();
  HWND hwnd = NewShownWindow("Composed");
  SDL_Window* native = NativeWindowTitled("Composed");
  ASSERT_NE(native, nullptr);
  PushTextAlone(native, SDL_TEXTEDITING, "\xe4\xb8\xad");
  PushTextAlone(native, SDL_TEXTINPUT, "\xe4\xb8\xad\xc5\x91");  // CJK and o double acute
  PushTextAlone(native, SDL_TEXTINPUT, "\xf0\x9f\x98\x80");      // an emoji
  // Compose, =, e: the euro sign; only e's press carries it.
  PushKey(native, SDLK_EQUALS, true);
  PushKey(native, SDLK_EQUALS, false);
  PushTyped(native, SDLK_e, "\xE2\x82\xAC");
  PushTyped(native, SDLK_RETURN, "");  // a key that is no text still gives its character
  PushWindowEvent(native, SDL_WINDOWEVENT_CLOSE);
  RunLoop(hwnd);
  constexpr WPARAM kPacket = 0xE7;  // VK_PACKET: a character without a key
  std::vector<KeyMessage> expected = {
      {WM_KEYDOWN, kPacket, false},
      {WM_CHAR, '?', false},
      {WM_CHAR, 'o', false},
      {WM_KEYDOWN, kPacket, false},
      {WM_CHAR, '?', false},
      {WM_CHAR, '?', false},
      {WM_KEYDOWN, VK_OEM_PLUS, false},
      {WM_KEYUP, VK_OEM_PLUS, false},
      {WM_KEYDOWN, 'E', false},
      {WM_CHAR, 0x80, false},
      {WM_KEYUP, 'E', false},
      {WM_KEYDOWN, VK_RETURN, false},
      {WM_CHAR, '\r', false},
      {WM_KEYUP, VK_RETURN, false},
  };
  EXPECT_EQ(g_keys, expected);
  EXPECT_FALSE(IsWindow(hwnd));
}

// SDL's IBus hands over what the input method committed while a key was
// processed at the end of its pump, after the keys of that pump that the
// input method let through: a space that ends a composed letter, then the
// letter. The letter is typed first, as it was committed; text committed in
// a later pump goes before that pump's keys only.
TEST(StandinWindowInput, TextCommittedWhileAKeyWasProcessedComesBeforeTheKey) {
  g_keys.clear();
  g_life.clear();
  HWND hwnd = NewShownWindow("Committed");
  SDL_Window* native = NativeWindowTitled("Committed");
  ASSERT_NE(native, nullptr);
  PushTyped(native, SDLK_SPACE, " ");
  PushTextAlone(native, SDL_TEXTINPUT, "\xc3\xa9");  // e acute, committed by the space
  PushTyped(native, SDLK_x, "x");                    // the next pump
  PushKey(native, SDLK_y, true, KMOD_NONE, "y");
  PushTextAlone(native, SDL_TEXTINPUT, "\xc3\xa0");  // a grave, committed by the x
  PushWindowEvent(native, SDL_WINDOWEVENT_CLOSE);
  RunLoop(hwnd);
  constexpr WPARAM kPacket = 0xE7;  // VK_PACKET: a character without a key
  std::vector<KeyMessage> expected = {
      {WM_KEYDOWN, kPacket, false}, {WM_CHAR, 0xE9, false},      {WM_KEYDOWN, VK_SPACE, false},
      {WM_CHAR, ' ', false},        {WM_KEYUP, VK_SPACE, false}, {WM_KEYDOWN, kPacket, false},
      {WM_CHAR, 0xE0, false},       {WM_KEYDOWN, 'X', false},    {WM_CHAR, 'x', false},
      {WM_KEYUP, 'X', false},       {WM_KEYDOWN, 'Y', false},    {WM_CHAR, 'y', false},
  };
  EXPECT_EQ(g_keys, expected);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(StandinWindowInput, AltF4ClosesTheWindow) {
  g_keys.clear();
  g_life.clear();
  HWND hwnd = NewShownWindow("AltF4");
  SDL_Window* native = NativeWindowTitled("AltF4");
  ASSERT_NE(native, nullptr);
  PushKey(native, SDLK_LALT, true, KMOD_LALT);
  PushKey(native, SDLK_F4, true, KMOD_LALT);
  PushKey(native, SDLK_F4, false, KMOD_LALT);
  PushKey(native, SDLK_LALT, false);
  RunLoop(hwnd);
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0) << "Alt was let go, window or not";
  ASSERT_GE(g_keys.size(), 2u);
  EXPECT_EQ(g_keys[0], (KeyMessage{WM_SYSKEYDOWN, VK_MENU, false}));
  EXPECT_EQ(g_keys[1], (KeyMessage{WM_SYSKEYDOWN, VK_F4, false}));
  EXPECT_EQ(g_life, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
}

// A dialog driven from another thread, as a person drives it: that thread
// puts events into SDL's queue and asks the dialog, through messages that
// the dialog's own thread answers, how far it has got.
enum Question { kFocusId = 1, kText, kPicture };
// Ends the dialog with kGivenUp: the test's last resort.
constexpr UINT kGiveUp = WM_APP + 1;
constexpr INT_PTR kGivenUp = -2;

struct Driven {
  std::function<void(HWND)> drive;
  std::vector<WPARAM> commands;             // OK's and Cancel's
  std::string text;                         // kText's answer
  standin::observe::WindowPicture picture;  // kPicture's
};
Driven* g_driven = nullptr;
std::atomic<SDL_Window*> g_dialogWindow{nullptr};

INT_PTR CALLBACK DrivenDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialogWindow = NativeWindowTitled("Type any Text");
      EXPECT_NE(g_dialogWindow, nullptr);
      SetDlgItemTextA(dialog, 1000, "");
      return TRUE;
    case WM_APP: {
      LONG answer = 0;
      if (wParam == kFocusId) answer = GetWindowLongA(GetFocus(), GWL_ID);
      if (wParam == kText) {
        char text[64] = "";
        GetDlgItemTextA(dialog, 1000, text, sizeof text);
        g_driven->text = text;
      }
      if (wParam == kPicture) g_driven->picture = standin::observe::CaptureWindow(dialog);
      SetWindowLongA(dialog, 0, answer);  // DWL_MSGRESULT: what SendMessageA returns
      return TRUE;
    }
    case kGiveUp:
      EndDialog(dialog, kGivenUp);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        g_driven->commands.push_back(wParam);
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Runs dialog 105 while `driven.drive` runs on a thread of its own with the
// dialog's handle, once the dialog's procedure has had WM_INITDIALOG and its
// loop answers; gives back the dialog's result. A dialog that has not ended
// by what was done within the deadline is ended by the test (kGivenUp).
INT_PTR RunDriven(Driven* driven, int deadlineMs = 3 * kStepDeadlineMs) {
  g_driven = driven;
  g_dialogWindow = nullptr;
  std::atomic<HWND> found{nullptr};
  std::thread driver([driven, &found] {
    HWND dialog = nullptr;
    bool ready = Await([&] {
      if (!dialog) found = dialog = FindWindowA(nullptr, "Type any Text");
      return dialog && g_dialogWindow && SendMessageA(dialog, WM_APP, kFocusId, 0) != 0;
    });
    if (ready)
      driven->drive(dialog);
    else
      ADD_FAILURE() << "the dialog did not come up and answer";
  });
  INT_PTR result;
  {
    Watch watch(
        "the dialog did not end",
        [&found] {
          HWND dialog = found ? found.load() : FindWindowA(nullptr, "Type any Text");
          if (dialog) PostMessageA(dialog, kGiveUp, 0, 0);
        },
        deadlineMs);
    result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(105), nullptr, DrivenDialog, 0);
  }
  driver.join();
  g_driven = nullptr;
  DropLeftoverInput();
  return result;
}

// The centre of control `id` in the dialog's SDL window (asked of the
// dialog's thread, which places its controls once).
POINT CentreOf(HWND dialog, int id) {
  RECT control;
  GetWindowRect(GetDlgItem(dialog, id), &control);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  return POINT{(control.left + control.right) / 2 - origin.x,
               (control.top + control.bottom) / 2 - origin.y};
}

TEST(StandinWindowInput, DialogIsDrivenByKeyboardAndMouse) {
  Driven driven;
  driven.drive = [&](HWND dialog) {
    auto focus = [&] { return SendMessageA(dialog, WM_APP, kFocusId, 0); };
    auto text = [&] {
      SendMessageA(dialog, WM_APP, kText, 0);
      return driven.text;
    };
    // Answered once the dialog runs its loop, after WM_INITDIALOG.
    EXPECT_TRUE(Await([&] { return focus() == IDOK; })) << "the first tab stop";
    SDL_Window* native = g_dialogWindow;
    // Shift+Tab from OK goes round to the last tab stop.
    PushKey(native, SDLK_LSHIFT, true, KMOD_LSHIFT);
    PushTyped(native, SDLK_TAB, nullptr, KMOD_LSHIFT);
    PushKey(native, SDLK_LSHIFT, false);
    EXPECT_TRUE(Await([&] { return focus() == IDCANCEL; })) << "focus " << focus();
    // A click in the edit box gives it the focus; what is typed there
    // arrives in capitals; Return makes a line break.
    POINT edit = CentreOf(dialog, 1000);
    PushClick(native, edit.x, edit.y);
    PushTyped(native, SDLK_h, "h");
    PushTyped(native, SDLK_i, "i");
    PushTyped(native, SDLK_RETURN, "\r");
    PushTyped(native, SDLK_x, "x");
    EXPECT_TRUE(Await([&] { return text() == "HI\r\nX"; })) << "text " << text();
    EXPECT_EQ(focus(), 1000);
    EXPECT_TRUE(driven.commands.empty()) << "Return in the box pressed no button";
    POINT ok = CentreOf(dialog, IDOK);
    PushClick(native, ok.x, ok.y);
  };
  EXPECT_EQ(RunDriven(&driven), IDOK);
  EXPECT_EQ(driven.commands, (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED)}));
}

// Control `id`'s rectangle in the dialog's SDL window.
RECT RectOf(HWND dialog, int id) {
  RECT control;
  GetWindowRect(GetDlgItem(dialog, id), &control);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  return RECT{control.left - origin.x, control.top - origin.y, control.right - origin.x,
              control.bottom - origin.y};
}

// Where an input method leaves its composition to the program (Wayland's
// text-input-v3), the focused box shows it at its caret until it is
// committed; it is no text of the box's, and ending it leaves no trace.
TEST(StandinWindowInput, CompositionShowsInTheBoxUntilCommitted) {
  Driven driven;
  driven.drive = [&](HWND dialog) {
    auto text = [&] {
      SendMessageA(dialog, WM_APP, kText, 0);
      return driven.text;
    };
    auto picture = [&] {
      SendMessageA(dialog, WM_APP, kPicture, 0);
      return driven.picture;
    };
    SDL_Window* native = g_dialogWindow;
    POINT edit = CentreOf(dialog, 1000);
    PushClick(native, edit.x, edit.y);
    PushTyped(native, SDLK_g, "g");
    ASSERT_TRUE(Await([&] { return text() == "G"; })) << "text " << text();
    standin::observe::WindowPicture before = picture();
    ASSERT_GT(before.width, 0);
    standin::observe::WindowPicture composing;
    PushEditing(native, "u");
    ASSERT_TRUE(Await([&] { return (composing = picture()).pixels != before.pixels; }))
        << "the composition never showed";
    EXPECT_EQ(text(), "G") << "a composition is not typed";
    // Drawn in the box alone.
    RECT box = RectOf(dialog, 1000);
    for (int y = 0; y < before.height; ++y)
      for (int x = 0; x < before.width; ++x)
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom)
          ASSERT_EQ(composing.At(x, y), before.At(x, y)) << "outside the box at " << x << "," << y;
    // Changed in place by the next mark, then ended: the box as before it.
    PushEditing(native, "\xc3\xbc");  // ü
    EXPECT_TRUE(Await([&] {
      auto now = picture().pixels;
      return now != composing.pixels && now != before.pixels;
    })) << "the changed composition never showed";
    PushEditing(native, "");
    EXPECT_TRUE(Await([&] { return picture().pixels == before.pixels; }))
        << "the ended composition left a trace";
    // Committed, its text comes as typed.
    PushEditing(native, "\xc3\xbc");
    PushEditing(native, "");
    PushCommitted(native, "\xc3\xbc");
    EXPECT_TRUE(Await([&] { return text() == "G\xdc"; })) << "text " << text();
    PushTyped(native, SDLK_ESCAPE, nullptr);
  };
  EXPECT_EQ(RunDriven(&driven), IDCANCEL);
}

TEST(StandinWindowInput, DialogsCloseBoxAndEscapeAreCancel) {
  for (bool closeBox : {true, false}) {
    Driven driven;
    driven.drive = [&](HWND) {
      if (closeBox)
        PushWindowEvent(g_dialogWindow, SDL_WINDOWEVENT_CLOSE);
      else
        PushTyped(g_dialogWindow, SDLK_ESCAPE, nullptr);
    };
    EXPECT_EQ(RunDriven(&driven), IDCANCEL) << (closeBox ? "close box" : "Escape");
    EXPECT_EQ(driven.commands, (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
  }
}

// A thread that took WM_QUIT and then shows a dialog serves the dialog: a
// message another thread sends to it before its loop runs waits for that
// loop, as on the platform, instead of failing at once.
struct Early {
  std::thread sender;
  std::atomic<bool> answered{false};
  std::atomic<HWND> dialog{nullptr};
  LRESULT answer = 0;
};
Early* g_early = nullptr;

INT_PTR CALLBACK AnswersEarly(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_early->dialog = dialog;
      g_early->sender = std::thread([dialog] {
        g_early->answer = SendMessageA(dialog, WM_APP, 0, 0);
        g_early->answered = true;
      });
      // Until the other thread's message waits for this one, or was refused.
      EXPECT_TRUE(
          Await([] { return standin::observe::HasPendingSentWork() || g_early->answered; }));
      return TRUE;
    case WM_APP:
      SetWindowLongA(dialog, 0, 42);  // DWL_MSGRESULT
      EndDialog(dialog, IDOK);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

TEST(StandinWindowInput, DialogAfterTheQuitMessageAnswersWhatIsSentBeforeItsLoop) {
  PostQuitMessage(0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  Early early;
  g_early = &early;
  INT_PTR result;
  {
    Watch watch("the message sent before the loop did not end the dialog", [&early] {
      if (HWND dialog = early.dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(105), nullptr, AnswersEarly, 0);
  }
  if (early.sender.joinable()) early.sender.join();
  g_early = nullptr;
  DropLeftoverInput();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(early.answer, 42) << "the dialog's answer";
}

}  // namespace
