// The backend for the browser: windows drawn by the backend itself onto the
// page's one canvas (the "screen"), presented by the browser's main thread
// at its own frame rate, events from html5.h callbacks on the browser's main
// thread queued for the UI thread, Web Audio for sound, an OffscreenCanvas
// for text, the document's paste for the clipboard.
//
// Threads. The program runs in workers (WinMain off the browser's main
// thread); every browser API is called on the browser's main thread, which
// never waits for the program: it only takes the frame that is ready, if
// any, and pushes events into a queue.
#pragma once

#include <SDL_surface.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace standin::web {

// audio.cpp: starts the page's sound processor, which then waits for requests.
void StartAudio();

class WebBackend final : public backend::Backend {
 public:
  static WebBackend& Instance();

  bool Start() override;
  bool Started() const override;
  std::string StartFailure() const override;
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
  bool ShowsWindowed() const override { return false; }
  // The page is the screen: the window covers it, as in full screen.
  void EnterWindowed(backend::NativeWindow window, const backend::DisplayMode& mode) override {
    EnterFullScreen(window, mode);
  }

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

  bool SetClipboardText(const std::string& utf8) override;
  std::optional<std::string> ClipboardText() override;

  std::unique_ptr<backend::AudioStream> OpenAudio(const backend::AudioFormat& want,
                                                  bool exact) override;

  void SetTextAreas(backend::NativeWindow window,
                    const std::vector<backend::TextArea>& areas) override;

  void Describe(backend::NativeWindow window, const backend::AccessibleWindow& what) override;
  void ScreenPieces(const std::vector<backend::ScreenPiece>& pieces, bool visible) override;
  void ScreenFlipped() override;

  // --- the browser's main thread ---
  // Input as the page saw it: mouse positions in screen pixels, keys and
  // text without a window (the UI thread gives them theirs).
  void PushInput(const backend::Event& event);
  // A key held back until the paste it asked for has been seen.
  void HoldForPaste(const backend::Event& event);
  void Pasted(std::string utf8);
  void LeftFullScreen();
  void EscapeHeld(bool held) { escapeHeld_ = held; }
  // What the page's editable element was given: text, or a key.
  void TextArrived(std::string utf8);
  void KeyTyped(unsigned vk, bool extended);
  // Assistive technology pressed, or focused, control `control` of `window`.
  void AccessiblyAsked(backend::NativeWindow window, int control, bool press);
  // The newest composed screen, RGBA, or null when none is new since the
  // last call. The pixels stay the caller's until its next call.
  // `presented`: when the stand-in asked for the Present that made it, on
  // emscripten_get_now's clock (for the measurements).
  const uint8_t* TakeFrame(int* width, int* height, double* presented);

 private:
  struct Window {
    backend::NativeWindow id = 0;
    std::string title;
    int x = 0, y = 0;           // outer corner, screen coordinates
    int width = 1, height = 1;  // inside
    bool decorated = true;
    bool shown = false;
    bool topmost = false;
    bool fullScreen = false;
    // Bytes R, G, B, 255 (the canvas's order), width x height: a window
    // that is the whole screen is then composed by a plain copy.
    std::vector<uint32_t> frame;
    int frameWidth = 0, frameHeight = 0;
    std::vector<uint32_t> shownFrame;  // what was last presented
    // The whole frame written since the last present: it may then become
    // the shown one without a copy, and the shown one the next to write.
    bool frameWritten = false;
    // The colour the whole frame, and the shown one, was last filled with
    // (0x00RRGGBB): filled again alike, nothing changed.
    std::optional<uint32_t> frameFill, shownFill;
  };

  WebBackend() = default;
  friend struct FrameReader;  // the test library's look at what a window shows
  Window* Find(backend::NativeWindow window);
  // The inside's corner in screen coordinates.
  int InsideLeft(const Window& w) const;
  int InsideTop(const Window& w) const;
  int OuterWidth(const Window& w) const;
  int OuterHeight(const Window& w) const;
  void Raise(Window* w);
  void GiveFocus(Window* w);
  void Queue(const backend::Event& event);  // UI thread: an event of its own
  void ListenForInput();                    // the page's input callbacks
  void Compose();
  void DrawDecoration(SDL_Surface* screen, const Window& w);
  // Tells the page where the text areas are on the screen, when that changed.
  void SendTextAreas();
  // Turns raw input into the events of the windows it is for.
  void Route(const backend::Event& raw, std::vector<backend::Event>* out);
  Window* WindowAt(int x, int y);

  std::atomic<bool> started_{false};
  std::once_flag startOnce_;
  bool startResult_ = false;
  std::once_flag modeOnce_;
  backend::DisplayMode mode_{};
  bool keyboardLock_ = false;
  std::atomic<bool> escapeHeld_{false};  // the browser's main thread

  // UI thread only.
  std::map<backend::NativeWindow, Window> windows_;
  std::vector<backend::NativeWindow> order_;  // bottom to top
  backend::NativeWindow nextId_ = 1;
  backend::NativeWindow focus_ = 0;
  backend::NativeWindow pointerOwner_ = 0;  // the window a button press went to
  bool dragging_ = false;
  int dragX_ = 0, dragY_ = 0;
  backend::Face* captionFace_ = nullptr;
  std::vector<backend::Event> own_;  // events the UI thread made itself
  // Each window's text areas, and what the page was last told (screen
  // pixels: x, y, width, height, focused).
  std::map<backend::NativeWindow, std::vector<backend::TextArea>> textAreas_;
  std::vector<int> sentTextAreas_;
  bool dirty_ = false;     // windows changed since the last composition
  bool composed_ = false;  // a screen was composed since the start

  // Input from the browser's main thread.
  std::mutex inputMutex_;
  std::condition_variable inputArrived_;
  std::vector<backend::Event> input_;
  std::optional<backend::Event> heldForPaste_;
  bool woken_ = false;

  std::mutex clipboardMutex_;
  std::optional<std::string> clipboard_;

  // Screens, RGBA: the UI thread composes into back_, publishes it as ready_,
  // the main thread takes ready_ as shown_. Only the swaps take frameMutex_.
  std::vector<uint8_t> back_, ready_, shown_;
  int readyWidth_ = 0, readyHeight_ = 0, shownWidth_ = 0, shownHeight_ = 0;
  bool fresh_ = false;
  double presentAsked_ = 0, readyAsked_ = 0, shownAsked_ = 0;
  std::mutex frameMutex_;
};

}  // namespace standin::web
