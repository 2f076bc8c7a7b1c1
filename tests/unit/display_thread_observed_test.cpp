// The whole demonstration on the headless stand-in: the script's drawing,
// sounds and pauses, and Escape at each moment of it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <mmsystem.h>

#include "ddraw_support.h"
#include "param_name.h"
#include "shell_fixture.h"

namespace {

using namespace testing_support;
using observe::EventKind;

int Count(const std::vector<observe::Event>& events,
          const std::function<bool(const observe::Event&)>& pred) {
  int n = 0;
  for (const observe::Event& e : events) n += pred(e) ? 1 : 0;
  return n;
}

TEST_F(ShellTest, TheScriptDrawsTheBackBufferFlipsAndTypesTheBanner) {
  std::strcpy(g_displayText, "me@example.com\r\nline 2");
  StartDisplayThread();
  EXPECT_FALSE(Pump([&] { return DisplayThreadEnded(); })) << "no quit before Escape";

  std::vector<observe::Event> blits = DisplayEvents(EventKind::kBlit);
  std::vector<observe::Event> sleeps = DisplayEvents(EventKind::kSleep);
  std::vector<observe::Event> sounds = DisplayEvents(EventKind::kSound);
  ASSERT_FALSE(sleeps.empty());
  ASSERT_EQ(sleeps[0].milliseconds, 1000u) << "the pause before the flip comes first";

  // Into the back buffer: the user's text (19 glyphs), then the mode line
  // "CURRENT DISPLAY MODE: 1024 X 768 32BPS " twice (32 glyphs each).
  std::vector<observe::Event> before, after;
  for (const observe::Event& e : blits)
    (e.sequence < sleeps[0].sequence ? before : after).push_back(e);
  ASSERT_EQ(before.size(), 19u + 64u);
  EXPECT_EQ(static_cast<LONG>(before[0].x), 14);
  EXPECT_EQ(static_cast<LONG>(before[0].y), 10);
  EXPECT_EQ(static_cast<LONG>(before[19].x), 5) << "the mode line starts at x 1 + 4";
  EXPECT_EQ(static_cast<LONG>(before[19].y), 768 - 50);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(before[19 + i].x, before[51 + i].x) << "drawn twice at the same places";
    EXPECT_EQ(before[19 + i].target, before[0].target) << "all into the back buffer";
  }
  EXPECT_STREQ(g_displayText, "ME@EXAMPLE.COM\r\nLINE 2") << "upper-cased in place";

  // Onto the visible surface after the flip: the 50 glyphs of the banner,
  // each after its key sound and pause; the five line feeds' carriage
  // returns, played to their end.
  ASSERT_EQ(after.size(), 50u);
  EXPECT_NE(after[0].target, before[0].target);
  EXPECT_EQ(static_cast<LONG>(after[0].x), 5);
  EXPECT_EQ(static_cast<LONG>(after[0].y), 400);
  EXPECT_EQ(sleeps.size(), 1u + 55u);
  for (size_t i = 1; i < sleeps.size(); ++i) {
    EXPECT_GE(sleeps[i].milliseconds, 80u);
    EXPECT_LE(sleeps[i].milliseconds, 129u);
  }
  EXPECT_EQ(Count(sounds,
                  [](const observe::Event& e) {
                    return e.soundName == "TWSND.wav" && e.flags == (SND_FILENAME | SND_ASYNC);
                  }),
            55);
  EXPECT_EQ(Count(sounds,
                  [](const observe::Event& e) {
                    return e.soundName == "TWENTERSND.wav" && e.flags == SND_FILENAME;
                  }),
            5);

  // The display stays open with its last picture; the backdrop is on screen.
  ASSERT_NE(g_primarySurface, nullptr);
  EXPECT_NE(PixelAt(g_primarySurface, 1000, 700) & 0xFFFFFF, 0u) << "the backdrop, not black";
  EXPECT_TRUE(IsWindow(g_mainWindow));

  PressEscape();
  EXPECT_TRUE(Pump(nullptr));
  EXPECT_EQ(quitCode_, 0);
  EXPECT_EQ(g_directDraw, nullptr);
  EXPECT_EQ(g_primarySurface, nullptr);
  ExpectNothingAfterTheRelease();
}

TEST_F(ShellTest, EscapeBeforeTheDisplayOpensReleasesNothingAndTheDisplayIsNeverTaken) {
  PressEscape();
  EXPECT_TRUE(Pump(nullptr));
  EXPECT_EQ(quitCode_, 0);
  EXPECT_FALSE(IsWindow(g_mainWindow));
  EXPECT_TRUE(observe::EventsOf(EventKind::kDirectDrawRelease).empty()) << "nothing to release";

  // The display thread that comes too late draws nothing.
  StartDisplayThread();
  ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(DisplayEvents(EventKind::kBlit).empty());
  EXPECT_EQ(g_directDraw, nullptr);
  ExpectNothingAfterTheRelease();
}

// Escape at a chosen moment of the script: when the display thread reaches
// the event `when` picks, Escape is pressed and, where the thread holds no
// drawing step, it waits until the release has begun.
struct EscapeCase {
  const char* what;
  std::function<bool(const observe::Event&, int& count)> when;
  bool waitForRelease;
};
// Shown by its description: GoogleTest would otherwise print its bytes,
// padding included.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.what; }

class EscapeAt : public ShellTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeAt, ReleasesAtOnceAndNothingIsDrawnAfterwards) {
  const EscapeCase& c = GetParam();
  std::atomic<bool> pressed{false};
  int count = 0;
  const DWORD mainThread = GetCurrentThreadId();
  // What the display thread began once the release had begun: the process
  // would end it inside such a call.
  std::mutex lateMutex;
  std::vector<std::string> late;
  observe::SetEventHook([&](const observe::Event& e) {
    if (pressed && e.threadId != mainThread && display_access::Released() &&
        (e.kind == EventKind::kSound || e.kind == EventKind::kSleep)) {
      std::lock_guard<std::mutex> lock(lateMutex);
      late.push_back(e.kind == EventKind::kSound ? "sound " + e.soundName : "pause");
    }
    if (pressed || e.threadId == mainThread || !c.when(e, count)) return;
    pressed = true;
    PressEscape();
    if (c.waitForRelease)
      for (int i = 0; i < 10000 && !display_access::Released(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  StartDisplayThread();
  EXPECT_TRUE(Pump(nullptr)) << c.what;
  EXPECT_TRUE(pressed) << c.what;
  EXPECT_EQ(quitCode_, 0);
  EXPECT_EQ(g_directDraw, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0) << "the display thread ends";
  ExpectNothingAfterTheRelease();
  EXPECT_LT(DisplayEvents(EventKind::kBlit).size(), 19u + 64u + 50u) << "the script was cut short";

  // From the release on, the display thread starts no further character:
  // only the one whose turn had come as the release began may still sound
  // and pause. The window's end stops the sound that plays.
  EXPECT_LE(std::count_if(late.begin(), late.end(),
                          [](const std::string& what) { return what != "pause"; }),
            1)
      << c.what << ": after the release: " << ::testing::PrintToString(late);
  EXPECT_LE(std::count(late.begin(), late.end(), "pause"), 1)
      << c.what << ": after the release: " << ::testing::PrintToString(late);
  std::vector<observe::Event> releases = observe::EventsOf(EventKind::kDirectDrawRelease);
  ASSERT_FALSE(releases.empty()) << c.what;
  const uint64_t released = releases[0].sequence;
  bool stopped = false;
  for (const observe::Event& e : observe::EventsOf(EventKind::kSound))
    stopped = stopped || (e.threadId == mainThread && e.sequence > released && e.soundName.empty());
  EXPECT_TRUE(stopped) << c.what << ": the sound was not stopped as the window went";
}

INSTANTIATE_TEST_SUITE_P(Moments, EscapeAt,
                         ::testing::Values(EscapeCase{"during the drawing into the back buffer",
                                                      [](const observe::Event& e, int& n) {
                                                        return e.kind == EventKind::kBlit &&
                                                               ++n == 5;
                                                      },
                                                      false},
                                           EscapeCase{"during the pause before the flip",
                                                      [](const observe::Event& e, int&) {
                                                        return e.kind == EventKind::kSleep &&
                                                               e.milliseconds == 1000;
                                                      },
                                                      true},
                                           EscapeCase{"between two glyphs of the banner",
                                                      [](const observe::Event& e, int& n) {
                                                        return e.kind == EventKind::kSleep &&
                                                               e.milliseconds != 1000 && ++n == 10;
                                                      },
                                                      true},
                                           EscapeCase{"during a carriage-return sound",
                                                      [](const observe::Event& e, int&) {
                                                        return e.kind == EventKind::kSound &&
                                                               e.soundName == "TWENTERSND.wav";
                                                      },
                                                      true}),
                         testing_support::CaseName());

TEST_F(ShellTest, WithoutExclusiveModeTheScriptDrawsNothingAndCallsNothingMissing) {
  // No window for exclusive mode: the flip chain cannot be made.
  HWND window = g_mainWindow;
  g_mainWindow = nullptr;
  StartDisplayThread();
  ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(g_primarySurface, nullptr);
  EXPECT_TRUE(DisplayEvents(EventKind::kBlit).empty());
  g_mainWindow = window;
  PressEscape();
  EXPECT_TRUE(Pump(nullptr));
  EXPECT_EQ(quitCode_, 0);
  EXPECT_EQ(g_directDraw, nullptr) << "what was obtained is released";
  ExpectNothingAfterTheRelease();
}

TEST_F(ShellTest, ClosingTheWindowAnotherWayEndsWithoutTheRelease) {
  StartDisplayThread();
  Pump([&] { return DisplayThreadEnded(); });
  PostMessageA(g_mainWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Pump(nullptr));
  EXPECT_EQ(quitCode_, 0);
  EXPECT_NE(g_directDraw, nullptr) << "left to the end of the process";
  EXPECT_TRUE(observe::EventsOf(EventKind::kDirectDrawRelease).empty());
}

// However the window is closed while the display thread is taking the
// display, the program ends only once that is over: a process ended inside
// the platform's start-up of DirectDraw is killed and loses its exit code.
struct ClosingCase {
  const char* what;
  UINT message;
  WPARAM key;
};
void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.what; }

class ClosingWhileTaking : public ShellTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingWhileTaking, EndsOnceTheDisplayIsTaken) {
  const ClosingCase& c = GetParam();
  // As OpenDisplay does on the display thread, which here is a thread that
  // takes its time.
  ASSERT_TRUE(display_access::BeginOpening());
  std::atomic<bool> taken{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    DisplayAccess access;
    taken = true;
    display_access::EndOpening();
  });
  PostMessageA(g_mainWindow, c.message, c.key, c.message == WM_KEYDOWN ? 0x00010001 : 0);
  EXPECT_TRUE(Pump(nullptr)) << c.what;
  EXPECT_TRUE(taken) << c.what << ": the program ended while the display was being taken";
  EXPECT_EQ(quitCode_, 0) << c.what;
  opener.join();
  EXPECT_TRUE(observe::EventsOf(EventKind::kDirectDrawRelease).empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingWhileTaking,
                         ::testing::Values(ClosingCase{"Escape", WM_KEYDOWN, VK_ESCAPE},
                                           ClosingCase{"the window closed", WM_CLOSE, 0}),
                         testing_support::CaseName());

TEST_F(ShellTest, OtherKeysAndTheMenuDoNothing) {
  for (WPARAM key : {WPARAM('A'), WPARAM(VK_RETURN), WPARAM(VK_SPACE), WPARAM(VK_F1)})
    PostMessageA(g_mainWindow, WM_KEYDOWN, key, 0);
  PostMessageA(g_mainWindow, WM_COMMAND, 40001, 0);  // File > Exit
  PostMessageA(g_mainWindow, WM_COMMAND, 40002, 0);  // Options
  int rounds = 0;
  EXPECT_FALSE(Pump([&] { return ++rounds > 50; }));
  EXPECT_TRUE(IsWindow(g_mainWindow));
}

TEST_F(ShellTest, ReleaseCopesWithWhatIsOpenAndRunsOnce) {
  IDirectDraw* directDraw = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
  g_directDraw = directDraw;  // open, but without a primary surface
  ReleaseDisplay();
  EXPECT_EQ(g_directDraw, nullptr);
  EXPECT_EQ(observe::EventsOf(EventKind::kDirectDrawRelease).size(), 1u);
  EXPECT_TRUE(observe::EventsOf(EventKind::kSurfaceRelease).empty());
  ReleaseDisplay();
  EXPECT_EQ(observe::EventsOf(EventKind::kDirectDrawRelease).size(), 1u)
      << "a second call does nothing";
  ExpectNothingAfterTheRelease();
}

TEST(DefaultText, IsAnAddressAtAReservedExampleDomain) {
  std::string text = g_displayText;
  size_t at = text.find('@');
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_GT(at, 0u);
  std::string domain = text.substr(at + 1);
  EXPECT_TRUE(domain == "example.com" || domain == "example.org" || domain == "example.net")
      << domain;
}

}  // namespace
