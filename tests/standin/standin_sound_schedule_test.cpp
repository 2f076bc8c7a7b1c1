// Sounds laid out on the device's clock: a device that comes late still
// plays each sound asked for, for as long as it would have played before the
// next was asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sdl/sound_schedule.h"

namespace {

using standin::sdl::SoundSchedule;
using Clock = SoundSchedule::Clock;
using std::chrono::milliseconds;

// One byte a frame at 1000 frames a second: a byte is a millisecond.
constexpr int kFrequency = 1000;

std::shared_ptr<const std::vector<uint8_t>> Sound(char name, int ms) {
  return std::make_shared<const std::vector<uint8_t>>(static_cast<size_t>(ms), uint8_t(name));
}

// `count` buffers of `length` ms as letters, '.' for silence.
std::string Play(SoundSchedule& schedule, Clock::time_point at, int count, int length) {
  std::string heard;
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> buffer(static_cast<size_t>(length));
    schedule.Fill(buffer.data(), buffer.size(), '.', at + milliseconds(i * length));
    heard.append(buffer.begin(), buffer.end());
  }
  return heard;
}

TEST(SoundSchedule, SoundsAskedBeforeALateBufferEachKeepTheirTime) {
  const Clock::time_point t0{milliseconds(1000)};
  struct {
    const char* what;
    std::vector<std::pair<int, int>> asked;  // (ms after t0, length in ms) of sounds A, B, ...
    std::string heard;                       // from the first buffer on, 10 ms each
  } cases[] = {
      {"one sound", {{0, 4}}, "AAAA......"},
      {"a strike, another 3 ms later", {{0, 5}, {3, 4}}, "AAABBBB..."},
      {"a short one, silence, then the next", {{0, 2}, {5, 3}}, "AA...BBB.."},
      {"three, the last of them whole", {{0, 9}, {2, 9}, {4, 3}}, "AABBCCC..."},
      {"two asked at once: the newest alone", {{0, 4}, {0, 3}}, "BBB......."},
  };
  for (auto& c : cases) {
    SoundSchedule schedule(1, kFrequency);
    char name = 'A';
    for (auto [ms, length] : c.asked)
      schedule.Add(Sound(name++, length), nullptr, t0 + milliseconds(ms));
    // The device comes 20 ms late: everything was asked for before it.
    EXPECT_EQ(Play(schedule, t0 + milliseconds(20), 1, 10), c.heard) << c.what;
  }
}

TEST(SoundSchedule, ASoundPlayingWhenTheNextComesPlaysUntilTheNextWasAsked) {
  const Clock::time_point t0{milliseconds(1000)};
  struct {
    const char* what;
    int nextAt;    // ms after t0 that B is asked for
    int resumeAt;  // ms after t0 of the device's next buffer
    std::string heard;
  } cases[] = {
      // A device that keeps time: B starts with the buffer after it.
      {"in time", 6, 5, "AAAAAABBBBBBB......."},
      // Its thread starved for 95 ms after A began: A's 30 ms, silence to
      // B's moment, then B, not B alone.
      {"after a stall", 50, 100, "AAAAA" + std::string(25, 'A') + std::string(20, '.') + "BBBBBBB"},
  };
  for (auto& c : cases) {
    SoundSchedule schedule(1, kFrequency);
    int finishedA = 0, finishedB = 0;
    schedule.Add(
        Sound('A', 30), [&] { ++finishedA; }, t0);
    std::string heard = Play(schedule, t0, 1, 5);
    schedule.Add(
        Sound('B', 7), [&] { ++finishedB; }, t0 + milliseconds(c.nextAt));
    heard += Play(schedule, t0 + milliseconds(c.resumeAt), 20, 5);
    heard.resize(c.heard.size());
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_EQ(finishedA, 0) << c.what << ": replaced, never finished";
    EXPECT_EQ(finishedB, 1) << c.what << ": finished once the device asked for more";
    EXPECT_FALSE(schedule.Busy()) << c.what;
  }
}

TEST(SoundSchedule, TheNewestSoundsStartIsWhenItsFirstSampleGoesOut) {
  const Clock::time_point t0{milliseconds(1000)};
  SoundSchedule schedule(1, kFrequency);
  EXPECT_EQ(schedule.NewestStarted(), Clock::time_point{});
  schedule.Add(Sound('A', 5), nullptr, t0);
  schedule.Add(Sound('B', 5), nullptr, t0 + milliseconds(3));
  Play(schedule, t0 + milliseconds(40), 1, 10);
  EXPECT_EQ(schedule.NewestStarted(), t0 + milliseconds(43)) << "B began 3 ms into the buffer";
}

TEST(SoundSchedule, ADeviceLongGoneKeepsTheNewestWaitingSounds) {
  const Clock::time_point t0{milliseconds(1000)};
  SoundSchedule schedule(2, kFrequency);  // two bytes a frame
  const size_t asked = SoundSchedule::kMostWaiting + 8;
  // Sounds of 2 ms asked 1 ms apart: each but the newest plays 1 ms.
  for (size_t i = 0; i < asked; ++i)
    schedule.Add(Sound(char('a' + i % 26), 4), nullptr, t0 + milliseconds(i));
  std::vector<uint8_t> buffer(4);
  schedule.Fill(buffer.data(), buffer.size(), '.', t0 + milliseconds(100));
  const size_t firstKept = asked - SoundSchedule::kMostWaiting;
  EXPECT_EQ(buffer[0], uint8_t('a' + firstKept % 26)) << "the oldest beyond the limit went";
  EXPECT_EQ(buffer[2], uint8_t('a' + (firstKept + 1) % 26));
}

}  // namespace
