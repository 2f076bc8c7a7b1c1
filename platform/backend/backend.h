// The platform services under the stand-in: one table of operations that a
// backend implements (platform/sdl/ for SDL2 on a desktop; one for the
// browser), as SDL's own video and audio drivers do. The stand-in's libraries
// (user32, gdi32, winmm, kernel32, ddraw) reach the machine through it only.
//
// A backend includes nothing of the libraries above it: it reports through
// the events it hands out and the callbacks it is given, and it keeps no
// window record but its own. Texts are UTF-8 at this interface; the
// stand-in converts them from and to the ANSI code page.
//
// Threads. One thread, the UI thread, is the one that called Start: windows,
// events, presenting and clipboard are used from it only. Wake, DesktopMode,
// text and audio may be used from any thread; the backend serialises them as
// it must. A backend may carry the work out on a thread of its own (the
// browser's main thread) while the caller waits, but no operation waits for
// the UI thread, so none can deadlock against it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin::backend {

// A backend's window: 0 is none. Ids are never reused within a process.
using NativeWindow = uint32_t;

// Pixels the caller owns, read during the call only.
struct PixelView {
  const void* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;          // bytes from one row to the next
  int bitsPerPixel = 32;  // 8, 16, 24 or 32
  // Where each channel lies in a pixel (16, 24 and 32 bits); an alpha mask of
  // 0 means opaque.
  uint32_t redMask = 0x00FF0000;
  uint32_t greenMask = 0x0000FF00;
  uint32_t blueMask = 0x000000FF;
  uint32_t alphaMask = 0;
  // 8 bits: the 256 colours as 0x00RRGGBB.
  const uint32_t* palette = nullptr;
};

// Pixels a backend hands back: 0xAARRGGBB, rows without gaps, straight
// (not premultiplied) alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // as the platform reports it: 8, 16, 24 or 32
};

struct WindowSpec {
  std::string title;  // UTF-8
  // The window's place and size on the screen, as the platform's window
  // rectangle has them.
  int x = 0, y = 0;
  int width = 1, height = 1;
  bool decorated = true;   // a title bar and frame by the window manager
  bool resizable = false;  // a frame the user may drag
};

enum class EventKind {
  kKey,          // a key pressed or released
  kText,         // text typed without a key of its own (an input method's)
  kComposition,  // what an input method is composing (text; empty: nothing), not yet typed
  kMouseButton,  // the left button pressed or released
  kMouseMove,
  kFocusGained,  // the window took the keyboard
  kExposed,      // the window's pixels need presenting again
  kMoved,        // the window is now at (x, y) on the screen
  kResized,      // the window is now x wide and y high
  kClose,        // the user asked to close the window (its close box)
  kPressed,      // assistive technology pressed control `control` of the window
  kFocusAsked,   // assistive technology moved the focus to control `control`
};

struct Event {
  EventKind kind = EventKind::kKey;
  // The window it is for. Keys and text: the window with the keyboard, 0
  // when the backend knows none.
  NativeWindow window = 0;
  // Keys: the platform's virtual-key code (0: a key it has none for, which
  // then comes with text), and the flags of the platform's key messages.
  unsigned vk = 0;
  bool down = false;  // keys and mouse buttons: pressed
  bool repeat = false;
  bool extended = false;
  bool alt = false;  // Alt held
  std::string text;  // UTF-8: what a key press or kText typed
  // Mouse: the position in the window's inside. kMoved, kResized: see above.
  int x = 0, y = 0;
  // kPressed, kFocusAsked: the control's id (its dialog item number).
  int control = 0;
};

// A box where text is typed, in its window's pixels.
struct TextArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool focused = false;  // has the keyboard focus
  // Its caret, in the window's pixels, while the box has the focus and the
  // caret is in view; caretHeight 0 without one.
  int caretX = 0, caretY = 0, caretHeight = 0;
};

// What a window shows, for assistive technology: the dialog's caption and
// its controls as the platform's accessibility proxies of the standard
// controls see them.
struct AccessibleControl {
  enum class Role { kStatic, kEdit, kButton, kOther };
  Role role = Role::kOther;
  int id = 0;
  std::string text;  // UTF-8
  // In the window's pixels.
  int x = 0, y = 0, width = 0, height = 0;
  bool focused = false;
  bool multiline = false;      // edit boxes
  bool defaultButton = false;  // buttons
  bool disabled = false;
  // Edit boxes: the selection, in characters of `text` (the caret at its end).
  int selectionStart = 0, selectionEnd = 0;
};

struct AccessibleWindow {
  std::string title;                        // UTF-8
  bool dialog = false;                      // a dialog box (its controls are what it says)
  std::vector<AccessibleControl> controls;  // in tab order
};

// A piece of a picture copied onto the screen (a glyph out of a font's
// sheet, say), in the screen's pixels.
struct ScreenPiece {
  uint32_t source = 0;  // which picture it came from, the same number for the same one
  int sourceX = 0, sourceY = 0, width = 0, height = 0;
  int x = 0, y = 0;  // where it went
};

struct AudioFormat {
  enum class Sample { kU8, kS16, kS32, kF32 };  // in the machine's byte order
  int frequency = 44100;
  int channels = 1;
  Sample sample = Sample::kS16;
  int bufferFrames = 256;  // the device takes this many frames at a time
};

// An open audio device. Silent until the first QueueSamples; closed when
// destroyed.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // What the device plays; samples are queued in this format.
  virtual AudioFormat Format() const = 0;
  // Drops whatever is queued and has not gone out yet, and queues `samples`:
  // the first of them go out with the device's next buffer. `finished` is
  // called once the last of them has gone out and the device has asked for
  // more, on any thread and possibly with the stream's own lock held (it
  // must not call the stream); it is not called when they are dropped.
  virtual void QueueSamples(std::shared_ptr<const std::vector<uint8_t>> samples,
                            std::function<void()> finished) = 0;
  // Drops whatever is queued and has not gone out yet.
  virtual void Clear() = 0;
  // Whether queued samples have yet to go out.
  virtual bool Busy() = 0;
  // When the first samples of the newest QueueSamples went out to the
  // device; the clock's epoch before any did.
  virtual std::chrono::steady_clock::time_point NewestSoundStarted() const = 0;
};

// A face opened at a size; the backend's own, valid until the process ends.
struct Face;

struct FaceMetrics {
  int averageCharWidth = 0;  // the dialog base unit: (width of a-z A-Z / 26 + 1) / 2
  int height = 0;            // line height in pixels
};

class Backend {
 public:
  virtual ~Backend() = default;

  // --- start ---
  // Starts the backend's video on the calling thread, which becomes the UI
  // thread; false when there is no display to show windows on (the
  // stand-in then makes no top-level window). Later calls return the first
  // call's answer.
  virtual bool Start() = 0;
  // Whether Start succeeded, without starting anything.
  virtual bool Started() const = 0;
  // Why Start failed, in words for the user ("DISPLAY is not set").
  virtual std::string StartFailure() const = 0;
  // Whether the backend closed a window of the program's because the
  // display would not show it (a full screen the compositor refused),
  // having said why: the process then ends with 1, not the program's 0.
  // Any thread.
  virtual bool ClosedForFailure() const { return false; }
  // The desktop's mode; nullopt when there is no real screen (not started,
  // or a driver with no screen behind it). Any thread.
  virtual std::optional<DisplayMode> DesktopMode() = 0;

  // --- windows (UI thread) ---
  // A new window, hidden; 0 when none can be made.
  virtual NativeWindow CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(NativeWindow window) = 0;
  // Shows or hides; with `activate` also raises it and gives it the keyboard.
  virtual void ShowWindow(NativeWindow window, bool show, bool activate) = 0;
  // Places and sizes the window, as WindowSpec does.
  virtual void MoveWindow(NativeWindow window, int x, int y, int width, int height) = 0;
  virtual void SetTitle(NativeWindow window, const std::string& utf8) = 0;
  virtual void SetIcon(NativeWindow window, const PixelView& icon) = 0;
  virtual void SetBorderless(NativeWindow window, bool borderless) = 0;
  virtual void SetTopmost(NativeWindow window, bool topmost) = 0;
  // Exclusive full screen: the window covers the whole screen at `mode`'s
  // size, borderless, above everything, shown, with the keyboard. Returns
  // without waiting for the window manager; the changes come as events.
  virtual void EnterFullScreen(NativeWindow window, const DisplayMode& mode) = 0;
  // Gives the screen back; the window is then placed and sized by the
  // caller (MoveWindow, SetBorderless).
  virtual void LeaveFullScreen(NativeWindow window) = 0;
  // Whether exclusive mode can be shown in a window of the desktop instead
  // (EnterWindowed). The browser's page is itself the screen: it cannot.
  virtual bool ShowsWindowed() const = 0;
  // Exclusive mode in a window, also from full screen: the window with its
  // title bar and frame, resizable, its inside `mode`'s size, centred on its
  // output, not above other windows, shown, with the keyboard. Returns
  // without waiting for the window manager.
  virtual void EnterWindowed(NativeWindow window, const DisplayMode& mode) = 0;

  // --- presenting (UI thread) ---
  // Readies the window's frame (slow at first and after a change of size);
  // false when the window has none to show pixels in.
  virtual bool PrepareFrame(NativeWindow window) = 0;
  // Copies `pixels` into the window's frame, placed by the presenting rule
  // when the sizes differ (present/placement.h): the largest whole factor
  // that fits, centred on black, or fitted with the aspect kept. Quick: the
  // caller may hold the pixels' lock meanwhile.
  virtual void PutPixels(NativeWindow window, const PixelView& pixels) = 0;
  // Fills the frame with one colour (0x00RRGGBB).
  virtual void FillFrame(NativeWindow window, uint32_t rgb) = 0;
  // Sends the frame to the screen.
  virtual void Present(NativeWindow window) = 0;

  // --- events (UI thread but Wake) ---
  // Sleeps until the backend has events, Wake is called, or `timeoutMs`
  // pass (-1: no deadline). A Wake before the wait makes it return at once.
  virtual void WaitEvents(int timeoutMs) = 0;
  // Ends the UI thread's WaitEvents, now or the next one. Any thread.
  virtual void Wake() = 0;
  // Appends the events that arrived since the last call, oldest first.
  virtual void TakeEvents(std::vector<Event>* out) = 0;

  // --- text (any thread) ---
  // The face closest to `family` (say "MS Sans Serif", which a desktop
  // resolves to a sans-serif face of the same metrics) at `points` on a
  // 96-dpi screen; null when none can be opened. Each call opens one: the
  // caller keeps what it opened.
  virtual Face* OpenFace(const std::string& family, int points) = 0;
  virtual FaceMetrics Metrics(Face* face) = 0;
  // The width in pixels of `utf8` in `face`.
  virtual int TextWidth(Face* face, const std::string& utf8) = 0;
  // `utf8` drawn in `face` in colour `rgb` (0x00RRGGBB), its coverage as
  // alpha; as wide as TextWidth and as high as the face's line.
  virtual Image RenderText(Face* face, const std::string& utf8, uint32_t rgb) = 0;

  // --- text input (UI thread) ---
  // The boxes of `window` where text is typed, in the window's pixels, one
  // of them perhaps with the keyboard focus. The desktop places an input
  // method's window at the focused one's caret (beside the box without
  // one), told again as the caret moves; in the browser the page keeps
  // an editable element focused while one has the focus (input methods and
  // soft keyboards deliver text there), and a tap on a box brings up the
  // keyboard.
  virtual void SetTextAreas(NativeWindow window, const std::vector<TextArea>& areas) = 0;

  // --- assistive technology ---
  // What `window` shows, whenever it changes (UI thread); an empty
  // description when it shows nothing of the kind any more. The page's
  // mirror of a dialog; a backend without assistive technology ignores it.
  virtual void Describe(NativeWindow window, const AccessibleWindow& what) {
    (void)window;
    (void)what;
  }
  // Pieces copied onto the visible screen in exclusive mode (`visible`), or
  // onto the picture that the next flip shows; a flip (`flipped`) makes
  // that picture the screen's, and a new one begins. Any thread. A backend
  // that reads the screen's text back (the page's live regions) names the
  // pieces; others ignore them.
  virtual void ScreenPieces(const std::vector<ScreenPiece>& pieces, bool visible) {
    (void)pieces;
    (void)visible;
  }
  virtual void ScreenFlipped() {}

  // --- clipboard (UI thread) ---
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  // nullopt when the clipboard holds no text.
  virtual std::optional<std::string> ClipboardText() = 0;

  // --- audio (any thread) ---
  // Opens the output device asking for `want`; null when there is none.
  // With `exact` the stream's Format is `want` (the backend converts, should
  // the device play another); without, the device's own format may differ.
  virtual std::unique_ptr<AudioStream> OpenAudio(const AudioFormat& want, bool exact) = 0;
};

// The backend this build was linked with.
Backend& TheBackend();

}  // namespace standin::backend
