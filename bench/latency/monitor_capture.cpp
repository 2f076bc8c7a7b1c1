// Records what the sound server plays: the monitor of its default sink,
// through the PulseAudio protocol (PulseAudio itself, or PipeWire's
// pipewire-pulse), for bench/latency.sh.
//
//   quorbel_monitor_capture OUT.f32
//
// Writes the samples, mono 32-bit float at the sink's own rate, into OUT.f32,
// and into OUT.f32.points, each time samples arrive, the number of frames
// read before and when the next frame left the sink, on the monotonic clock
// (ns; CLOCK_MONOTONIC, the clock of std::chrono::steady_clock), as the
// server's word for the stream's latency tells: for a monitor it is the
// sink's own latency, negative, since the sink hands its samples to its
// monitor before they play. These estimates vary and jump; the reader takes
// the median of those around a frame (bench/tools/sound_sync.py). Once ended
// by SIGINT or SIGTERM it prints one JSON object: "rate", "frames",
// "anchors": "latency". "ready" is printed on the standard error once the
// stream records.
#include <pulse/pulseaudio.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

pa_mainloop* g_loop;
FILE* g_out;
uint64_t g_frames;
uint32_t g_rate;
// When frame `frame` left the sink, as each arrival of samples tells.
struct Estimate {
  double frame;
  double ns;
};
std::vector<Estimate> g_estimates;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void OnRead(pa_stream* stream, size_t, void*) {
  const void* data;
  size_t bytes;
  while (pa_stream_readable_size(stream) > 0) {
    if (pa_stream_peek(stream, &data, &bytes) < 0) return;
    if (bytes == 0) break;
    const size_t frames = bytes / sizeof(float);
    if (data) {
      std::fwrite(data, sizeof(float), frames, g_out);
    } else {
      // A hole in the stream: as much silence.
      std::vector<float> silence(frames);
      std::fwrite(silence.data(), sizeof(float), frames, g_out);
    }
    g_frames += frames;
    pa_stream_drop(stream);
  }
  const int64_t now = NowNs();
  pa_usec_t usec;
  int negative = 0;
  if (g_rate == 0 || pa_stream_get_latency(stream, &usec, &negative) != 0) return;
  const int64_t latency = static_cast<int64_t>(usec) * 1000 * (negative ? -1 : 1);
  // The next frame to be read, g_frames, left the sink `latency` ago.
  g_estimates.push_back({static_cast<double>(g_frames), static_cast<double>(now - latency)});
}

void OnState(pa_stream* stream, void*) {
  if (pa_stream_get_state(stream) == PA_STREAM_READY) {
    g_rate = pa_stream_get_sample_spec(stream)->rate;
    std::fprintf(stderr, "ready\n");
  } else if (pa_stream_get_state(stream) == PA_STREAM_FAILED) {
    std::fprintf(stderr, "the recording failed: %s\n",
                 pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
    pa_mainloop_quit(g_loop, 1);
  }
}

void OnContext(pa_context* context, void*) {
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
    std::fprintf(stderr, "no sound server: %s\n", pa_strerror(pa_context_errno(context)));
    pa_mainloop_quit(g_loop, 1);
    return;
  }
  if (state != PA_CONTEXT_READY) return;
  // The rate is the source's own (PA_STREAM_FIX_RATE): no resampler, with
  // delays of its own, stands between the sink and the samples.
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 1};
  pa_stream* stream = pa_stream_new(context, "quorbel monitor capture", &spec, nullptr);
  pa_stream_set_state_callback(stream, OnState, nullptr);
  pa_stream_set_read_callback(stream, OnRead, nullptr);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = 256 * sizeof(float);  // samples arrive every few milliseconds
  const auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_FIX_RATE | PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
      PA_STREAM_AUTO_TIMING_UPDATE);
  if (pa_stream_connect_record(stream, "@DEFAULT_MONITOR@", &attr, flags) < 0) {
    std::fprintf(stderr, "no monitor to record: %s\n", pa_strerror(pa_context_errno(context)));
    pa_mainloop_quit(g_loop, 1);
  }
}

void OnSignal(pa_mainloop_api*, pa_signal_event*, int, void*) { pa_mainloop_quit(g_loop, 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !(g_out = std::fopen(argv[1], "wb"))) {
    std::fprintf(stderr, "usage: quorbel_monitor_capture OUT.f32\n");
    return 2;
  }
  g_loop = pa_mainloop_new();
  pa_mainloop_api* api = pa_mainloop_get_api(g_loop);
  pa_signal_init(api);
  pa_signal_new(SIGINT, OnSignal, nullptr);
  pa_signal_new(SIGTERM, OnSignal, nullptr);
  pa_context* context = pa_context_new(api, "quorbel monitor capture");
  pa_context_set_state_callback(context, OnContext, nullptr);
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    std::fprintf(stderr, "no sound server: %s\n", pa_strerror(pa_context_errno(context)));
    return 1;
  }
  int result = 1;
  pa_mainloop_run(g_loop, &result);
  std::fclose(g_out);
  if (result != 0 || g_estimates.size() < 10) return 1;
  if (FILE* points = std::fopen((std::string(argv[1]) + ".points").c_str(), "w")) {
    for (const Estimate& e : g_estimates) std::fprintf(points, "%.0f %.0f\n", e.frame, e.ns);
    std::fclose(points);
  }
  std::printf("{\"rate\": %u, \"frames\": %llu, \"anchors\": \"latency\"}\n", g_rate,
              static_cast<unsigned long long>(g_frames));
  return 0;
}
