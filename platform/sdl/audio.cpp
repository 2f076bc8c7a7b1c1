// SDL's audio device as the backend's audio stream: SDL asks for each buffer
// on its audio thread, and gets the sounds asked for laid out on its clock
// (sdl/sound_schedule.h), then silence.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

#include "sdl/sdl_backend.h"
#include "sdl/sound_schedule.h"

namespace standin::sdl {
namespace {

using Clock = std::chrono::steady_clock;

// SDL's own order puts its pulseaudio driver first, which on a PipeWire
// desktop goes through pipewire-pulse and its larger buffers (some 27 ms
// from a request to the sink against 7 ms with the pipewire driver). Unless
// the user names a driver (SDL_AUDIODRIVER), PipeWire is tried first, then
// SDL's own order.
constexpr char kDriverOrder[] = "pipewire,pulseaudio,alsa,sndio,dsp";

SDL_AudioFormat SdlFormatOf(backend::AudioFormat::Sample sample) {
  switch (sample) {
    case backend::AudioFormat::Sample::kU8:
      return AUDIO_U8;
    case backend::AudioFormat::Sample::kS16:
      return AUDIO_S16SYS;
    case backend::AudioFormat::Sample::kS32:
      return AUDIO_S32SYS;
    case backend::AudioFormat::Sample::kF32:
      return AUDIO_F32SYS;
  }
  return AUDIO_S16SYS;
}

// SDL may pick a format of its own; it is played as the nearest the stream
// knows, which SDL then converts.
backend::AudioFormat::Sample SampleOf(SDL_AudioFormat format) {
  if (SDL_AUDIO_ISFLOAT(format)) return backend::AudioFormat::Sample::kF32;
  switch (SDL_AUDIO_BITSIZE(format)) {
    case 8:
      return backend::AudioFormat::Sample::kU8;
    case 32:
      return backend::AudioFormat::Sample::kS32;
    default:
      return backend::AudioFormat::Sample::kS16;
  }
}

class SdlAudioStream final : public backend::AudioStream {
 public:
  // Opens the device; false (and nothing open) when there is none.
  bool Open(const backend::AudioFormat& want, bool exact) {
    SDL_AudioSpec asked{};
    asked.freq = want.frequency;
    asked.format = SdlFormatOf(want.sample);
    asked.channels = static_cast<Uint8>(want.channels);
    asked.samples = static_cast<Uint16>(want.bufferFrames);
    asked.callback = &SdlAudioStream::Callback;
    asked.userdata = this;
    SDL_AudioSpec got{};
    int changes = exact ? 0
                        : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                              SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &asked, &got, changes);
    if (!device_) return false;
    if (exact) got = asked;
    // A format SDL gave that the stream has no name for is asked for again
    // in the nearest it has, SDL converting.
    if (got.format != SdlFormatOf(SampleOf(got.format))) {
      SDL_CloseAudioDevice(device_);
      asked.freq = got.freq;
      asked.channels = got.channels;
      asked.format = SdlFormatOf(SampleOf(got.format));
      device_ = SDL_OpenAudioDevice(nullptr, 0, &asked, nullptr, 0);
      if (!device_) return false;
      got = asked;
    }
    format_.frequency = got.freq;
    format_.channels = got.channels;
    format_.sample = SampleOf(got.format);
    format_.bufferFrames = got.samples;
    // With no changes allowed SDL says nothing of the silence: unsigned
    // 8-bit samples are silent at their middle.
    silence_ = got.format == AUDIO_U8 ? 0x80 : 0;
    schedule_.emplace(static_cast<size_t>(SDL_AUDIO_BITSIZE(got.format) / 8) * got.channels,
                      got.freq);
    return true;
  }

  ~SdlAudioStream() override {
    if (device_) SDL_CloseAudioDevice(device_);
  }

  backend::AudioFormat Format() const override { return format_; }

  void QueueSamples(std::shared_ptr<const std::vector<uint8_t>> samples,
                    std::function<void()> finished) override {
    const Clock::time_point asked = Clock::now();
    SDL_LockAudioDevice(device_);
    schedule_->Add(std::move(samples), std::move(finished), asked);
    SDL_UnlockAudioDevice(device_);
    // A device opens paused, and starts with the sound in place: its first
    // buffer is the sound's beginning.
    if (paused_) {
      SDL_PauseAudioDevice(device_, 0);
      paused_ = false;
    }
  }

  void Clear() override {
    SDL_LockAudioDevice(device_);
    schedule_->Clear();
    SDL_UnlockAudioDevice(device_);
  }

  bool Busy() override {
    SDL_LockAudioDevice(device_);
    bool busy = schedule_->Busy();
    SDL_UnlockAudioDevice(device_);
    return busy;
  }

  Clock::time_point NewestSoundStarted() const override {
    return Clock::time_point(Clock::duration(lastStart_.load()));
  }

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudioStream*>(self)->Fill(stream, static_cast<size_t>(length));
  }

  // On SDL's audio thread, with the device locked.
  void Fill(Uint8* stream, size_t length) {
    schedule_->Fill(stream, length, silence_, Clock::now());
    lastStart_ = schedule_->NewestStarted().time_since_epoch().count();
  }

  SDL_AudioDeviceID device_ = 0;
  backend::AudioFormat format_;
  Uint8 silence_ = 0;
  bool paused_ = true;                     // opened, and nothing queued since
  std::optional<SoundSchedule> schedule_;  // under the device's lock
  std::atomic<Clock::rep> lastStart_{0};
};

}  // namespace

std::unique_ptr<backend::AudioStream> SdlBackend::OpenAudio(const backend::AudioFormat& want,
                                                            bool exact) {
  static const bool ready = [] {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDriverOrder, SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }();
  if (!ready) return nullptr;
  auto stream = std::make_unique<SdlAudioStream>();
  if (!stream->Open(want, exact)) return nullptr;
  return stream;
}

}  // namespace standin::sdl
