// Sound through Web Audio, played by an AudioWorklet processor of ours
// (library_web.js) on the browser's audio thread, into the page's output
// node. The program's threads hand each request to it through the module's
// own (shared) memory, not through the browser's main thread: a page whose
// main thread is busy, or a machine that starves it, still has each sound
// start within a render quantum of its request, as a device would.
//
// A request carries the moment it was made (emscripten_get_now, the
// program's clock) and its samples as 32-bit floats, one channel after the
// other, at the stream's own rate (the processor resamples when it differs
// from the context's). Requests the processor takes up together (its thread
// ran late) are laid out on the audio clock as the program made them: each
// sounds for as long as it would have sounded before the next one replaced
// it, then the next one replaces it; none starts in the past (see the
// processor for the rule). A stop is a request too, and keeps its place.
//
// The processor's news (a sound started, a sound played to its end) comes
// back through the browser's main thread; a sound whose end does not come
// (no processor, a context that does not run) ends on the clock.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "web/web_backend.h"

extern "C" {
// library_web.js, carried out on the browser's main thread without waiting:
// starts the processor that reads `requests` (a Requests block).
void standin_web_audio_open(void* requests);
// For the measurements, without waiting: one moment on the calling
// thread's clock (emscripten_get_now, which each worker sets apart) and on
// the browser's absolute one (timeOrigin + now, taken in this thread).
void standin_web_program_clock(double programNow, double absoluteNow);
double standin_web_absolute_now();
// For whoever watches the page: a sound was asked for (heard or not: a
// context that does not run plays nothing). Without waiting.
void standin_web_audio_asked();
// The audio context's rate, asked of the browser's main thread (0 without
// a context).
int standin_web_audio_rate();
}

namespace standin::web {
namespace {

using Clock = std::chrono::steady_clock;

// How long past its length a sound whose end is not reported is held to be
// playing.
constexpr auto kEndMargin = std::chrono::milliseconds(250);

// The block the processor reads, laid out as library_web.js's processor
// reads it (32-bit words; `asked` a 64-bit float at a multiple of 8 bytes).
// Written under `lock` by the program; the processor only tries the lock
// and, when it gets it, takes every request (copying their samples) and
// sets `count` to 0. Its thread never waits for ours.
struct Request {
  int32_t kind;  // kPlay or kStop
  int32_t stream;
  int32_t ticket;
  int32_t samples;  // float*, planar
  int32_t frames;
  int32_t channels;
  int32_t rate;
  int32_t unused;
  double asked;  // emscripten_get_now when the program made the request
};
static_assert(sizeof(Request) == 40, "the processor's layout");
constexpr int32_t kPlay = 1, kStop = 2;
// More than the processor ever finds waiting while it runs (a dozen sounds
// a second); when it does not run, the oldest requests make way.
constexpr int kRequests = 32;
struct alignas(8) Requests {
  std::atomic<int32_t> lock;  // 1 while held
  int32_t count;
  int32_t unused[2];
  Request request[kRequests];
};
static_assert(offsetof(Requests, request) == 16, "the processor's layout");

// The processor's side for the whole process: one block, never freed (the
// processor may read it until the page ends the runtime), and the sample
// buffers handed over, freed once the processor has taken them.
class Device {
 public:
  static Device& Instance() {
    static auto* device = new Device;
    return *device;
  }

  void Push(int32_t kind, int32_t stream, int32_t ticket, float* samples, int frames, int channels,
            int rate, double asked) {
    {
      int32_t free = 0;
      // Held by the processor for a copy at most (microseconds).
      while (!block_->lock.compare_exchange_weak(free, 1, std::memory_order_acquire)) {
        free = 0;
        std::this_thread::yield();
      }
      if (block_->count == kRequests) {
        // The processor does not run (a context that waits for a gesture,
        // or a hidden page): the oldest request makes way.
        std::memmove(&block_->request[0], &block_->request[1],
                     sizeof(Request) * size_t(kRequests - 1));
        --block_->count;
      }
      Request& r = block_->request[block_->count++];
      r.kind = kind;
      r.stream = stream;
      r.ticket = ticket;
      r.samples = int32_t(reinterpret_cast<intptr_t>(samples));
      r.frames = frames;
      r.channels = channels;
      r.rate = rate;
      r.unused = 0;
      r.asked = asked;
      if (samples) handed_.push_back(samples);
      // Buffers of requests no longer in the block have been copied by the
      // processor, or made way.
      auto inBlock = [&](float* p) {
        for (int i = 0; i < block_->count; ++i)
          if (block_->request[i].samples == int32_t(reinterpret_cast<intptr_t>(p))) return true;
        return false;
      };
      auto done = std::stable_partition(handed_.begin(), handed_.end(), inBlock);
      for (auto it = done; it != handed_.end(); ++it) std::free(*it);
      handed_.erase(done, handed_.end());
      block_->lock.store(0, std::memory_order_release);
    }
    Open();
  }

  // Starts the processor (once): at the backend's start, so that the first
  // sound does not wait for the processor's module to load.
  void Open() {
    std::call_once(opened_, [this] { standin_web_audio_open(block_); });
  }

 private:
  Device() : block_(static_cast<Requests*>(std::calloc(1, sizeof(Requests)))) {}

  Requests* block_;
  std::vector<float*> handed_;  // under block_->lock
  std::once_flag opened_;
};

class WebAudioStream;

// The open streams by id: the main thread's news finds them here, and news
// for a stream already closed finds nothing.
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
    Device::Instance().Push(kStop, id_, 0, nullptr, 0, 0, 0, emscripten_get_now());
  }

  backend::AudioFormat Format() const override { return format_; }

  void QueueSamples(std::shared_ptr<const std::vector<uint8_t>> samples,
                    std::function<void()> finished) override {
    const double asked = emscripten_get_now();
    const int channels = std::max(1, format_.channels);
    const int step = SampleBytes(format_.sample);
    const size_t bytes = samples ? samples->size() : 0;
    // At least one frame: a request always has a sound to start.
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
      endBy_ = Clock::now() +
               std::chrono::microseconds(int64_t(frames) * 1000000 / format_.frequency) +
               kEndMargin;
    }
    Device::Instance().Push(kPlay, id_, ticket, planar, frames, channels, format_.frequency, asked);
    standin_web_audio_asked();
    // The clock the requests are asked on, once from each thread that asks.
    thread_local bool clockTold = false;
    if (!clockTold) {
      clockTold = true;
      standin_web_program_clock(emscripten_get_now(), standin_web_absolute_now());
    }
  }

  void Clear() override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ++ticket_;
      pending_ = false;
      finished_ = nullptr;
    }
    Device::Instance().Push(kStop, id_, 0, nullptr, 0, 0, 0, emscripten_get_now());
  }

  bool Busy() override {
    std::function<void()> finished;
    bool busy;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // No word of its end (a context that does not run): over on the clock.
      if (pending_ && Clock::now() >= endBy_) {
        pending_ = false;
        finished = std::move(finished_);
        finished_ = nullptr;
      }
      busy = pending_;
      if (finished) finished();
    }
    return busy;
  }

  Clock::time_point NewestSoundStarted() const override {
    return Clock::time_point(Clock::duration(started_.load()));
  }

  // The main thread's news of `ticket`.
  void Started(int ticket) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (ticket == ticket_) started_ = Clock::now().time_since_epoch().count();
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
  Clock::time_point endBy_;
  std::function<void()> finished_;
  std::atomic<Clock::rep> started_{0};
};

template <typename F>
void WithStream(int stream, F&& f) {
  std::lock_guard<std::mutex> guard(registryMutex);
  auto found = Registry().find(stream);
  if (found != Registry().end()) f(*found->second);
}

}  // namespace

void StartAudio() { Device::Instance().Open(); }

std::unique_ptr<backend::AudioStream> WebBackend::OpenAudio(const backend::AudioFormat& want,
                                                            bool exact) {
  if (want.frequency < 3000 || want.frequency > 384000 || want.channels < 1 || want.channels > 8)
    return nullptr;
  // Any rate and sample kind plays once converted to floats. Unless the
  // caller must have its own, the stream takes the context's rate, which
  // the processor then plays without resampling.
  backend::AudioFormat format = want;
  if (!exact) {
    const int rate = standin_web_audio_rate();
    if (rate >= 3000 && rate <= 384000) format.frequency = rate;
  }
  return std::make_unique<WebAudioStream>(format);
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
