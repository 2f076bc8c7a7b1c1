// SDL2's video: one SDL window for each of the stand-in's native windows,
// full screen, presenting pixels, and the clipboard.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#endif
#include <sys/eventfd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "present/pixel_surface.h"
#include "sdl/input_locale.h"
#include "sdl/sdl_backend.h"
#include "sdl/wayland.h"

namespace standin::sdl {
namespace {

// What SDL tells of `native`'s window system; false unless it is X11.
bool X11Info(SDL_Window* native, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return native && SDL_GetWindowWMInfo(native, info) && info->subsystem == SDL_SYSWM_X11;
}

bool IsHeadlessName(const char* name) {
  return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

// The only size a window has, as its smallest and largest.
void FixSize(SDL_Window* native, int width, int height) {
  SDL_SetWindowMaximumSize(native, width, height);
  SDL_SetWindowMinimumSize(native, width, height);
}

// Whether SDL's video runs on the driver of that name.
bool IsDriver(const char* name) {
  const char* current = SDL_GetCurrentVideoDriver();
  return current && std::strcmp(current, name) == 0;
}

int BitsPerPixelOf(Uint32 format) {
  // An X screen of depth 24 keeps its pixels in 32 bits: the platform says 32.
  int bytes = SDL_BYTESPERPIXEL(format);
  if (bytes >= 4) return 32;
  if (bytes == 3) return 24;
  if (bytes == 2) return 16;
  return 8;
}

SDL_Window* Native(backend::NativeWindow window) {
  return window ? SDL_GetWindowFromID(window) : nullptr;
}

#if defined(SDL_VIDEO_DRIVER_X11)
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
#endif

// Whether a window manager that follows the EWMH serves the screen of
// `native`: a full-screen request then places and sizes the window.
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

// Asks the window manager (EWMH) to make `native` cover the whole screen, or
// to give it back its place; returns at once, the change coming as events.
// False when the window is not on X11. SDL's own request waits for the
// change in steps of 10 ms.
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

// Whether the window manager says `native` is full screen (its
// _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN); false when not on X11.
bool X11StateFullScreen(SDL_Window* native) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(native, &info)) return false;
  Display* display = info.info.x11.display;
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, info.info.x11.window, state, 0, 64, False, XA_ATOM, &type,
                         &format, &count, &left, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, full) != atoms + count;
  }
  if (data) XFree(data);
  return found;
#else
  (void)native;
  return false;
#endif
}

// SDL's words when the display has not a single output: its own check
// after any driver's start, and its X11 driver's when RandR lists none (an
// XWayland whose compositor has no output).
bool NoOutputError(const std::string& error) {
  return error == "The video driver did not add any displays" || error == "No available displays";
}

// What the program is told of a compositor (or X server) that answers but
// shows nothing: its only monitor unplugged or switched off.
std::string NoOutputFailure() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // SDL takes the first driver that connects: X11 where DISPLAY is set.
  bool onWayland = driver ? std::strcmp(driver, "wayland") == 0 : !(display && *display);
  std::string where = onWayland ? std::string("the Wayland compositor at ") +
                                      (wayland && *wayland ? wayland : "wayland-0")
                                : std::string("the X server at ") + (display ? display : "");
  return where + " has no output (no monitor) to show the program on";
}

// Places and sizes the inside of `native` (X11) by a request to the window
// manager that is not waited for; SDL's own waits up to 100 ms for the new
// size.
bool RequestPlace(SDL_Window* native, int x, int y, int width, int height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(native, &info)) return false;
  Display* display = info.info.x11.display;
  XMoveResizeWindow(display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(display);
  return true;
#else
  (void)native;
  (void)x;
  (void)y;
  (void)width;
  (void)height;
  return false;
#endif
}

// The X screen's pixels for each logical one where the desktop tells X
// clients to scale themselves: Xft.dpi in the screen's resources, which
// GNOME's and KDE's settings set to 192 at a scale of 2. Its whole part, as
// GTK takes a window scale; 1 where none is set, or on another driver.
int X11ScaleOfDesktop() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!IsDriver("x11")) return 1;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  int scale = 1;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const double dpi = std::atof(value.addr);
        if (dpi >= 2 * 96 && dpi < 16 * 96) scale = static_cast<int>(dpi / 96);
      }
      XrmDestroyDatabase(db);
    }
  }
  XCloseDisplay(display);
  return scale;
#else
  return 1;
#endif
}

// A position for SDL_CreateWindow in the screen's pixels; SDL's "undefined"
// and "centred" stay as they are.
int NativePosition(int v, int scale) {
  return SDL_WINDOWPOS_ISUNDEFINED(v) || SDL_WINDOWPOS_ISCENTERED(v) ? v : v * scale;
}

}  // namespace

int SdlBackend::FromNative(int v) const {
  // Down, as a pointer's place inside a pixel is in that pixel.
  return v >= 0 ? v / scale_ : -((-v + scale_ - 1) / scale_);
}

bool SdlBackend::Start() {
  Video state = video_.load();
  if (state != Video::kUntried) return state == Video::kReady;
  // Ctrl+C and kill end the program as they would any other.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Exclusive full screen stays when another window takes the keyboard.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A click that activates a window is also a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  bool ready;
  {
    InputMethodLocale inputLocale;  // while SDL opens the X input method
    ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!ready) {
    failure_ = SDL_GetError();
    if (NoOutputError(failure_)) failure_ = NoOutputFailure();
    if (failure_.empty()) failure_ = "no video driver";
  } else if (IsHeadlessName(SDL_GetCurrentVideoDriver()) &&
             !IsHeadlessName(std::getenv("SDL_VIDEODRIVER"))) {
    // SDL falls back on a driver with no screen when no display answers;
    // one is used only when asked for by name.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool x11Named = display && *display, waylandNamed = wayland && *wayland;
    if (!x11Named && !waylandNamed)
      failure_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else if (!waylandNamed)
      failure_ = std::string("no X server answers at ") + display;
    else if (!x11Named)
      failure_ = std::string("no Wayland compositor answers at ") + wayland;
    else
      failure_ = std::string("no X server answers at ") + display +
                 ", and no Wayland compositor at " + wayland;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ready = false;
  }
  if (ready && !IsDriver("wayland")) {
    // Window surfaces in the video driver's own framebuffer (X11: shared
    // memory images; offscreen and dummy: memory). Otherwise SDL's first
    // window surface opens a hidden OpenGL window to choose, which on Mesa
    // loads LLVM: 115 MB more resident and tens of milliseconds before the
    // first window shows (bench/latency.sh). Read when the first window
    // surface is made. SDL's Wayland video has no framebuffer of its own:
    // its window surfaces are always textures, and with this hint it would
    // have none at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (ready && IsDriver("wayland")) {
    // There a window surface is a texture of the window's logical size that
    // SDL's renderer draws onto the output's pixels (twice as many at scale
    // 2): nearest-neighbour, so that each pixel is a crisp block, whatever
    // SDL_RENDER_SCALE_QUALITY a user's environment sets for games (linear
    // blurs it). Read when the texture is made.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
  }
  // SDL 2.26 fails its start itself there (above); an SDL that starts
  // without a display says so here.
  if (ready && SDL_GetNumVideoDisplays() < 1) {
    failure_ = NoOutputFailure();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ready = false;
  }
  if (ready) {
    scale_ = X11ScaleOfDesktop();
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
  video_ = ready ? Video::kReady : Video::kNone;
  return ready;
}

bool SdlBackend::Started() const { return video_.load() == Video::kReady; }

std::string SdlBackend::StartFailure() const {
  return video_.load() == Video::kNone ? failure_ : std::string();
}

std::optional<backend::DisplayMode> SdlBackend::DesktopMode() {
  // A driver with no screen behind it (SDL's "dummy" and "offscreen") has a
  // made-up desktop that is not the one to report.
  if (!Started() || IsHeadlessName(SDL_GetCurrentVideoDriver())) return std::nullopt;
  // With two outputs, the one the program's windows are on.
  int output = output_.load();
  if (output < 0 || output >= SDL_GetNumVideoDisplays()) output = 0;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(output, &desktop) != 0) return std::nullopt;
  // In logical pixels, as the program draws (an output at scale 2 shows
  // each twice as wide and high): SDL's Wayland video gives those itself.
  return backend::DisplayMode{desktop.w / scale_, desktop.h / scale_,
                              BitsPerPixelOf(desktop.format)};
}

int SdlBackend::OutputFor(backend::NativeWindow window) {
  const int count = SDL_GetNumVideoDisplays();
  SDL_Window* native = Native(window);
  // Without a window manager an X window is where the program put it.
  const bool known =
      placed_.count(window) || (native && !wayland_ && !WindowManagerRunning(native));
  if (native && known) {
    int own = SDL_GetWindowDisplayIndex(native);
    if (own >= 0 && own < count) return own;
  }
  // A window just shown (the main window, which asks for full screen at
  // once) is not placed yet: the compositor or window manager puts it
  // where it put the program's window before it, the dialog (where the
  // pointer or the keyboard is).
  int last = output_.load();
  return last >= 0 && last < count ? last : 0;
}

void SdlBackend::NoteOutput(const SDL_WindowEvent& e) {
  SDL_Window* native = SDL_GetWindowFromID(e.windowID);
  if (!native || !(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
      // Placed by the window manager, or by the compositor: SDL's Wayland
      // video moves a window to the corner of each output it enters.
      placed_.insert(e.windowID);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (!placed_.count(e.windowID)) return;
      break;
    default:
      return;
  }
  int own = SDL_GetWindowDisplayIndex(native);
  if (own >= 0) output_ = own;
}

backend::NativeWindow SdlBackend::CreateWindow(const backend::WindowSpec& spec) {
  if (!Started()) return 0;
  // Where the output has a scale (Wayland), the window's buffer in the
  // output's own pixels: the compositor then shows it as it is, and the
  // picture is enlarged once, by SDL's renderer (nearest-neighbour, Start)
  // or by the presenting rule where the window surface is in those pixels
  // too. Without it the compositor would enlarge it, blurred at 1.5. X11
  // has no scale: no change there.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!spec.decorated) flags |= SDL_WINDOW_BORDERLESS;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* native = SDL_CreateWindow(
      spec.title.c_str(), NativePosition(spec.x, scale_), NativePosition(spec.y, scale_),
      ToNative(std::max(spec.width, 1)), ToNative(std::max(spec.height, 1)), flags);
  if (!native) return 0;
  if (connection_ < 0) {
    SDL_SysWMinfo info;
    if (X11Info(native, &info)) {
#if defined(SDL_VIDEO_DRIVER_X11)
      if (info.info.x11.display) {
        connection_ = ConnectionNumber(info.info.x11.display);
        x11Display_ = info.info.x11.display;
      }
#endif
    } else if (wayland::IsWayland(native)) {
      connection_ = wayland::ConnectionOf(native);
      wayland_ = true;
      textInputV3_ = wayland::OffersTextInputV3(native);
    }
  }
  // A window of one size says so when shown (ShowWindow), as X11's size
  // hints do: tiling compositors (sway) float it instead of tiling it.
  if (wayland_) waylandWindows_.push_back(SDL_GetWindowID(native));
  return SDL_GetWindowID(native);
}

void SdlBackend::DestroyWindow(backend::NativeWindow window) {
  backend::NativeWindow expected = window;
  active_.compare_exchange_strong(expected, 0);
  waylandWindows_.erase(std::remove(waylandWindows_.begin(), waylandWindows_.end(), window),
                        waylandWindows_.end());
  fullScreenAsked_.erase(window);
  placed_.erase(window);
  SDL_Window* native = Native(window);
  if (!native) return;
  if (wayland_) {
    // libdecor (0.1) may still call back into a window's data after SDL
    // has given its frame up: a window with decorations drawn by libdecor
    // is hidden and kept, never destroyed, so that the data stays.
    SDL_HideWindow(native);
    parked_.push_back(native);
    return;
  }
  SDL_DestroyWindow(native);
}

void SdlBackend::ShowWindow(backend::NativeWindow window, bool show, bool activate) {
  SDL_Window* native = Native(window);
  if (!native) return;
  if (!show) {
    SDL_HideWindow(native);
    return;
  }
  if (!(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) {
    SDL_ShowWindow(native);
    // SDL's Wayland video gives a window's sizes to the compositor only
    // once it is shown (its role made), and then not without libdecor.
    if (wayland_ && !(SDL_GetWindowFlags(native) & SDL_WINDOW_RESIZABLE)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(native, &w, &h);
      FixSize(native, w, h);
    }
  }
  if (activate) {
    SDL_RaiseWindow(native);
    // Without a window manager nobody else gives the window the keyboard
    // (on X11; a Wayland compositor always gives it itself).
    if (!wayland_) SDL_SetWindowInputFocus(native);
    active_ = window;
  }
}

void SdlBackend::MoveWindow(backend::NativeWindow window, int x, int y, int width, int height) {
  SDL_Window* native = Native(window);
  if (!native) return;
  SDL_SetWindowPosition(native, ToNative(x), ToNative(y));
  if (wayland_ && !(SDL_GetWindowFlags(native) & SDL_WINDOW_RESIZABLE))
    FixSize(native, std::max(width, 1), std::max(height, 1));
  SDL_SetWindowSize(native, ToNative(std::max(width, 1)), ToNative(std::max(height, 1)));
}

void SdlBackend::SetTitle(backend::NativeWindow window, const std::string& utf8) {
  if (SDL_Window* native = Native(window)) SDL_SetWindowTitle(native, utf8.c_str());
}

void SdlBackend::SetIcon(backend::NativeWindow window, const backend::PixelView& icon) {
  SDL_Window* native = Native(window);
  if (!native) return;
  if (present::SurfacePtr surface = present::SurfaceOver(icon))
    SDL_SetWindowIcon(native, surface.get());
}

void SdlBackend::SetBorderless(backend::NativeWindow window, bool borderless) {
  if (SDL_Window* native = Native(window))
    SDL_SetWindowBordered(native, borderless ? SDL_FALSE : SDL_TRUE);
}

void SdlBackend::SetTopmost(backend::NativeWindow window, bool topmost) {
  if (SDL_Window* native = Native(window))
    SDL_SetWindowAlwaysOnTop(native, topmost ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::EnterFullScreen(backend::NativeWindow window, const backend::DisplayMode& mode) {
  SDL_Window* native = Native(window);
  if (!native) return;
  SDL_SetWindowBordered(native, SDL_FALSE);
  // On X11 a window manager makes the window cover the screen above
  // everything else when asked for full screen; the request is sent
  // without waiting for it to be done (SDL's own waits in steps of 10 ms).
  // Without one nobody would answer it: the window is placed and sized by
  // hand, which is all it takes then. Elsewhere SDL does both.
  // On Wayland only the compositor places and sizes a window: the request
  // is all there is, and the answer is checked later (CheckFullScreen). A
  // size asked for first would only get in its way: sway at a fractional
  // scale kept such a window at its old size, full screen in name only.
  // With two outputs, the one the window is on (the window manager's
  // choice too); its mode is the one asked for. At that output's corner,
  // SDL's Wayland video asks for full screen on it.
  SDL_SysWMinfo info;
  bool x11 = X11Info(native, &info);
  bool managed = x11 && WindowManagerRunning(native);
  const int output = OutputFor(window);
  output_ = output;
  if (!managed) {
    SDL_Rect bounds{0, 0, ToNative(mode.width), ToNative(mode.height)};
    SDL_GetDisplayBounds(output, &bounds);
    SDL_SetWindowPosition(native, bounds.x, bounds.y);
    if (!wayland_) SDL_SetWindowSize(native, ToNative(mode.width), ToNative(mode.height));
  }
  if (!(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(native);
  SDL_SetWindowAlwaysOnTop(native, SDL_TRUE);
  if (managed)
    RequestFullScreen(native, true);
  else if (!x11)
    SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Whoever places the window may refuse: its answer is looked at later
  // (CheckFullScreen).
  if (wayland_ || managed) fullScreenAsked_[window] = std::chrono::steady_clock::now();
  SDL_RaiseWindow(native);
  // Wayland has no such request: the compositor gives the keyboard.
  if (!wayland_) SDL_SetWindowInputFocus(native);
  active_ = window;
}

void SdlBackend::LeaveFullScreen(backend::NativeWindow window) {
  SDL_Window* native = Native(window);
  if (!native) return;
  fullScreenAsked_.erase(window);
  RequestFullScreen(native, false);
  SDL_SetWindowFullscreen(native, 0);
  SDL_SetWindowAlwaysOnTop(native, SDL_FALSE);
}

bool SdlBackend::ShownFullScreen(SDL_Window* native) const {
  SDL_Rect output{0, 0, 0, 0};
  int display = SDL_GetWindowDisplayIndex(native);
  if (display < 0 || SDL_GetDisplayBounds(display, &output) != 0) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  // SDL's Wayland video follows the compositor's answer in the window's
  // flags; on X11 the window manager's is in the window's state.
  bool full = wayland_ ? (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) != 0
                       : X11StateFullScreen(native);
  return full && w == output.w && h == output.h;
}

bool SdlBackend::ShowsWindowed() const { return true; }

void SdlBackend::EnterWindowed(backend::NativeWindow window, const backend::DisplayMode& mode) {
  SDL_Window* native = Native(window);
  if (!native) return;
  // Out of full screen first: the window manager then puts back the size
  // from before it, and the size asked for below comes after that.
  LeaveFullScreen(window);
  SDL_SetWindowBordered(native, SDL_TRUE);
  // The one size ShowWindow gave it on Wayland (FixSize) is no longer its
  // only one: SDL would hold the size asked for below, and every resize,
  // to it. SDL takes no "no largest size": one no output reaches.
  if (wayland_) {
    SDL_SetWindowMinimumSize(native, 1, 1);
    SDL_SetWindowMaximumSize(native, 16384, 16384);
  }
  SDL_SetWindowResizable(native, SDL_TRUE);
  const int width = ToNative(std::max(mode.width, 1)), height = ToNative(std::max(mode.height, 1));
  const int output = OutputFor(window);
  SDL_Rect bounds{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(output, &bounds) != 0) SDL_GetDisplayBounds(output, &bounds);
  const int x = bounds.x + std::max(0, (bounds.w - width) / 2);
  const int y = bounds.y + std::max(0, (bounds.h - height) / 2);
  // A Wayland compositor's answers to the window's showing (sway's size
  // for it as it floats it) come later and would undo the size asked for
  // below: they are taken in first.
  if (wayland_ && (SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) wayland::Settle(native);
  if (!RequestPlace(native, x, y, width, height)) {
    SDL_SetWindowSize(native, width, height);
    SDL_SetWindowPosition(native, x, y);
  }
  if (!(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(native);
  SDL_RaiseWindow(native);
  SDL_SetWindowInputFocus(native);
  active_ = window;
}

bool SdlBackend::PrepareFrame(backend::NativeWindow window) {
  SDL_Window* native = Native(window);
  // On Wayland a picture sent before the window is shown would map it
  // before it has its role and sizes (sway then tiles a dialog): it is
  // drawn once shown, its window event exposing it.
  if (wayland_ && native && !(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) return false;
  return native && SDL_GetWindowSurface(native);
}

void SdlBackend::PutPixels(backend::NativeWindow window, const backend::PixelView& pixels) {
  SDL_Window* native = Native(window);
  if (!native) return;
  // The window's size is in logical pixels, its surface's in logical
  // pixels too on SDL 2.26 (its renderer enlarges it) but may be in the
  // output's where an SDL gives the surface in those (an output of scale 2
  // or 1.5): the presenting rule then enlarges the picture itself.
  // On X11 at a desktop's scale the window is in the screen's pixels and
  // stands for so many times fewer logical ones.
  int logicalWidth = 0, logicalHeight = 0;
  SDL_GetWindowSize(native, &logicalWidth, &logicalHeight);
  present::PutPixels(pixels, SDL_GetWindowSurface(native), logicalWidth / scale_,
                     logicalHeight / scale_);
}

void SdlBackend::FillFrame(backend::NativeWindow window, uint32_t rgb) {
  SDL_Window* native = Native(window);
  SDL_Surface* frame = native ? SDL_GetWindowSurface(native) : nullptr;
  if (!frame) return;
  SDL_FillRect(frame, nullptr,
               SDL_MapRGB(frame->format, static_cast<Uint8>(rgb >> 16),
                          static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb)));
}

void SdlBackend::Present(backend::NativeWindow window) {
  if (SDL_Window* native = Native(window)) SDL_UpdateWindowSurface(native);
}

bool SdlBackend::SetClipboardText(const std::string& utf8) {
  return Started() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::optional<std::string> SdlBackend::ClipboardText() {
  if (!Started() || !SDL_HasClipboardText()) return std::nullopt;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text(utf8);
  SDL_free(utf8);
  return text;
}

}  // namespace standin::sdl
