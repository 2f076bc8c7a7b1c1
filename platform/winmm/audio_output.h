// The one sound output of the process: an SDL2 audio device opened on first
// use, playing one sound at a time, and closed again after a while of silence
// (an open device takes a buffer of silence every few milliseconds) until the
// next sound. Without an audio device, sounds "play" on the clock, so that
// their timing stays as on a machine with sound.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "winmm/wave_sound.h"

namespace standin::winmm {

class AudioOutput {
 public:
  // Never destroyed: the device's callback may run until the process ends.
  static AudioOutput& Instance();

  // The format sounds are converted to. Opens the device on the first call.
  const SDL_AudioSpec& Format();

  // Replaces whatever plays by `sound`; the ticket names this playing.
  uint64_t Play(std::shared_ptr<const WaveSound> sound, bool loop);
  void Stop();
  bool Playing();
  // Returns once the playing named by `ticket` has been heard to its end, or
  // was replaced or stopped. It waits at least the sound's length from
  // `start`, and no longer than that plus a margin should the device stall.
  void WaitUntilPlayed(uint64_t ticket, uint32_t lengthMs,
                       std::chrono::steady_clock::time_point start);

  // For measurements only (bench/latency), never for the program: when the
  // first samples of the newest sound were handed to the device; the clock's
  // epoch before any, and always without a device.
  std::chrono::steady_clock::time_point LastSoundStarted() const;
  // For tests and measurements: whether the device is open now, and how
  // many times it was opened.
  bool DeviceOpen();
  int Openings();

  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

 private:
  AudioOutput() = default;
  // With deviceMutex_ held: opens the device, paused, unless there is none.
  void OpenLocked();
  // The closing thread: closes the device once nothing has played for a while.
  void CloseWhenSilent();
  static void SDLCALL Callback(void* self, Uint8* stream, int length);
  void Fill(Uint8* stream, size_t length);
  void MarkPlayed(uint64_t ticket);

  // Held wherever device_ is used, and while the device opens or closes.
  // Taken before the device's lock and stateMutex_, never after them.
  std::mutex deviceMutex_;
  std::condition_variable deviceChanged_;  // with deviceMutex_: for the closing thread
  bool formatKnown_ = false;  // the first opening was tried
  bool noDevice_ = false;     // it failed: sounds keep time only, for good
  SDL_AudioDeviceID device_ = 0;  // 0: closed, or no device
  bool paused_ = false;           // opened, and no sound played since
  int openings_ = 0;
  SDL_AudioSpec format_{};        // what sounds are converted to, from the first opening
  // When the newest sound ends, as far as its length tells (max for a loop).
  std::chrono::steady_clock::time_point busyUntil_{};

  // Under SDL_LockAudioDevice (or stateMutex_ without a device).
  std::shared_ptr<const WaveSound> current_;
  size_t position_ = 0;
  bool loop_ = false;
  bool ended_ = false;  // the last sample has gone to the device
  uint64_t currentTicket_ = 0;
  bool startSeen_ = false;  // its first samples have gone to the device
  std::atomic<std::chrono::steady_clock::rep> lastStart_{0};
  std::chrono::steady_clock::time_point clockEnd_{};  // without a device

  std::mutex stateMutex_;  // tickets, and the state above without a device
  std::condition_variable changed_;
  uint64_t lastTicket_ = 0;    // the newest Play or Stop
  uint64_t playedTicket_ = 0;  // the newest playing heard to its end
};

}  // namespace standin::winmm
