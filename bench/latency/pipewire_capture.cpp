// Records what PipeWire plays: the monitor of its default sink, for
// bench/latency.sh.
//
//   quorbel_pipewire_capture OUT.f32
//
// Writes the samples, mono 32-bit float at the graph's rate, into OUT.f32,
// and into OUT.f32.points one line for each buffer: the number of frames
// before it and the monotonic time (ns; CLOCK_MONOTONIC, the clock of
// std::chrono::steady_clock) of the graph cycle that carried it, which is
// when the sink took those samples: its first frame left the server then, the
// others one frame's time apart. Once ended by SIGINT or SIGTERM it prints one
// JSON object: "rate", "frames", "anchors": "cycles" (the points are exact),
// and the graph's quantum seen ("quantum_frames", the largest buffer).
// "ready" is printed on the standard error once the stream records.
#include <pipewire/pipewire.h>
#include <signal.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Capture {
  pw_main_loop* loop = nullptr;
  pw_stream* stream = nullptr;
  FILE* out = nullptr;
  FILE* points = nullptr;
  unsigned long long frames = 0;
  unsigned rate = 48000;
  unsigned quantum = 0;
  bool ready = false;
};

void OnProcess(void* data) {
  auto* c = static_cast<Capture*>(data);
  pw_buffer* b = pw_stream_dequeue_buffer(c->stream);
  if (!b) return;
  spa_buffer* buffer = b->buffer;
  if (buffer->datas[0].data && buffer->datas[0].chunk) {
    const uint32_t offset = std::min(buffer->datas[0].chunk->offset, buffer->datas[0].maxsize);
    const uint32_t size = std::min(buffer->datas[0].chunk->size, buffer->datas[0].maxsize - offset);
    const unsigned frames = size / sizeof(float);
    pw_time time{};
    pw_stream_get_time_n(c->stream, &time, sizeof time);
    std::fprintf(c->points, "%llu %lld\n", c->frames, static_cast<long long>(time.now));
    std::fwrite(static_cast<char*>(buffer->datas[0].data) + offset, sizeof(float), frames, c->out);
    c->frames += frames;
    c->quantum = std::max(c->quantum, frames);
  }
  pw_stream_queue_buffer(c->stream, b);
}

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto* c = static_cast<Capture*>(data);
  if (state == PW_STREAM_STATE_STREAMING && !c->ready) {
    c->ready = true;
    std::fprintf(stderr, "ready\n");
  } else if (state == PW_STREAM_STATE_ERROR) {
    std::fprintf(stderr, "the recording failed: %s\n", error ? error : "");
    pw_main_loop_quit(c->loop);
  }
}

void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* c = static_cast<Capture*>(data);
  if (!param || id != SPA_PARAM_Format) return;
  spa_audio_info_raw info{};
  if (spa_format_audio_raw_parse(param, &info) >= 0 && info.rate) c->rate = info.rate;
}

const pw_stream_events kEvents = [] {
  pw_stream_events e{};
  e.version = PW_VERSION_STREAM_EVENTS;
  e.state_changed = OnStateChanged;
  e.param_changed = OnParamChanged;
  e.process = OnProcess;
  return e;
}();

void OnSignal(void* data, int) { pw_main_loop_quit(static_cast<Capture*>(data)->loop); }

}  // namespace

int main(int argc, char** argv) {
  Capture c;
  if (argc != 2 || !(c.out = std::fopen(argv[1], "wb")) ||
      !(c.points = std::fopen((std::string(argv[1]) + ".points").c_str(), "w"))) {
    std::fprintf(stderr, "usage: quorbel_pipewire_capture OUT.f32\n");
    return 2;
  }
  pw_init(&argc, &argv);
  c.loop = pw_main_loop_new(nullptr);
  pw_loop_add_signal(pw_main_loop_get_loop(c.loop), SIGINT, OnSignal, &c);
  pw_loop_add_signal(pw_main_loop_get_loop(c.loop), SIGTERM, OnSignal, &c);
  pw_properties* props =
      pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                        PW_KEY_MEDIA_ROLE, "Music", PW_KEY_STREAM_CAPTURE_SINK, "true", nullptr);
  c.stream = pw_stream_new_simple(pw_main_loop_get_loop(c.loop), "quorbel monitor capture", props,
                                  &kEvents, &c);
  uint8_t pod[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(pod, sizeof pod);
  // The graph's rate: no resampler, with delays of its own, between the sink
  // and the samples.
  spa_audio_info_raw format{};
  format.format = SPA_AUDIO_FORMAT_F32;
  format.channels = 1;
  const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
  if (!c.stream ||
      pw_stream_connect(c.stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                     PW_STREAM_FLAG_MAP_BUFFERS |
                                                     PW_STREAM_FLAG_RT_PROCESS),
                        params, 1) < 0) {
    std::fprintf(stderr, "no PipeWire to record from\n");
    return 1;
  }
  pw_main_loop_run(c.loop);
  pw_stream_destroy(c.stream);
  pw_main_loop_destroy(c.loop);
  std::fclose(c.out);
  std::fclose(c.points);
  std::printf(
      "{\"rate\": %u, \"frames\": %llu, \"anchors\": \"cycles\", \"quantum_frames\": %u}\n",
      c.rate, c.frames, c.quantum);
  pw_deinit();
  return c.frames ? 0 : 1;
}
