// Latency probes of the stand-in, run by bench/latency.sh on an X server:
//
//   present  a blit onto the primary surface until the X screen shows it.
//            The display is opened as the program opens it (exclusive full
//            screen, a flip chain); a 16 x 16 marker of a new colour is
//            blitted, with pauses between blits as when a text is typed, and
//            the screen's pixel under it is read back through a connection
//            of its own (XGetImage) until it has the colour.
//            With --screen=DISPLAY the pixel is read from that X server's
//            screen instead of $DISPLAY's: where a Wayland compositor's
//            output is (its x11 backend's window), the program on the
//            compositor (SDL's Wayland driver or its XWayland): the marker
//            is then seen once it is in the compositor's frame.
//   present-window  the same with exclusive mode in a window (run with
//            --window=WIDTHxHEIGHT), the window made twice that size, so
//            that each frame is enlarged 2 x before it is shown.
//   sound    PlaySoundA(SND_ASYNC) of TWSND.wav until its first samples are
//            handed to the audio device (the audio output's callback
//            timestamps them for measurements): the first sound, which opens
//            the device, then 60 more, 150 to 249 ms apart (more than any
//            sound takes to come out, a stalled server aside). The requests'
//            times (monotonic clock, ns) are printed too, for finding each
//            sound in a recording of the sound server's output.
//   sleep    Sleep(n): how much longer than n it takes, for the program's
//            pauses of 80 to 129 ms and for short ones.
//
// Each prints one JSON object of milliseconds on the standard output.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <ddraw.h>
#include <mmsystem.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "winmm/audio_output.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PrintSamples(const char* name, std::vector<double> ms, int missed) {
  std::sort(ms.begin(), ms.end());
  std::printf("{\"probe\": \"%s\", \"missed\": %d, \"ms\": [", name, missed);
  for (size_t i = 0; i < ms.size(); ++i) std::printf("%s%.3f", i ? ", " : "", ms[i]);
  std::printf("]}\n");
  std::fflush(stdout);
}

void PrintRequests(const std::vector<Clock::time_point>& requests) {
  std::printf("{\"probe\": \"requests\", \"ns\": [");
  for (size_t i = 0; i < requests.size(); ++i)
    std::printf("%s%lld", i ? ", " : "",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           requests[i].time_since_epoch())
                                           .count()));
  std::printf("]}\n");
  std::fflush(stdout);
}

// --- present ----------------------------------------------------------------

HWND g_window;
constexpr int kBlits = 200;
constexpr int kMarkerX = 100, kMarkerY = 100, kMarkerSize = 16;
constexpr char kProbeTitle[] = "Quorbel probe";
// present-window: each of the mode's pixels is a block of this many.
int g_scale = 1;
// The X server whose screen is read (--screen=), or empty for $DISPLAY's.
std::string g_screen;

// The X window named `name` at or below `top`, or 0.
Window FindNamed(Display* x, Window top, const char* name) {
  char* found = nullptr;
  if (XFetchName(x, top, &found) && found) {
    const bool same = std::strcmp(found, name) == 0;
    XFree(found);
    if (same) return top;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window named = 0;
  if (XQueryTree(x, top, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !named; ++i) named = FindNamed(x, children[i], name);
    if (children) XFree(children);
  }
  return named;
}

// Makes the probe's window `scale` times the mode's size, as a person
// dragging its frame would; where the marker then shows on the screen, or
// false when the window did not take that size.
bool EnlargeWindow(Display* x, int scale, int* markerX, int* markerY) {
  Window window = FindNamed(x, DefaultRootWindow(x), kProbeTitle);
  if (!window) return false;
  XWindowAttributes before;
  XGetWindowAttributes(x, window, &before);
  const int width = before.width * scale, height = before.height * scale;
  XResizeWindow(x, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(x, False);
  for (int i = 0; i < 300; ++i) {
    XWindowAttributes now;
    XGetWindowAttributes(x, window, &now);
    if (now.width == width && now.height == height) {
      Window child;
      int ox = 0, oy = 0;
      XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &ox, &oy, &child);
      *markerX = ox + scale * (kMarkerX + kMarkerSize / 2);
      *markerY = oy + scale * (kMarkerY + kMarkerSize / 2);
      Sleep(300);  // presented at the new size
      return true;
    }
    Sleep(10);
  }
  return false;
}

uint32_t ScreenPixel(Display* x, int px, int py) {
  XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  uint32_t v = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return v;
}

DWORD WINAPI PresentProbe(LPVOID) {
  std::vector<double> samples;
  int missed = 0;
  Display* x = XOpenDisplay(g_screen.empty() ? nullptr : g_screen.c_str());
  IDirectDraw* directDraw = nullptr;
  IDirectDrawSurface *primary = nullptr, *back = nullptr, *marker = nullptr;
  DirectDrawCreate(nullptr, &directDraw, nullptr);
  if (x && directDraw &&
      directDraw->SetCooperativeLevel(g_window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    directDraw->CreateSurface(&desc, &primary, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    if (primary) primary->GetAttachedSurface(&caps, &back);
    DDSURFACEDESC m{};
    m.dwSize = sizeof m;
    m.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    m.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    m.dwWidth = m.dwHeight = kMarkerSize;
    directDraw->CreateSurface(&m, &marker, nullptr);
  }
  int markerX = kMarkerX + kMarkerSize / 2, markerY = kMarkerY + kMarkerSize / 2;
  if (primary && marker) {
    // Until the full-screen window shows the (black) primary surface.
    Sleep(500);
    if (g_scale > 1 && !EnlargeWindow(x, g_scale, &markerX, &markerY)) {
      std::fprintf(stderr, "quorbel_latency_probes: the window did not take %d times its size\n",
                   g_scale);
      marker->Release();
      marker = nullptr;
    }
  }
  if (primary && marker) {
    std::mt19937 random(5);
    uint32_t colour = 0;
    for (int i = 0; i < kBlits; ++i) {
      colour = (colour + 0x3F1D2B + (random() & 0xFFFF)) & 0xFFFFFF;
      DDSURFACEDESC d{};
      d.dwSize = sizeof d;
      if (marker->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) break;
      for (int row = 0; row < kMarkerSize; ++row)
        for (int col = 0; col < kMarkerSize; ++col)
          std::memcpy(static_cast<uint8_t*>(d.lpSurface) + row * d.lPitch + col * 4, &colour, 4);
      marker->Unlock(nullptr);
      // The gaps of a typed text, 20 to 60 ms.
      Sleep(20 + random() % 41);
      const auto start = Clock::now();
      primary->BltFast(kMarkerX, kMarkerY, marker, nullptr, DDBLTFAST_WAIT);
      bool seen = false;
      while (Clock::now() - start < std::chrono::milliseconds(500)) {
        if (ScreenPixel(x, markerX, markerY) == colour) {
          seen = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      if (seen)
        samples.push_back(Ms(Clock::now() - start));
      else
        ++missed;
    }
  } else {
    missed = kBlits;
  }
  PrintSamples(g_scale > 1 ? "present-window" : "present", samples, missed);
  if (marker) marker->Release();
  if (primary) primary->Release();
  if (directDraw) directDraw->Release();
  if (x) XCloseDisplay(x);
  PostMessageA(g_window, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

int Present(HINSTANCE instance) {
  WNDCLASSEXA c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = WindowProc;
  c.hInstance = instance;
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  c.lpszClassName = "QuorbelProbe";
  RegisterClassExA(&c);
  g_window = CreateWindowExA(0, "QuorbelProbe", kProbeTitle, WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                             nullptr, nullptr, instance, nullptr);
  if (!g_window) return 1;
  ShowWindow(g_window, SW_SHOWDEFAULT);
  UpdateWindow(g_window);
  HANDLE thread = CreateThread(nullptr, 0, PresentProbe, nullptr, 0, nullptr);
  if (!thread) return 1;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

// --- sound ------------------------------------------------------------------

int Sound() {
  auto& output = standin::winmm::AudioOutput::Instance();
  std::vector<double> samples;
  std::vector<Clock::time_point> requests;
  int missed = 0;
  std::mt19937 random(9);
  // Until the first samples of the sound asked for at `start` went out.
  auto heard = [&output](Clock::time_point start) -> double {
    while (Clock::now() - start < std::chrono::seconds(3)) {
      if (output.LastSoundStarted() >= start) return Ms(output.LastSoundStarted() - start);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return -1;
  };
  // The first sound opens the device: it is reported on its own.
  auto start = Clock::now();
  requests.push_back(start);
  PlaySoundA("TWSND.wav", nullptr, SND_FILENAME | SND_ASYNC);
  const double first = heard(start);
  Sleep(300);
  for (int i = 0; i < 60; ++i) {
    Sleep(150 + random() % 100);
    start = Clock::now();
    requests.push_back(start);
    PlaySoundA("TWSND.wav", nullptr, SND_FILENAME | SND_ASYNC);
    const double ms = heard(start);
    if (ms >= 0)
      samples.push_back(ms);
    else
      ++missed;
  }
  // Until the last one has come out of a sound server.
  Sleep(300);
  PrintSamples("sound", samples, missed);
  std::printf("{\"probe\": \"first_sound\", \"missed\": %d, \"ms\": [%.3f]}\n", first < 0,
              first < 0 ? 0 : first);
  PrintRequests(requests);
  return 0;
}

// --- sleep ------------------------------------------------------------------

int Pauses() {
  std::vector<double> overshoot;
  std::mt19937 random(3);
  auto measure = [&](DWORD n) {
    const auto start = Clock::now();
    Sleep(n);
    overshoot.push_back(Ms(Clock::now() - start) - n);
  };
  for (int i = 0; i < 100; ++i) measure(80 + random() % 50);
  for (DWORD n : {1u, 2u, 5u, 10u, 16u})
    for (int i = 0; i < 40; ++i) measure(n);
  PrintSamples("sleep", overshoot, 0);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  std::string mode = commandLine ? commandLine : "";
  constexpr char kScreen[] = " --screen=";
  if (size_t at = mode.find(kScreen); at != std::string::npos) {
    g_screen = mode.substr(at + sizeof kScreen - 1);
    mode.erase(at);
  }
  if (mode == "present") return Present(instance);
  if (mode == "present-window") {
    g_scale = 2;
    return Present(instance);
  }
  if (mode == "sound") return Sound();
  if (mode == "sleep") return Pauses();
  std::fprintf(stderr, "usage: quorbel_latency_probes present|present-window|sound|sleep\n");
  return 2;
}
