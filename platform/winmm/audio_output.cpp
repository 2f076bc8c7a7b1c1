#include "winmm/audio_output.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace standin::winmm {
namespace {

using Clock = std::chrono::steady_clock;

// The rate desktop sound servers mix at (PipeWire's, and its sinks'), so that
// no resampler, with a queue of its own, stands between the device and the
// sink. 128 frames are 2.7 ms a buffer: a new sound's first sample goes to
// the device within one buffer of the request, and SDL asks PipeWire for
// that latency (the graph's quantum follows the lowest one asked for).
constexpr int kFrequency = 48000;
constexpr Uint16 kBufferFrames = 128;
// SDL's own order puts its pulseaudio driver first, which on a PipeWire
// desktop goes through pipewire-pulse and its larger buffers (some 27 ms
// from a request to the sink against 7 ms with the pipewire driver). Unless
// the user names a driver (SDL_AUDIODRIVER), PipeWire is tried first, then
// SDL's own order.
constexpr char kDriverOrder[] = "pipewire,pulseaudio,alsa,sndio,dsp";
// How much longer than its length a synchronous sound may take before a
// stalled device is given up on.
constexpr auto kStallMargin = std::chrono::milliseconds(300);
// How long a device gives only silence before it is closed.
constexpr auto kSilenceBeforeClose = std::chrono::seconds(2);

class DeviceLock {
 public:
  DeviceLock(SDL_AudioDeviceID device, std::mutex& fallback)
      : device_(device), fallback_(fallback) {
    if (device_)
      SDL_LockAudioDevice(device_);
    else
      fallback_.lock();
  }
  ~DeviceLock() {
    if (device_)
      SDL_UnlockAudioDevice(device_);
    else
      fallback_.unlock();
  }

 private:
  SDL_AudioDeviceID device_;
  std::mutex& fallback_;
};

}  // namespace

AudioOutput& AudioOutput::Instance() {
  static AudioOutput* output = new AudioOutput;
  return *output;
}

void AudioOutput::OpenLocked() {
  if (noDevice_ || device_) return;
  SDL_AudioSpec want{};
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  if (!formatKnown_) {
    formatKnown_ = true;
    // Mono 16-bit, the format of the program's sounds, at the servers' rate.
    // A device that wants another format gets the sounds converted to it.
    want.freq = kFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    format_ = want;
    SDL_AudioSpec got{};
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDriverOrder, SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                        SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                        SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!device_) {
      noDevice_ = true;
      return;
    }
    format_ = got;
    paused_ = true;
    ++openings_;
    // Silence is counted from the opening: the sound it was opened for comes next.
    busyUntil_ = Clock::now();
    std::thread([this] { CloseWhenSilent(); }).detach();
    return;
  }
  // Opened again: in the format the sounds were converted to (SDL converts
  // it, should the device now want another). A device that cannot be had
  // now leaves this sound to keep time only.
  want.freq = format_.freq;
  want.format = format_.format;
  want.channels = format_.channels;
  want.samples = format_.samples;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  paused_ = device_ != 0;
  openings_ += device_ != 0;
  busyUntil_ = Clock::now();
}

const SDL_AudioSpec& AudioOutput::Format() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  if (!formatKnown_) OpenLocked();
  return format_;
}

bool AudioOutput::DeviceOpen() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return device_ != 0;
}

int AudioOutput::Openings() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return openings_;
}

// Closes the device once it has given nothing but silence for
// kSilenceBeforeClose; the next sound opens it again.
void AudioOutput::CloseWhenSilent() {
  std::unique_lock<std::mutex> lock(deviceMutex_);
  for (;;) {
    if (!device_) {
      deviceChanged_.wait(lock);
      continue;
    }
    if (busyUntil_ == Clock::time_point::max()) {
      deviceChanged_.wait(lock);
      continue;
    }
    auto closeAt = busyUntil_ + kSilenceBeforeClose;
    if (Clock::now() < closeAt) {
      deviceChanged_.wait_until(lock, closeAt);
      continue;
    }
    bool silent;
    uint64_t ticket = 0;
    {
      DeviceLock device(device_, stateMutex_);
      // Its last samples taken, a sound is over but for the word of it.
      silent = !current_ || ended_;
      if (silent && current_) {
        ticket = currentTicket_;
        current_.reset();
      }
    }
    if (!silent) {
      // Still playing past its length (a device that takes its samples late).
      busyUntil_ = Clock::now();
      continue;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (ticket) MarkPlayed(ticket);
  }
}

void SDLCALL AudioOutput::Callback(void* self, Uint8* stream, int length) {
  static_cast<AudioOutput*>(self)->Fill(stream, static_cast<size_t>(length));
}

// On SDL's audio thread, with the device locked.
void AudioOutput::Fill(Uint8* stream, size_t length) {
  size_t filled = 0;
  if (current_ && ended_) {
    // The buffer before this one held the last samples and has been taken.
    current_.reset();
    MarkPlayed(currentTicket_);
  }
  if (current_ && !startSeen_) {
    startSeen_ = true;
    lastStart_ = Clock::now().time_since_epoch().count();
  }
  while (current_ && filled < length) {
    const auto& samples = current_->samples;
    size_t n = std::min(length - filled, samples.size() - position_);
    std::memcpy(stream + filled, samples.data() + position_, n);
    filled += n;
    position_ += n;
    if (position_ < samples.size()) break;
    if (loop_ && !samples.empty()) {
      position_ = 0;
    } else {
      ended_ = true;
      break;
    }
  }
  std::memset(stream + filled, format_.silence, length - filled);
}

void AudioOutput::MarkPlayed(uint64_t ticket) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    playedTicket_ = std::max(playedTicket_, ticket);
  }
  changed_.notify_all();
}

uint64_t AudioOutput::Play(std::shared_ptr<const WaveSound> sound, bool loop) {
  std::lock_guard<std::mutex> opening(deviceMutex_);
  // A device opens paused, and starts with the sound in place: its first
  // buffer is the sound's beginning.
  OpenLocked();
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    ticket = ++lastTicket_;
  }
  auto now = Clock::now();
  busyUntil_ = loop ? Clock::time_point::max() : now + std::chrono::milliseconds(sound->lengthMs);
  {
    DeviceLock lock(device_, stateMutex_);
    if (!device_) clockEnd_ = busyUntil_;
    current_ = std::move(sound);
    position_ = 0;
    loop_ = loop;
    ended_ = false;
    currentTicket_ = ticket;
    startSeen_ = false;
  }
  if (device_ && paused_) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  deviceChanged_.notify_all();
  changed_.notify_all();
  return ticket;
}

void AudioOutput::Stop() {
  std::lock_guard<std::mutex> opening(deviceMutex_);
  {
    DeviceLock lock(device_, stateMutex_);
    current_.reset();
    clockEnd_ = {};
  }
  busyUntil_ = std::min(busyUntil_, Clock::now());
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    ++lastTicket_;
  }
  deviceChanged_.notify_all();
  changed_.notify_all();
}

bool AudioOutput::Playing() {
  std::lock_guard<std::mutex> opening(deviceMutex_);
  DeviceLock lock(device_, stateMutex_);
  if (!device_) return current_ && Clock::now() < clockEnd_;
  return current_ != nullptr;
}

Clock::time_point AudioOutput::LastSoundStarted() const {
  return Clock::time_point(Clock::duration(lastStart_.load()));
}

void AudioOutput::WaitUntilPlayed(uint64_t ticket, uint32_t lengthMs, Clock::time_point start) {
  auto soonest = start + std::chrono::milliseconds(lengthMs);
  bool device;
  {
    std::lock_guard<std::mutex> opening(deviceMutex_);
    device = device_ != 0;
  }
  {
    std::unique_lock<std::mutex> lock(stateMutex_);
    auto replaced = [&] { return lastTicket_ != ticket; };
    // A device may take its samples faster than it plays them (SDL's dummy
    // and disk drivers do), so the length is also kept on the clock.
    if (changed_.wait_until(lock, soonest, replaced)) return;
    // A stalled device is given up on after the margin.
    if (device)
      changed_.wait_until(lock, soonest + kStallMargin,
                          [&] { return replaced() || playedTicket_ >= ticket; });
  }
  // Over: nothing of it plays on, on the clock or on a stalled device.
  std::lock_guard<std::mutex> opening(deviceMutex_);
  DeviceLock lock(device_, stateMutex_);
  if (currentTicket_ == ticket) current_.reset();
}

}  // namespace standin::winmm
