// Sound through Web Audio: each queued sound becomes an AudioBuffer played by
// an AudioBufferSourceNode on the browser's main thread, into the page's
// output node. The samples are handed over as 32-bit floats, one channel
// after the other, at the stream's own rate (Web Audio resamples).
#include <emscripten.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "web/web_backend.h"

extern "C" {
// library_web.js, carried out on the browser's main thread without waiting.
void standin_web_audio_play(int stream, int ticket, float* samples, int frames, int channels,
                            int rate, double asked);
void standin_web_audio_stop(int stream);
}

namespace standin::web {
namespace {

class WebAudioStream;

// The open streams by id: the main thread's callbacks find them here, and
// a callback for a stream already closed finds nothing.
std::mutex registryMutex;
std::map<int, WebAudioStream*>& Registry() {
  static auto* streams = new std::map<int, WebAudioStream*>;
  return *streams;
}
int nextStream = 1;

float SampleAt(const uint8_t* p, backend::AudioFormat::Sample kind) {
  switch (kind) {
    case backend::AudioFormat::Sample::kU8:
      return (float(*p) - 128.0f) / 128.0f;
    case backend::AudioFormat::Sample::kS16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return float(v) / 32768.0f;
    }
    case backend::AudioFormat::Sample::kS32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return float(double(v) / 2147483648.0);
    }
    case backend::AudioFormat::Sample::kF32: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
  return 0;
}

int SampleBytes(backend::AudioFormat::Sample kind) {
  return kind == backend::AudioFormat::Sample::kU8    ? 1
         : kind == backend::AudioFormat::Sample::kS16 ? 2
                                                      : 4;
}

class WebAudioStream final : public backend::AudioStream {
 public:
  explicit WebAudioStream(const backend::AudioFormat& format) : format_(format) {
    std::lock_guard<std::mutex> guard(registryMutex);
    id_ = nextStream++;
    Registry()[id_] = this;
  }
  ~WebAudioStream() override {
    {
      std::lock_guard<std::mutex> guard(registryMutex);
      Registry().erase(id_);
    }
    standin_web_audio_stop(id_);
  }

  backend::AudioFormat Format() const override { return format_; }

  void QueueSamples(std::shared_ptr<const std::vector<uint8_t>> samples,
                    std::function<void()> finished) override {
    const double asked = emscripten_get_now();
    const int channels = std::max(1, format_.channels);
    const int step = SampleBytes(format_.sample);
    const size_t bytes = samples ? samples->size() : 0;
    // At least one frame: Web Audio has no empty buffers.
    const int frames = std::max<int>(1, int(bytes / size_t(step * channels)));
    auto* planar = static_cast<float*>(std::calloc(size_t(frames) * channels, sizeof(float)));
    if (!planar) return;
    for (int f = 0; f < frames && size_t(f + 1) * step * channels <= bytes; ++f)
      for (int c = 0; c < channels; ++c)
        planar[size_t(c) * frames + f] =
            SampleAt(samples->data() + (size_t(f) * channels + c) * step, format_.sample);
    int ticket;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ticket = ++ticket_;
      pending_ = true;
      finished_ = std::move(finished);
    }
    // The main thread takes the buffer and frees it.
    standin_web_audio_play(id_, ticket, planar, frames, channels, format_.frequency, asked);
  }

  void Clear() override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ++ticket_;
      pending_ = false;
      finished_ = nullptr;
    }
    standin_web_audio_stop(id_);
  }

  bool Busy() override {
    std::lock_guard<std::mutex> guard(mutex_);
    return pending_;
  }

  std::chrono::steady_clock::time_point NewestSoundStarted() const override {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(started_.load()));
  }

  // The main thread's news of playing `ticket`.
  void Started(int ticket) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (ticket == ticket_) started_ = std::chrono::steady_clock::now().time_since_epoch().count();
  }
  void Ended(int ticket) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (ticket != ticket_ || !pending_) return;
    pending_ = false;
    std::function<void()> finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished();
  }

 private:
  const backend::AudioFormat format_;
  int id_ = 0;
  std::mutex mutex_;
  int ticket_ = 0;
  bool pending_ = false;
  std::function<void()> finished_;
  std::atomic<std::chrono::steady_clock::rep> started_{0};
};

template <typename F>
void WithStream(int stream, F&& f) {
  std::lock_guard<std::mutex> guard(registryMutex);
  auto found = Registry().find(stream);
  if (found != Registry().end()) f(*found->second);
}

}  // namespace

std::unique_ptr<backend::AudioStream> WebBackend::OpenAudio(const backend::AudioFormat& want,
                                                            bool) {
  // Web Audio plays any rate and sample kind once converted to floats: the
  // stream always takes exactly what was asked for.
  if (want.frequency < 3000 || want.frequency > 384000 || want.channels < 1 || want.channels > 8)
    return nullptr;
  return std::make_unique<WebAudioStream>(want);
}

}  // namespace standin::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void standin_web_audio_started(int stream, int ticket) {
  standin::web::WithStream(stream, [&](auto& s) { s.Started(ticket); });
}
EMSCRIPTEN_KEEPALIVE void standin_web_audio_ended(int stream, int ticket) {
  standin::web::WithStream(stream, [&](auto& s) { s.Ended(ticket); });
}
}
