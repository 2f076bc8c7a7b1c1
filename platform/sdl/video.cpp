#include "sdl/video.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "sdl/native_windows.h"
#include "user32/message_queue.h"

namespace standin::sdl {
namespace {

enum class Video { kUntried, kReady, kNone };
std::atomic<Video> g_video{Video::kUntried};

// Why SDL's video did not start.
std::string g_failure;

// The display connection's descriptor, learnt from the first window.
int g_connection = -1;

// What SDL tells of `native`'s window system; false unless it is X11.
bool X11Info(SDL_Window* native, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return native && SDL_GetWindowWMInfo(native, info) && info->subsystem == SDL_SYSWM_X11;
}

void LearnConnection(SDL_Window* native) {
  if (g_connection >= 0) return;
  SDL_SysWMinfo info;
  if (!X11Info(native, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.info.x11.display) g_connection = ConnectionNumber(info.info.x11.display);
#endif
}

bool IsHeadlessName(const char* name) {
  return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

}  // namespace

bool VideoReady() {
  Video state = g_video.load();
  if (state != Video::kUntried) return state == Video::kReady;
  if (!user32::OnSdlThread()) return false;
  // Ctrl+C and kill end the program as they would any other.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Exclusive full screen stays when another window takes the keyboard.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A click that activates a window is also a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Window surfaces in the video driver's own framebuffer (X11: shared
  // memory images). Otherwise SDL's first window surface opens a hidden
  // OpenGL window to choose, which on Mesa loads LLVM: 115 MB more resident
  // and tens of milliseconds before the first window shows (bench/latency.sh).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!ready) g_failure = SDL_GetError();
  g_video = ready ? Video::kReady : Video::kNone;
  return ready;
}

bool DisplayUsable(std::string* cause) {
  if (!VideoReady()) {
    *cause = g_failure.empty() ? "no video driver" : g_failure;
    return false;
  }
  // SDL falls back on a headless driver when no display answers; one is
  // used only when asked for by name.
  if (!IsHeadlessName(SDL_GetCurrentVideoDriver()) ||
      IsHeadlessName(std::getenv("SDL_VIDEODRIVER")))
    return true;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    *cause = "DISPLAY is not set";
  else
    *cause = std::string("no X server answers at ") + display;
  return false;
}

bool VideoStarted() { return g_video.load() == Video::kReady; }

bool HeadlessDriver() {
  if (VideoStarted()) return IsHeadlessName(SDL_GetCurrentVideoDriver());
  if (g_video.load() == Video::kNone) return true;
  return IsHeadlessName(std::getenv("SDL_VIDEODRIVER"));
}

SDL_Window* CreateNativeWindow(HWND hwnd, const std::string& title, const RECT& rect, DWORD style) {
  if (!VideoReady()) return nullptr;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  int width = std::max<int>(rect.right - rect.left, 1);
  int height = std::max<int>(rect.bottom - rect.top, 1);
  SDL_Window* native = SDL_CreateWindow(title.c_str(), rect.left, rect.top, width, height, flags);
  if (native) {
    RememberNativeWindow(native, hwnd);
    LearnConnection(native);
  }
  return native;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool g_badWindow = false;
int NoteBadWindow(Display*, XErrorEvent*) {
  g_badWindow = true;
  return 0;
}

// The window that root's _NET_SUPPORTING_WM_CHECK names, or 0.
Window SupportingWindow(Display* display, Window of, Atom check) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}

}  // namespace
#endif

bool OnX11(SDL_Window* native) {
  SDL_SysWMinfo info;
  return X11Info(native, &info);
}

bool WindowManagerRunning(SDL_Window* native) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(native, &info)) return false;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Window wm = SupportingWindow(display, DefaultRootWindow(display), check);
  if (!wm) return false;
  // A window manager's own window names itself; the property of one that
  // has ended may still name a window that is gone.
  XSync(display, False);
  g_badWindow = false;
  auto previous = XSetErrorHandler(NoteBadWindow);
  Window self = SupportingWindow(display, wm, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !g_badWindow && self == wm;
#else
  (void)native;
  return false;
#endif
}

bool RequestFullScreen(SDL_Window* native, bool on) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(native, &info)) return false;
  Display* display = info.info.x11.display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  e.xclient.data.l[3] = 1;  // asked for by the application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &e);
  XFlush(display);
  return true;
#else
  (void)native;
  (void)on;
  return false;
#endif
}

int EventConnection() { return VideoStarted() ? g_connection : -1; }

bool EventsWaiting() {
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void DestroyNativeWindow(SDL_Window* native) {
  ForgetNativeWindow(native);
  SDL_DestroyWindow(native);
}

void ShowNativeWindow(SDL_Window* native, bool show, bool activate) {
  if (!show) {
    SDL_HideWindow(native);
    return;
  }
  if (!(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(native);
  if (activate) {
    SDL_RaiseWindow(native);
    // Without a window manager nobody else gives the window the keyboard.
    SDL_SetWindowInputFocus(native);
    NoteActiveNativeWindow(native);
  }
}

void SetNativeTitle(SDL_Window* native, const std::string& title) {
  SDL_SetWindowTitle(native, title.c_str());
}

void SetNativeIcon(SDL_Window* native, SDL_Surface* icon) { SDL_SetWindowIcon(native, icon); }

void MoveNativeWindow(SDL_Window* native, const RECT& rect) {
  SDL_SetWindowPosition(native, rect.left, rect.top);
  SDL_SetWindowSize(native, std::max<int>(rect.right - rect.left, 1),
                    std::max<int>(rect.bottom - rect.top, 1));
}

void PresentSurface(SDL_Window* native, SDL_Surface* picture) {
  SDL_Surface* screen = SDL_GetWindowSurface(native);
  if (!screen || !picture) return;
  if (screen->w == picture->w && screen->h == picture->h)
    SDL_BlitSurface(picture, nullptr, screen, nullptr);
  else
    SDL_BlitScaled(picture, nullptr, screen, nullptr);
  SDL_UpdateWindowSurface(native);
}

}  // namespace standin::sdl
