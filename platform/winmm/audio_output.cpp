#include "winmm/audio_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kernel32/process_end.h"

namespace standin::winmm {
namespace {

using Clock = std::chrono::steady_clock;

// The rate desktop sound servers mix at (PipeWire's, and its sinks'), so that
// no resampler, with a queue of its own, stands between the device and the
// sink. 128 frames are 2.7 ms a buffer: a new sound's first sample goes to
// the device within one buffer of the request, and the backend asks the
// server for that latency (PipeWire's graph follows the lowest one asked for).
constexpr int kFrequency = 48000;
constexpr int kBufferFrames = 128;
// How much longer than its length a synchronous sound may take before a
// stalled device is given up on.
constexpr auto kStallMargin = std::chrono::milliseconds(300);
// How long a device gives only silence before it is closed.
constexpr auto kSilenceBeforeClose = std::chrono::seconds(2);

// The device's buffer: kBufferFrames, or the latency asked of PipeWire for
// this program (PIPEWIRE_LATENCY=FRAMES/RATE, as a desktop's user asks it of
// any program), which then sets the server's cycle: SDL's pipewire driver
// hands the server one buffer a cycle, so a buffer shorter than the cycle
// would leave a gap in every cycle. A power of two, at most 8192.
int BufferFrames() {
  const char* asked = std::getenv("PIPEWIRE_LATENCY");
  long frames = 0, rate = 0;
  if (!asked || std::sscanf(asked, "%ld/%ld", &frames, &rate) != 2 || frames <= 0 || rate <= 0)
    return kBufferFrames;
  long wanted = frames * kFrequency / rate;
  int buffer = kBufferFrames;
  while (buffer < wanted && buffer < 8192) buffer *= 2;
  return buffer;
}

SDL_AudioSpec SpecOf(const backend::AudioFormat& format) {
  SDL_AudioSpec spec{};
  spec.freq = format.frequency;
  spec.channels = static_cast<Uint8>(format.channels);
  spec.samples = static_cast<Uint16>(format.bufferFrames);
  switch (format.sample) {
    case backend::AudioFormat::Sample::kU8:
      spec.format = AUDIO_U8;
      spec.silence = 0x80;
      break;
    case backend::AudioFormat::Sample::kS16:
      spec.format = AUDIO_S16SYS;
      break;
    case backend::AudioFormat::Sample::kS32:
      spec.format = AUDIO_S32SYS;
      break;
    case backend::AudioFormat::Sample::kF32:
      spec.format = AUDIO_F32SYS;
      break;
  }
  return spec;
}

}  // namespace

AudioOutput& AudioOutput::Instance() {
  static AudioOutput* output = new AudioOutput;
  return *output;
}

void AudioOutput::OpenLocked() {
  if (noDevice_ || stream_) return;
  backend::Backend& b = backend::TheBackend();
  if (!formatKnown_) {
    formatKnown_ = true;
    // Mono 16-bit, the format of the program's sounds, at the servers' rate.
    // A device that wants another format gets the sounds converted to it.
    format_.frequency = kFrequency;
    format_.channels = 1;
    format_.sample = backend::AudioFormat::Sample::kS16;
    format_.bufferFrames = BufferFrames();
    stream_ = b.OpenAudio(format_, false);
    if (stream_) format_ = stream_->Format();
    spec_ = SpecOf(format_);
    if (!stream_) {
      noDevice_ = true;
      return;
    }
    ++openings_;
    // Silence is counted from the opening: the sound it was opened for comes next.
    busyUntil_ = Clock::now();
    kernel::ThreadCreated();
    std::thread([this] {
      kernel::ThreadBegins();
      CloseWhenSilent();
    }).detach();
    return;
  }
  // Opened again: in the format the sounds were converted to (the backend
  // converts it, should the device now want another). A device that cannot
  // be had now leaves this sound to keep time only.
  stream_ = b.OpenAudio(format_, true);
  openings_ += stream_ != nullptr;
  busyUntil_ = Clock::now();
}

const SDL_AudioSpec& AudioOutput::Format() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  if (!formatKnown_) OpenLocked();
  return spec_;
}

// Closes the device once it has given nothing but silence for
// kSilenceBeforeClose; the next sound opens it again.
void AudioOutput::CloseWhenSilent() {
  std::unique_lock<std::mutex> lock(deviceMutex_);
  for (;;) {
    // The process's end ends this thread in its waits.
    if (!stream_) {
      kernel::WaitOrEnd(deviceChanged_, lock, [this] { return stream_ != nullptr; });
      continue;
    }
    auto closeAt = busyUntil_ + kSilenceBeforeClose;
    if (Clock::now() < closeAt) {
      kernel::WaitUntilOrEnd(deviceChanged_, lock, closeAt,
                             [this, was = busyUntil_] { return busyUntil_ != was || !stream_; });
      continue;
    }
    if (stream_->Busy()) {
      // Still playing past its length (a device that takes its samples late).
      busyUntil_ = Clock::now();
      continue;
    }
    closedStart_ = std::max(closedStart_, stream_->NewestSoundStarted());
    stream_.reset();
  }
}

void AudioOutput::MarkPlayed(uint64_t ticket) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    playedTicket_ = std::max(playedTicket_, ticket);
  }
  changed_.notify_all();
}

uint64_t AudioOutput::Play(std::shared_ptr<const WaveSound> sound) {
  std::lock_guard<std::mutex> opening(deviceMutex_);
  OpenLocked();
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    ticket = ++lastTicket_;
  }
  busyUntil_ = Clock::now() + std::chrono::milliseconds(sound->lengthMs);
  currentTicket_ = ticket;
  clockEnd_ = stream_ ? Clock::time_point{} : busyUntil_;
  if (stream_) {
    std::shared_ptr<const std::vector<uint8_t>> samples(sound, &sound->samples);
    stream_->QueueSamples(std::move(samples), [this, ticket] { MarkPlayed(ticket); });
  }
  deviceChanged_.notify_all();
  changed_.notify_all();
  return ticket;
}

void AudioOutput::Stop() {
  std::lock_guard<std::mutex> opening(deviceMutex_);
  if (stream_) stream_->Clear();
  clockEnd_ = {};
  busyUntil_ = std::min(busyUntil_, Clock::now());
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    ++lastTicket_;
  }
  deviceChanged_.notify_all();
  changed_.notify_all();
}

bool AudioOutput::Playing() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  if (!stream_) return Clock::now() < clockEnd_;
  return stream_->Busy();
}

Clock::time_point AudioOutput::LastSoundStarted() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return stream_ ? std::max(closedStart_, stream_->NewestSoundStarted()) : closedStart_;
}

void AudioOutput::WaitUntilPlayed(uint64_t ticket, uint32_t lengthMs, Clock::time_point start) {
  auto soonest = start + std::chrono::milliseconds(lengthMs);
  bool device;
  {
    std::lock_guard<std::mutex> opening(deviceMutex_);
    device = stream_ != nullptr;
  }
  {
    std::unique_lock<std::mutex> lock(stateMutex_);
    auto replaced = [&] { return lastTicket_ != ticket; };
    // A device may take its samples faster than it plays them (SDL's dummy
    // and disk drivers do, as may a backend's), so the length is also kept
    // on the clock.
    // The process's end ends the calling thread in these waits.
    if (kernel::WaitUntilOrEnd(changed_, lock, soonest, replaced)) return;
    // A stalled device is given up on after the margin.
    if (device)
      kernel::WaitUntilOrEnd(changed_, lock, soonest + kStallMargin,
                             [&] { return replaced() || playedTicket_ >= ticket; });
  }
  // Over: nothing of it plays on, on the clock or on a stalled device.
  std::lock_guard<std::mutex> opening(deviceMutex_);
  if (currentTicket_ != ticket) return;
  clockEnd_ = {};
  if (stream_) stream_->Clear();
}

}  // namespace standin::winmm
