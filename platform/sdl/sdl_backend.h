// The backend on SDL2 for a desktop: SDL's video and events, Xlib beside
// SDL's X11 driver for what SDL does not give (sleeping on the display
// connection, full screen without waiting), SDL2_ttf with fontconfig for
// text, SDL's audio device.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace standin::sdl {

class SdlBackend final : public backend::Backend {
 public:
  bool Start() override;
  bool Started() const override;
  std::string StartFailure() const override;
  bool ClosedForFailure() const override { return closedForFailure_.load(); }
  std::optional<backend::DisplayMode> DesktopMode() override;

  backend::NativeWindow CreateWindow(const backend::WindowSpec& spec) override;
  void DestroyWindow(backend::NativeWindow window) override;
  void ShowWindow(backend::NativeWindow window, bool show, bool activate) override;
  void MoveWindow(backend::NativeWindow window, int x, int y, int width, int height) override;
  void SetTitle(backend::NativeWindow window, const std::string& utf8) override;
  void SetIcon(backend::NativeWindow window, const backend::PixelView& icon) override;
  void SetBorderless(backend::NativeWindow window, bool borderless) override;
  void SetTopmost(backend::NativeWindow window, bool topmost) override;
  void EnterFullScreen(backend::NativeWindow window, const backend::DisplayMode& mode) override;
  void LeaveFullScreen(backend::NativeWindow window) override;
  bool ShowsWindowed() const override;
  void EnterWindowed(backend::NativeWindow window, const backend::DisplayMode& mode) override;

  bool PrepareFrame(backend::NativeWindow window) override;
  void PutPixels(backend::NativeWindow window, const backend::PixelView& pixels) override;
  void FillFrame(backend::NativeWindow window, uint32_t rgb) override;
  void Present(backend::NativeWindow window) override;

  void WaitEvents(int timeoutMs) override;
  void Wake() override;
  void TakeEvents(std::vector<backend::Event>* out) override;

  backend::Face* OpenFace(const std::string& family, int points) override;
  backend::FaceMetrics Metrics(backend::Face* face) override;
  int TextWidth(backend::Face* face, const std::string& utf8) override;
  backend::Image RenderText(backend::Face* face, const std::string& utf8, uint32_t rgb) override;

  void SetTextAreas(backend::NativeWindow window,
                    const std::vector<backend::TextArea>& areas) override;

  bool SetClipboardText(const std::string& utf8) override;
  std::optional<std::string> ClipboardText() override;

  std::unique_ptr<backend::AudioStream> OpenAudio(const backend::AudioFormat& want,
                                                  bool exact) override;

 private:
  enum class Video { kUntried, kReady, kNone };
  std::atomic<Video> video_{Video::kUntried};
  std::string failure_;  // why Start failed; written before video_ says so
  // The display connection's descriptor (X11), learnt from the first window;
  // -1 without one.
  int connection_ = -1;
  // That connection's Xlib display (X11), learnt with it; null without one.
  void* x11Display_ = nullptr;
  // Whether the windows are on Wayland (the connection_ then Wayland's),
  // learnt from the first window.
  bool wayland_ = false;
  // Whether SDL's Wayland video takes an input method's text through the
  // compositor (text-input-v3), learnt with wayland_.
  bool textInputV3_ = false;
  // The windows on Wayland (UI thread only).
  std::vector<backend::NativeWindow> waylandWindows_;
  // Windows on Wayland the program destroyed, hidden and kept (DestroyWindow).
  std::vector<SDL_Window*> parked_;
  // The windows asked for full screen, on Wayland or of an X window
  // manager, and when (UI thread only): one not made full screen by the
  // deadline is closed, with a word on standard error.
  std::map<backend::NativeWindow, std::chrono::steady_clock::time_point> fullScreenAsked_;
  // Set when one was closed so (ClosedForFailure).
  std::atomic<bool> closedForFailure_{false};
  // Readable after each Wake, until the wait that it ended drains it; made
  // by Start while other threads may already wake.
  std::atomic<int> wakeFd_{-1};
  // The window that last took the keyboard, for key events SDL gives no
  // window.
  std::atomic<backend::NativeWindow> active_{0};
  // The output (SDL's display) the program's windows were last seen on,
  // -1 before any was: the desktop's mode is that output's, and full
  // screen takes it for a window not yet seen on one.
  std::atomic<int> output_{-1};
  // The windows the window manager or the compositor has placed (UI
  // thread only): until then SDL's idea of a window's output is its
  // position as asked for, which neither has to follow (on Wayland none
  // does).
  std::set<backend::NativeWindow> placed_;

  // The output full screen takes for `window`: the one it is on, else the
  // one the program's windows were last seen on. UI thread.
  int OutputFor(backend::NativeWindow window);
  // Notes the output a shown window is on after an event of its.
  void NoteOutput(const SDL_WindowEvent& e);

  // The screen's pixels for each of the program's (X11, where the desktop
  // says Xft.dpi 192: 2); 1 elsewhere, SDL's Wayland video working in
  // logical pixels itself. Every size and place crossing the interface is
  // the program's; SDL's X11 video gets them times this.
  int scale_ = 1;
  int ToNative(int v) const { return v * scale_; }
  int FromNative(int v) const;

  // Whether the right Alt key is AltGr (the third level's shift) on the
  // keyboard's layout.
  bool RightAltIsAltGr() const;
  // Wayland: a window's decorations (libdecor's subsurfaces) drawn anew
  // after a configure reach the screen with the window's next picture
  // only; a window is presented again (as exposed) after one. Full-screen requests not granted in
  // time become closes.
  void ExposeAfterConfigure(const std::vector<SDL_Event>& events, std::vector<backend::Event>* out);
  void CheckFullScreen(std::vector<backend::Event>* out);
  // Whether `native` covers its output, full screen as the compositor or
  // the window manager says.
  bool ShownFullScreen(SDL_Window* native) const;
};

}  // namespace standin::sdl
