// The one sound output of the process: the backend's audio stream, opened on
// first use, playing one sound at a time, and closed again after a while of
// silence (an open device takes a buffer of silence every few milliseconds)
// until the next sound. Without an audio device, sounds "play" on the clock,
// so that their timing stays as on a machine with sound.
#pragma once

#include <SDL_audio.h>
#include <SDL_rwops.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "backend/backend.h"
#include "winmm/wave_sound.h"

namespace standin::winmm {

class AudioOutput {
 public:
  // Never destroyed: the device's thread may run until the process ends.
  static AudioOutput& Instance();

  // The format sounds are converted to. Opens the device on the first call.
  const SDL_AudioSpec& Format();

  // Replaces whatever plays by `sound`; the ticket names this playing.
  uint64_t Play(std::shared_ptr<const WaveSound> sound);
  void Stop();
  // Whether a sound plays now (on the clock, without a device).
  bool Playing();
  // Returns once the playing named by `ticket` has been heard to its end, or
  // was replaced or stopped. It waits at least the sound's length from
  // `start`, and no longer than that plus a margin should the device stall.
  void WaitUntilPlayed(uint64_t ticket, uint32_t lengthMs,
                       std::chrono::steady_clock::time_point start);

  // For measurements only (bench/latency), never for the program: when the
  // first samples of the newest sound were handed to the device; the clock's
  // epoch before any, and always without a device.
  std::chrono::steady_clock::time_point LastSoundStarted();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

 private:
  AudioOutput() = default;
  friend struct AudioOutputProbe;  // the test library's look at the device
  // With deviceMutex_ held: opens the device, silent, unless there is none.
  void OpenLocked();
  // The closing thread: closes the device once nothing has played for a while.
  void CloseWhenSilent();
  void MarkPlayed(uint64_t ticket);

  // Held wherever stream_ is used, and while the device opens or closes.
  // Taken before stateMutex_, never after it.
  std::mutex deviceMutex_;
  std::condition_variable deviceChanged_;         // with deviceMutex_: for the closing thread
  bool formatKnown_ = false;                      // the first opening was tried
  bool noDevice_ = false;                         // it failed: sounds keep time only, for good
  std::unique_ptr<backend::AudioStream> stream_;  // null: closed, or no device
  int openings_ = 0;
  backend::AudioFormat format_;  // what sounds are converted to, from the first opening
  SDL_AudioSpec spec_{};         // the same for SDL's converter
  // When the newest sound ends, as far as its length tells.
  std::chrono::steady_clock::time_point busyUntil_{};
  uint64_t currentTicket_ = 0;  // the sound given to the stream last
  // Without a device: when the newest sound ends on the clock.
  std::chrono::steady_clock::time_point clockEnd_{};
  // When the newest sound started on a stream closed since.
  std::chrono::steady_clock::time_point closedStart_{};

  std::mutex stateMutex_;  // the tickets
  std::condition_variable changed_;
  uint64_t lastTicket_ = 0;    // the newest Play or Stop
  uint64_t playedTicket_ = 0;  // the newest playing heard to its end
};

}  // namespace standin::winmm
