// PlaySoundA with wave files and resources, synchronously and not.
//
// Under Wine these tests need a sound device: the build's wine-run.sh gives
// Wine a PulseAudio null sink, which plays in real time.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "winmm_wave_files.h"

namespace {

using winmm_test::TestFile;
using winmm_test::ToneFormat;
using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Whether a sound plays now: a request with SND_NOSTOP is refused while one
// does. The probe itself is a short tone played synchronously.
bool SoundPlaying() {
  TestFile probe("probe_tone.wav", winmm_test::ToneImage({1, 8000, 8, 10}));
  return !PlaySoundA(probe.name(), nullptr, SND_FILENAME | SND_SYNC | SND_NOSTOP);
}

// The platform starts and stops an asynchronous sound on a thread of its
// own. SoundPlayingBecomes waits until SoundPlaying() says `playing`, five
// seconds at most.
bool SoundPlayingBecomes(bool playing) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (SoundPlaying() != playing) {
    if (Clock::now() > deadline) return false;
    Sleep(10);
  }
  return true;
}

// After an asynchronous request that plays nothing: the platform is busy
// with it for a moment (Wine's thread looks for the sound meanwhile), then
// silent, and nothing starts during the `ms` milliseconds that follow.
bool RequestEndsInSilence(int ms) {
  if (!SoundPlayingBecomes(false)) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  do {
    if (SoundPlaying()) return false;
  } while (Clock::now() < deadline);
  return true;
}

class PlaySoundTest : public testing::Test {
 protected:
  void TearDown() override { PlaySoundA(nullptr, nullptr, 0); }
};

TEST_F(PlaySoundTest, SynchronousFileReturnsTrueOnceItHasPlayed) {
  const ToneFormat formats[] = {
      {1, 11025, 8, 120}, {2, 22050, 8, 90}, {1, 22050, 16, 150}, {2, 44100, 16, 70}};
  for (const ToneFormat& f : formats) {
    TestFile file("tone.wav", winmm_test::ToneImage(f));
    auto start = Clock::now();
    BOOL played = PlaySoundA(file.name(), nullptr, SND_FILENAME | SND_SYNC);
    long long took = MillisecondsSince(start);
    EXPECT_TRUE(played) << f.bits << "-bit, " << f.channels << " channels, " << f.rate << " Hz";
    EXPECT_GE(took, static_cast<long long>(f.milliseconds))
        << f.bits << "-bit, " << f.channels << " channels, " << f.rate << " Hz";
    EXPECT_FALSE(SoundPlaying());
  }
}

TEST_F(PlaySoundTest, NameDifferingInLetterCaseFindsTheFile) {
  TestFile file("Case_Tone.wav", winmm_test::ToneImage({1, 22050, 16, 80}));
  std::string upper = file.name();
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  auto start = Clock::now();
  EXPECT_TRUE(PlaySoundA(upper.c_str(), nullptr, SND_FILENAME | SND_SYNC)) << upper;
  long long took = MillisecondsSince(start);
  EXPECT_GE(took, 80) << "the sound did not play";
}

TEST_F(PlaySoundTest, NameWithoutTypeOrAsAliasIsPlayedAsAFile) {
  // There is no system sound of this name, so the file of that name plays.
  TestFile file("alias_tone.wav", winmm_test::ToneImage({1, 22050, 16, 80}));
  for (DWORD type : {DWORD{0}, DWORD{SND_ALIAS}}) {
    auto start = Clock::now();
    EXPECT_TRUE(PlaySoundA(file.name(), nullptr, type | SND_SYNC)) << std::hex << type;
    long long took = MillisecondsSince(start);
    EXPECT_GE(took, 80) << std::hex << type;
  }
  EXPECT_FALSE(PlaySoundA("QuorbelNoSuchSystemSound", nullptr, SND_ALIAS | SND_SYNC));
}

TEST_F(PlaySoundTest, AsynchronousFileReturnsTrueAndPlaysOn) {
  TestFile file("long_tone.wav", winmm_test::ToneImage({1, 22050, 16, 3000}));
  EXPECT_TRUE(PlaySoundA(file.name(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(SoundPlayingBecomes(true));
  // A null name stops it.
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_FALSE(SoundPlaying());
}

TEST_F(PlaySoundTest, NoStopRefusesWhileASoundPlays) {
  TestFile longTone("long_tone.wav", winmm_test::ToneImage({1, 22050, 16, 3000}));
  TestFile shortTone("short_tone.wav", winmm_test::ToneImage({1, 22050, 16, 40}));
  ASSERT_TRUE(PlaySoundA(longTone.name(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(SoundPlayingBecomes(true));
  EXPECT_FALSE(PlaySoundA(shortTone.name(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
  EXPECT_FALSE(PlaySoundA(shortTone.name(), nullptr, SND_FILENAME | SND_SYNC | SND_NOSTOP));
  PlaySoundA(nullptr, nullptr, 0);
  EXPECT_TRUE(PlaySoundA(shortTone.name(), nullptr, SND_FILENAME | SND_SYNC | SND_NOSTOP));
}

TEST_F(PlaySoundTest, NewSoundReplacesTheOnePlaying) {
  TestFile first("first_tone.wav", winmm_test::ToneImage({1, 22050, 16, 3000}));
  TestFile second("second_tone.wav", winmm_test::ToneImage({1, 22050, 16, 60}));
  ASSERT_TRUE(PlaySoundA(first.name(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(SoundPlayingBecomes(true));
  // The second sound, played to its end, leaves nothing playing: the first
  // was stopped, not resumed.
  EXPECT_TRUE(PlaySoundA(second.name(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_FALSE(SoundPlaying());
}

struct SyncPlay {
  std::string name;
  BOOL result = FALSE;
};

DWORD WINAPI PlaySynchronously(LPVOID parameter) {
  auto* play = static_cast<SyncPlay*>(parameter);
  play->result = PlaySoundA(play->name.c_str(), nullptr, SND_FILENAME | SND_SYNC);
  return 0;
}

TEST_F(PlaySoundTest, SynchronousSoundEndsEarlyWhenAnotherThreadStopsOrReplacesIt) {
  TestFile longTone("long_tone.wav", winmm_test::ToneImage({1, 8000, 8, 10000}));
  TestFile shortTone("short_tone.wav", winmm_test::ToneImage({1, 22050, 16, 40}));
  for (const char* next : {static_cast<const char*>(nullptr), shortTone.name()}) {
    SyncPlay play{longTone.name()};
    HANDLE thread = CreateThread(nullptr, 0, PlaySynchronously, &play, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Once it plays (a slow machine, or valgrind, takes a while to start
    // it). Not asserted: a probe that found nothing playing may start just
    // after the thread's sound and take its place, and then nothing plays
    // for the probes to find; the wait below is what this test is about.
    SoundPlayingBecomes(true);
    PlaySoundA(next, nullptr, SND_FILENAME | SND_ASYNC);
    // Far sooner than the ten seconds of the sound.
    DWORD wait = WaitForSingleObject(thread, 5000);
    EXPECT_EQ(wait, WAIT_OBJECT_0) << std::hex << wait << (next ? " replaced" : " stopped");
    if (wait != WAIT_OBJECT_0) PlaySoundA(nullptr, nullptr, 0);
    WaitForSingleObject(thread, INFINITE);
    // Its result is not looked at: the platform gives TRUE for a sound cut
    // short once it plays, but FALSE when the stop comes while it is still
    // starting the device, and from outside the two moments cannot be told
    // apart.
    CloseHandle(thread);
  }
}

struct BadSound {
  const char* what;
  std::string contents;
};

class UnplayableSoundTest : public PlaySoundTest {};

TEST_F(UnplayableSoundTest, MissingOrUndecodableFileFailsSynchronously) {
  std::string tone = winmm_test::ToneImage({1, 22050, 16, 100});
  const BadSound bad[] = {
      {"empty file", ""},
      {"text", "This is not a sound.\r\n"},
      {"truncated header", tone.substr(0, 20)},
      {"unknown format tag", winmm_test::WaveImage(0x7777, 1, 22050, 16, std::string(400, '\1'))},
      {"RIFF of another kind", std::string("RIFF\x04\0\0\0AVI ", 12)},
  };
  for (DWORD nodefault : {DWORD{0}, DWORD{SND_NODEFAULT}}) {
    EXPECT_FALSE(
        PlaySoundA("quorbel_no_such_file.wav", nullptr, SND_FILENAME | SND_SYNC | nodefault))
        << "missing file, flags " << std::hex << nodefault;
    for (const BadSound& b : bad) {
      TestFile file("bad.wav", b.contents);
      EXPECT_FALSE(PlaySoundA(file.name(), nullptr, SND_FILENAME | SND_SYNC | nodefault))
          << b.what << ", flags " << std::hex << nodefault;
    }
  }
  EXPECT_FALSE(PlaySoundA("", nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_FALSE(PlaySoundA(".", nullptr, SND_FILENAME | SND_SYNC)) << "a directory";
}

TEST_F(UnplayableSoundTest, AsynchronousRequestIsAcceptedButPlaysNothing) {
  // The platform takes an asynchronous request before it looks for the
  // sound, so the request succeeds; nothing plays.
  TestFile bad("bad.wav", "This is not a sound.");
  for (const char* name : {"quorbel_no_such_file.wav", bad.name()}) {
    EXPECT_TRUE(PlaySoundA(name, nullptr, SND_FILENAME | SND_ASYNC)) << name;
    EXPECT_TRUE(RequestEndsInSilence(200)) << name;
  }
}

TEST_F(UnplayableSoundTest, RequestForAnUnplayableSoundStopsTheOnePlaying) {
  TestFile tone("long_tone.wav", winmm_test::ToneImage({1, 22050, 16, 3000}));
  for (DWORD sync : {DWORD{SND_SYNC}, DWORD{SND_ASYNC}}) {
    ASSERT_TRUE(PlaySoundA(tone.name(), nullptr, SND_FILENAME | SND_ASYNC));
    ASSERT_TRUE(SoundPlayingBecomes(true));
    PlaySoundA("quorbel_no_such_file.wav", nullptr, SND_FILENAME | sync);
    EXPECT_TRUE(SoundPlayingBecomes(false)) << std::hex << sync;
  }
}

TEST_F(UnplayableSoundTest, ResourceTheModuleLacksFailsSynchronously) {
  for (HMODULE module : {GetModuleHandleA(nullptr), static_cast<HMODULE>(nullptr)}) {
    EXPECT_FALSE(PlaySoundA("QUORBELNOSUCHSOUND", module, SND_RESOURCE | SND_SYNC)) << module;
    EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(4321), module, SND_RESOURCE | SND_SYNC)) << module;
    // Accepted, as asynchronous requests are, and nothing plays.
    EXPECT_TRUE(PlaySoundA("QUORBELNOSUCHSOUND", module, SND_RESOURCE | SND_ASYNC)) << module;
    EXPECT_TRUE(RequestEndsInSilence(200)) << module;
  }
}

}  // namespace
