// The stand-in's virtual clock and its records of pauses and sound requests,
// the sound service's lengths, and debugger output.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "../platform/winmm_wave_files.h"
#include "observe.h"

namespace {

namespace observe = standin::observe;
using observe::Event;
using observe::EventKind;
using winmm_test::TestFile;

// Runs each test on the virtual clock with recording on. Tests compare NowMs with a value taken at
// their own start, so they do not depend on where the clock begins.
class StandinClockTest : public testing::Test {
 protected:
  void SetUp() override {
    observe::UseVirtualClock(true);
    observe::Start();
  }
  void TearDown() override {
    // Stops a sound that an asynchronous request may have left playing, so that it does not run on
    // into the next test.
    PlaySoundA(nullptr, nullptr, 0);
    observe::Stop();
    observe::UseVirtualClock(false);
  }
};

TEST_F(StandinClockTest, SleepAdvancesTheVirtualClockAndIsRecordedInOrder) {
  uint64_t start = observe::NowMs();
  const DWORD pauses[] = {10, 0, 129, 80};
  for (DWORD ms : pauses) Sleep(ms);
  // 10 + 0 + 129 + 80 = 219.
  EXPECT_EQ(observe::NowMs(), start + 219);

  std::vector<Event> sleeps = observe::EventsOf(EventKind::kSleep);
  ASSERT_EQ(sleeps.size(), 4u);
  uint64_t clock = start;
  for (size_t i = 0; i < sleeps.size(); ++i) {
    // The pause of 0 ms has a record too. The expected clock values are start, start + 10, start +
    // 10 and start + 139.
    EXPECT_EQ(sleeps[i].milliseconds, pauses[i]) << i;
    // Each pause is logged as it begins.
    EXPECT_EQ(sleeps[i].clockMs, clock) << i;
    EXPECT_EQ(sleeps[i].threadId, GetCurrentThreadId()) << i;
    if (i > 0) {
      // The clock alone cannot order the second and third records, which share start + 10; the
      // sequence number can.
      EXPECT_GT(sleeps[i].sequence, sleeps[i - 1].sequence) << i;
    }
    clock += pauses[i];
  }
}

TEST_F(StandinClockTest, NothingIsRecordedOnceStopped) {
  // TearDown stops the recording a second time, so Stop has to bear being called twice.
  observe::Stop();
  Sleep(5);
  PlaySoundA("quorbel_no_such_file.wav", nullptr, SND_FILENAME | SND_ASYNC);
  EXPECT_TRUE(observe::Events().empty());
}

TEST_F(StandinClockTest, SoundRequestsAreRecordedWithTheirArgumentsAndResults) {
  TestFile tone("clock_tone.wav", winmm_test::ToneImage({1, 22050, 16, 100}));
  // Only the lower-case file is written. The upper-case name must still find it, as file names on
  // Windows ignore case, and must be logged as it was given. The requests keep pointers into this
  // string, so it must stay unchanged until they are checked.
  std::string upper = tone.name();
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  HMODULE self = GetModuleHandleA(nullptr);
  struct Request {
    LPCSTR name;
    HMODULE module;
    DWORD flags;
    const char* loggedName;
    BOOL result;
  };
  // A synchronous request for a missing sound returns FALSE, while an asynchronous one returns
  // TRUE because the call does not wait for the outcome. A resource given by number is logged as #
  // and the number, and a null name as an empty string.
  const Request requests[] = {
      {tone.name(), nullptr, SND_FILENAME | SND_ASYNC, tone.name(), TRUE},
      {upper.c_str(), nullptr, SND_FILENAME, upper.c_str(), TRUE},
      {"quorbel_no_such_file.wav", nullptr, SND_FILENAME, "quorbel_no_such_file.wav", FALSE},
      {"quorbel_no_such_file.wav", nullptr, SND_FILENAME | SND_ASYNC, "quorbel_no_such_file.wav",
       TRUE},
      {"TWKEY", self, SND_RESOURCE | SND_ASYNC, "TWKEY", TRUE},
      {"TWKEY", self, SND_RESOURCE, "TWKEY", FALSE},
      {MAKEINTRESOURCEA(7), self, SND_RESOURCE, "#7", FALSE},
      {nullptr, nullptr, 0, "", TRUE},
  };
  for (const Request& r : requests)
    EXPECT_EQ(PlaySoundA(r.name, r.module, r.flags), r.result) << r.loggedName;

  std::vector<Event> sounds = observe::EventsOf(EventKind::kSound);
  // One record for each request, failed ones included, so the two lists can be compared index by
  // index.
  ASSERT_EQ(sounds.size(), std::size(requests));
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(sounds[i].soundName, requests[i].loggedName) << i;
    EXPECT_EQ(sounds[i].soundModule, requests[i].module) << i;
    EXPECT_EQ(sounds[i].flags, requests[i].flags) << i;
    EXPECT_EQ(sounds[i].soundResult, requests[i].result) << i;
    EXPECT_EQ(sounds[i].threadId, GetCurrentThreadId()) << i;
  }
}

TEST_F(StandinClockTest, SynchronousSoundAdvancesTheClockByItsLength) {
  // 3307 frames at 22050 Hz: 149.98 ms, which counts as 150.
  TestFile tone("clock_tone.wav", winmm_test::ToneImage({1, 22050, 16, 150}));
  ASSERT_EQ(observe::SoundLengthMs(tone.name()), 150u);
  uint64_t start = observe::NowMs();
  EXPECT_TRUE(PlaySoundA(tone.name(), nullptr, SND_FILENAME));
  EXPECT_EQ(observe::NowMs(), start + 150);
  Sleep(80);
  EXPECT_EQ(observe::NowMs(), start + 230);

  // Asynchronous and unplayable sounds take no time.
  EXPECT_TRUE(PlaySoundA(tone.name(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA("quorbel_no_such_file.wav", nullptr, SND_FILENAME));
  EXPECT_EQ(observe::NowMs(), start + 230);

  std::vector<Event> events = observe::Events();
  // Two sounds that play, one pause and one refused sound. Asking for a length leaves no record.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, EventKind::kSound);
  // A sound is stamped before its length is added to the clock, so the pause after it carries
  // start + 150.
  EXPECT_EQ(events[0].clockMs, start);
  EXPECT_EQ(events[1].kind, EventKind::kSleep);
  EXPECT_EQ(events[1].clockMs, start + 150);
  EXPECT_EQ(events[2].kind, EventKind::kSound);
  EXPECT_EQ(events[2].clockMs, start + 230);
}

DWORD WINAPI SleepOnAnotherThread(LPVOID) {
  Sleep(33);
  return 0;
}

TEST_F(StandinClockTest, RecordsCarryTheThreadThatMadeThem) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, SleepOnAnotherThread, nullptr, 0, &id);
  ASSERT_NE(thread, nullptr);
  // The thread must have ended before the records are read, or its pause might not be among them
  // yet.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  std::vector<Event> sleeps = observe::EventsOf(EventKind::kSleep);
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0].threadId, id);
  EXPECT_NE(sleeps[0].threadId, GetCurrentThreadId());
}

// Uses no fixture, since a length is worked out from the file alone and needs neither the virtual
// clock nor the recording.
TEST(StandinSoundLength, IsTheDecodedLengthRoundedUpAndZeroWhenUndecodable) {
  struct Case {
    winmm_test::ToneFormat format;
    uint32_t lengthMs;
  };
  // The second case shows the rounding: 71 ms at 44100 Hz is cut to 3131 frames, which last 70.998
  // ms and count as 71. The others come out whole, such as 2205 frames at 11025 Hz for 200 ms.
  const Case cases[] = {{{1, 11025, 8, 200}, 200}, {{2, 44100, 16, 71}, 71}, {{1, 8000, 8, 1}, 1}};
  for (const Case& c : cases) {
    TestFile file("length.wav", winmm_test::ToneImage(c.format));
    EXPECT_EQ(standin::observe::SoundLengthMs(file.name()), c.lengthMs) << c.format.milliseconds;
  }
  // Has the RIFF and WAVE marks but no format or data chunk.
  TestFile bad("bad.wav", "RIFF....WAVEjunk");
  EXPECT_EQ(standin::observe::SoundLengthMs(bad.name()), 0u);
  EXPECT_EQ(standin::observe::SoundLengthMs("quorbel_no_such_file.wav"), 0u);
}

TEST_F(StandinClockTest, FileTooLargeToBeASoundIsRefusedUnread) {
  // A valid wave header over 65 MiB of silence (a sparse file): 12 minutes
  // of sound, which the program never has.
  const uint32_t dataBytes = 65u << 20;
  auto u32 = [](uint32_t v) {
    std::string s;
    winmm_test::PutU32(s, v);
    return s;
  };
  std::string header = winmm_test::WaveImage(1, 1, 44100, 16, "");
  // The header is 44 bytes long. The RIFF size at offset 4 counts everything after itself, 36
  // bytes plus the data; the data chunk's own size is at offset 40.
  header.replace(4, 4, u32(dataBytes + 36));
  header.replace(40, 4, u32(dataBytes));
  TestFile big("huge.wav", header);
  {
    // Opening for input as well as output keeps the header already written; output alone would
    // empty the file. The block closes the stream, so the full length is on disk before it is
    // measured.
    std::ofstream out(big.name(), std::ios::binary | std::ios::in | std::ios::out);
    // Writing just the last byte, at 44 + 68157440 - 1, gives the file its full length.
    out.seekp(header.size() + dataBytes - 1);
    out.put('\0');
  }
  uint64_t start = observe::NowMs();
  EXPECT_EQ(observe::SoundLengthMs(big.name()), 0u);
  EXPECT_FALSE(PlaySoundA(big.name(), nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_EQ(observe::NowMs(), start);
}

TEST_F(StandinClockTest, SoundTooLargeOnceConvertedOrTooFastIsRefused) {
  // 2000 frames at 1 Hz: 33 minutes, 168 MiB at the output's 44100 Hz.
  TestFile slow("slow.wav", winmm_test::WaveImage(1, 1, 1, 16, std::string(4000, '\0')));
  // The length is still given, as 2000 frames at 1 Hz last 2000 s; only playing is refused. The
  // fast file is already refused when its length is asked for.
  EXPECT_EQ(observe::SoundLengthMs(slow.name()), 2000000u);
  // Faster than any audio device plays.
  TestFile fast("fast.wav", winmm_test::WaveImage(1, 1, 5000000, 16, std::string(4000, '\0')));
  EXPECT_EQ(observe::SoundLengthMs(fast.name()), 0u);
  uint64_t start = observe::NowMs();
  EXPECT_FALSE(PlaySoundA(slow.name(), nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_FALSE(PlaySoundA(fast.name(), nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_EQ(observe::NowMs(), start);
}

TEST_F(StandinClockTest, ChunkClaimingMoreThanTheFileHoldsPlaysWhatItHolds) {
  // 100 ms of sound in a data chunk that claims 2 GiB (SDL2 alone would
  // allocate them before reading).
  std::string image = winmm_test::ToneImage({1, 8000, 8, 100});
  std::string claim;
  winmm_test::PutU32(claim, 0x7FFFFFF0u);
  // Only the data chunk's size is changed; the RIFF size still fits the real file. The 800 bytes
  // present, at 8000 a second, make the 100 ms expected below.
  image.replace(40, 4, claim);
  TestFile cut("cut.wav", image);
  EXPECT_EQ(observe::SoundLengthMs(cut.name()), 100u);
  uint64_t start = observe::NowMs();
  EXPECT_TRUE(PlaySoundA(cut.name(), nullptr, SND_FILENAME | SND_NODEFAULT));
  EXPECT_EQ(observe::NowMs(), start + 100);
}

TEST(StandinDebugOutput, GoesToStandardErrorUnchanged) {
  testing::internal::CaptureStderr();
  OutputDebugStringA("LoadBitmapSurface: no bitmap\n");
  OutputDebugStringA("no line break");
  // A null string must be accepted and add nothing to the output.
  OutputDebugStringA(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "LoadBitmapSurface: no bitmap\nno line break");
}

}  // namespace
