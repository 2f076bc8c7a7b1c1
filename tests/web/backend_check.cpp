// The browser backend on its own, driven by tests/web/backend.mjs in
// headless Chromium: a full-screen window of known pixels (8 bits with a
// palette, then 16 bits), keys reported as they arrive until Escape, a sound
// queued and its end awaited, a face measured. It prints what it saw, and
// exits with 3, which the driver expects.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "backend/backend.h"

using namespace standin::backend;

int main() {
  Backend& b = TheBackend();
  if (!b.Start()) return 10;
  std::optional<DisplayMode> mode = b.DesktopMode();
  if (!mode) return 11;
  std::printf("mode %d %d %d\n", mode->width, mode->height, mode->bitsPerPixel);

  WindowSpec spec;
  spec.title = "Check";
  spec.width = mode->width;
  spec.height = mode->height;
  spec.decorated = false;
  NativeWindow full = b.CreateWindow(spec);
  b.EnterFullScreen(full, *mode);
  if (!b.PrepareFrame(full)) return 12;

  // Index (x + 2y) mod 256, colour i -> (i, 255 - i, 7i mod 256).
  std::vector<uint8_t> indexed(size_t(mode->width) * mode->height);
  for (int y = 0; y < mode->height; ++y)
    for (int x = 0; x < mode->width; ++x) indexed[size_t(y) * mode->width + x] = uint8_t(x + 2 * y);
  uint32_t palette[256];
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i << 16 | (255 - i) << 8 | ((7 * i) & 255);
  PixelView view;
  view.pixels = indexed.data();
  view.width = mode->width;
  view.height = mode->height;
  view.pitch = mode->width;
  view.bitsPerPixel = 8;
  view.palette = palette;
  b.PutPixels(full, view);
  b.Present(full);
  std::printf("presented indexed\n");
  std::fflush(stdout);

  // Keys until Escape is released; the first Enter switches the picture to
  // 16-bit pixels at half the size (scaled up): (x, y) -> r = x mod 32,
  // g = y mod 64, b = (x + y) mod 32.
  bool done = false;
  while (!done) {
    b.WaitEvents(-1);
    std::vector<Event> events;
    b.TakeEvents(&events);
    for (const Event& e : events) {
      if (e.kind != EventKind::kKey) continue;
      std::printf("key %u %s %s\n", e.vk, e.down ? "down" : "up", e.text.c_str());
      if (e.vk == 0x0D && e.down) {
        const int w = mode->width / 2, h = mode->height / 2;
        std::vector<uint16_t> pixels(size_t(w) * h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = uint16_t((x % 32) << 11 | (y % 64) << 5 | ((x + y) % 32));
        PixelView v16;
        v16.pixels = pixels.data();
        v16.width = w;
        v16.height = h;
        v16.pitch = w * 2;
        v16.bitsPerPixel = 16;
        v16.redMask = 0xF800;
        v16.greenMask = 0x07E0;
        v16.blueMask = 0x001F;
        b.PutPixels(full, v16);
        b.Present(full);
        std::printf("presented 16-bit\n");
      }
      if (e.vk == 0x1B && !e.down) done = true;
    }
    std::fflush(stdout);
  }

  std::unique_ptr<AudioStream> stream =
      b.OpenAudio(AudioFormat{22050, 1, AudioFormat::Sample::kS16, 256}, true);
  if (!stream) return 13;
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  auto samples = std::make_shared<std::vector<uint8_t>>(2205 * 2);
  for (size_t i = 0; i < 2205; ++i) {
    int16_t v = i < 50 ? int16_t(20000 - 400 * int(i)) : 0;  // a click, then silence
    (*samples)[2 * i] = uint8_t(v);
    (*samples)[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
  }
  stream->QueueSamples(samples, [&] {
    std::lock_guard<std::mutex> guard(m);
    finished = true;
    cv.notify_all();
  });
  {
    std::unique_lock<std::mutex> guard(m);
    if (!cv.wait_for(guard, std::chrono::seconds(5), [&] { return finished; })) return 14;
  }
  std::printf("sound finished busy=%d started=%d\n", int(stream->Busy()),
              int(stream->NewestSoundStarted().time_since_epoch().count() != 0));

  Face* face = b.OpenFace("MS Sans Serif", 8);
  if (!face) return 15;
  FaceMetrics metrics = b.Metrics(face);
  Image text = b.RenderText(face, "Hello", 0x000000);
  int covered = 0;
  for (uint32_t p : text.argb) covered += (p >> 24) != 0;
  std::printf("face %d %d width %d image %dx%d covered %d\n", metrics.averageCharWidth,
              metrics.height, b.TextWidth(face, "Hello"), text.width, text.height, covered);
  std::fflush(stdout);
  return 3;
}
