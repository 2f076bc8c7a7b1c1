// The SDL backend's audio stream: queued samples replace what has not gone
// out, `finished` tells when the last of them has, and never for samples
// that were dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "testing/observe.h"
#include "winmm/audio_output.h"

namespace {

using Clock = std::chrono::steady_clock;
using standin::backend::AudioFormat;
using standin::backend::TheBackend;

// Waits for `done` for at most 5 s, looking every 5 ms.
template <typename Done>
bool Within5s(Done done) {
  auto until = Clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SdlAudioStream, FinishedComesForWhatWentOutNeverForWhatWasDropped) {
  // SDL's dummy driver opens one device at a time: the one PlaySoundA
  // opened in this process is given the time to close after its silence.
  ASSERT_TRUE(Within5s([] { return !standin::observe::AudioDeviceOpen(); }));
  AudioFormat want;  // mono 16-bit at 44100 Hz
  auto stream = TheBackend().OpenAudio(want, true);
  ASSERT_NE(stream, nullptr) << "SDL's dummy audio driver should open";
  const AudioFormat format = stream->Format();
  EXPECT_EQ(format.frequency, want.frequency);
  EXPECT_EQ(format.channels, want.channels);
  EXPECT_EQ(format.sample, want.sample);
  auto samples = [&](int milliseconds) {
    return std::make_shared<const std::vector<uint8_t>>(
        static_cast<size_t>(format.frequency / 1000 * milliseconds * 2), uint8_t{0x10});
  };
  EXPECT_FALSE(stream->Busy());
  EXPECT_EQ(stream->NewestSoundStarted(), Clock::time_point{});

  std::atomic<int> longOne{0}, shortOne{0}, cleared{0}, last{0};
  auto asked = Clock::now();
  stream->QueueSamples(samples(10000), [&] { ++longOne; });
  stream->QueueSamples(samples(40), [&] { ++shortOne; });  // replaces the long one
  EXPECT_TRUE(stream->Busy());
  ASSERT_TRUE(Within5s([&] { return shortOne == 1; }));
  EXPECT_FALSE(stream->Busy());
  EXPECT_GE(stream->NewestSoundStarted(), asked);

  stream->QueueSamples(samples(10000), [&] { ++cleared; });
  stream->Clear();
  EXPECT_FALSE(stream->Busy());
  stream->QueueSamples(samples(40), [&] { ++last; });
  ASSERT_TRUE(Within5s([&] { return last == 1; }));
  EXPECT_EQ(longOne, 0);
  EXPECT_EQ(cleared, 0);
  EXPECT_EQ(shortOne, 1);
}

}  // namespace
