// The sounds asked of an audio device, laid out on the device's own clock.
//
// A sound asked for replaces the one that plays. The device takes its
// samples a buffer at a time on a thread of its own; when that thread comes
// late (a busy machine), several sounds may have been asked for since its
// last buffer. Each of them then sounds for as long as it would have before
// the next was asked for, as on a device that had been taking samples all
// along, instead of the newest alone: a key strike followed closely by
// another is heard, not dropped, and one whose device stalled while it
// played is not cut short.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace standin::sdl {

class SoundSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  // `frameBytes` bytes a frame, `frequency` frames a second.
  SoundSchedule(size_t frameBytes, int frequency)
      : frameBytes_(frameBytes), frequency_(frequency) {}

  // A sound asked for at `asked`; `finished` as the backend's QueueSamples
  // says (once its last samples went out and the device asked for more,
  // never when it is dropped).
  void Add(std::shared_ptr<const std::vector<uint8_t>> samples, std::function<void()> finished,
           Clock::time_point asked);
  // Drops every sound that has not gone out.
  void Clear() { sounds_.clear(); }
  bool Busy() const { return !sounds_.empty(); }

  // One buffer of `length` bytes for the device, which asks for it at `now`;
  // what no sound fills is `silence`.
  void Fill(uint8_t* out, size_t length, uint8_t silence, Clock::time_point now);

  // When the first samples of the newest sound went out; the clock's epoch
  // before any did.
  Clock::time_point NewestStarted() const { return newestStarted_; }

  // More sounds than this waiting for a late device: the oldest go.
  static constexpr size_t kMostWaiting = 32;

 private:
  struct Sound {
    std::shared_ptr<const std::vector<uint8_t>> samples;
    std::function<void()> finished;
    Clock::time_point asked;
    size_t position = 0;   // bytes gone out
    bool started = false;  // its first samples went out
    bool ended = false;    // its last sample went out
    size_t Size() const { return samples ? samples->size() : 0; }
  };
  // Bytes of the whole frames that play in `d`, and the time `bytes` play.
  size_t BytesIn(Clock::duration d) const;
  Clock::duration TimeOf(size_t bytes) const;

  size_t frameBytes_;
  int frequency_;
  std::deque<Sound> sounds_;  // the oldest first
  Clock::time_point newestStarted_{};
};

}  // namespace standin::sdl
