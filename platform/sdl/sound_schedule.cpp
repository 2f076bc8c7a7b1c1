#include "sdl/sound_schedule.h"

#include <algorithm>
#include <cstring>

namespace standin::sdl {

size_t SoundSchedule::BytesIn(Clock::duration d) const {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  if (us <= 0) return 0;
  return static_cast<size_t>(us * frequency_ / 1000000) * frameBytes_;
}

SoundSchedule::Clock::duration SoundSchedule::TimeOf(size_t bytes) const {
  const auto frames = static_cast<int64_t>(bytes / frameBytes_);
  return std::chrono::microseconds(frames * 1000000 / frequency_);
}

void SoundSchedule::Add(std::shared_ptr<const std::vector<uint8_t>> samples,
                        std::function<void()> finished, Clock::time_point asked) {
  // A clock read on another thread may be a little behind the last one.
  if (!sounds_.empty()) asked = std::max(asked, sounds_.back().asked);
  sounds_.push_back(Sound{std::move(samples), std::move(finished), asked});
  while (sounds_.size() > kMostWaiting) sounds_.pop_front();
}

void SoundSchedule::Fill(uint8_t* out, size_t length, uint8_t silence, Clock::time_point now) {
  // The newest sound's last samples went out with the buffer before.
  if (sounds_.size() == 1 && sounds_.front().ended) {
    std::function<void()> finished = std::move(sounds_.front().finished);
    sounds_.pop_front();
    if (finished) finished();
  }
  size_t filled = 0;
  while (!sounds_.empty() && filled < length) {
    Sound& sound = sounds_.front();
    const bool newest = sounds_.size() == 1;
    // A sound that a newer one follows keeps its place on the clock: its
    // samples, then silence, until the next was asked for. On a device that
    // keeps time that much has gone out by then, and the next starts at
    // once; one that came late (its thread starved) plays the rest first.
    size_t end = sound.Size();
    if (!newest) end = BytesIn(sounds_[1].asked - sound.asked);
    if (sound.position >= end) {
      if (newest) {
        sound.ended = true;
        break;
      }
      sounds_.pop_front();
      continue;
    }
    const size_t n = std::min(end - sound.position, length - filled);
    if (!sound.started) {
      sound.started = true;
      if (newest) newestStarted_ = now + TimeOf(filled);
    }
    const size_t size = sound.Size();
    const size_t copied = sound.position < size ? std::min(n, size - sound.position) : 0;
    if (copied) std::memcpy(out + filled, sound.samples->data() + sound.position, copied);
    std::memset(out + filled + copied, silence, n - copied);
    sound.position += n;
    filled += n;
    if (newest && sound.position >= size) sound.ended = true;
  }
  std::memset(out + filled, silence, length - filled);
}

}  // namespace standin::sdl
