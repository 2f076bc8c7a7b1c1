// A plain parent window for control tests: it records the notifications and
// the dialog-manager messages its children send it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace controls_test {

struct Command {
  WORD id;
  WORD code;
  HWND from;
};

class ParentWindow {
 public:
  ParentWindow();
  ~ParentWindow();
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  // A child control of `className` at (10, 10), `width` x `height` pixels.
  HWND Child(const char* className, const char* text, DWORD style, int width, int height,
             int id) const;
  // Dispatches the posted messages waiting in the thread's queue.
  static void Pump();

  std::vector<Command> commands;    // WM_COMMAND, in order
  std::vector<UINT> closes;         // WM_CLOSE (kept from destroying the window)
  std::vector<WPARAM> nextControl;  // WM_NEXTDLGCTL's wParam

  // The codes of the commands from `control`, in order.
  std::vector<WORD> CodesFrom(HWND control) const;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// The window's text, through WM_GETTEXT.
std::string TextOf(HWND hwnd);
// CR and LF spelled out, for failure messages.
std::string Visible(const std::string& text);

}  // namespace controls_test
