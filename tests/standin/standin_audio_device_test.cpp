// The stand-in's audio device: opened by the first sound, closed after a
// while of silence (an open device takes a buffer every few milliseconds),
// opened again by the next sound, which then plays from its first sample.
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../platform/winmm/audio_output.h"
#include "testing/observe.h"
#include "../platform/winmm_wave_files.h"

namespace {

using Clock = std::chrono::steady_clock;
using standin::winmm::AudioOutput;

// Whether the device closes within `limit`, looked at every 20 ms.
bool ClosesWithin(std::chrono::milliseconds limit) {
  auto until = Clock::now() + limit;
  while (standin::observe::AudioDeviceOpen()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(StandinAudioDeviceTest, ClosesAfterSilenceOnlyAndOpensAgainForTheNextSound) {
  AudioOutput& output = AudioOutput::Instance();
  winmm_test::TestFile tone("device_tone.wav", winmm_test::ToneImage({1, 44100, 16, 100}));
  winmm_test::TestFile longTone("device_long_tone.wav",
                                winmm_test::ToneImage({1, 44100, 16, 4000}));

  if (standin::observe::AudioDeviceOpenings() == 0) {
    // In a process of its own (as ctest runs each test): the first request
    // opens the device, to learn what to convert sounds to, even when it
    // finds nothing to play. Silence is counted from then on, so the device
    // is not closed at once.
    PlaySoundA("no_such_sound.wav", nullptr, SND_FILENAME | SND_ASYNC);
    ASSERT_TRUE(standin::observe::AudioDeviceOpen()) << "SDL's dummy audio driver should open";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(standin::observe::AudioDeviceOpen());
    EXPECT_EQ(standin::observe::AudioDeviceOpenings(), 1);
  }

  // A sound is not silence: the device stays open while it plays.
  ASSERT_TRUE(PlaySoundA(longTone.name(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(standin::observe::AudioDeviceOpen()) << "SDL's dummy audio driver should open";
  const int openings = standin::observe::AudioDeviceOpenings();
  EXPECT_FALSE(ClosesWithin(std::chrono::milliseconds(2600)));

  // Stopped, it closes after the silence.
  PlaySoundA(nullptr, nullptr, 0);
  auto stopped = Clock::now();
  ASSERT_TRUE(ClosesWithin(std::chrono::milliseconds(4000)));
  EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(1900));

  // The next sound opens it again, and its samples reach the device.
  auto before = output.LastSoundStarted();
  auto asked = Clock::now();
  EXPECT_TRUE(PlaySoundA(tone.name(), nullptr, SND_FILENAME | SND_SYNC));
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(100));
  EXPECT_TRUE(standin::observe::AudioDeviceOpen());
  EXPECT_EQ(standin::observe::AudioDeviceOpenings(), openings + 1);
  EXPECT_GT(output.LastSoundStarted(), before);
  EXPECT_GE(output.LastSoundStarted(), asked);
}

}  // namespace
