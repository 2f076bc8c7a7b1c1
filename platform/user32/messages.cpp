// The message calls: posting, sending, the message loop's calls and the
// keyboard's translation into characters.
#include <windows.h>

#include "user32/keyboard.h"
#include "user32/message_queue.h"
#include "user32/window_table.h"

using namespace standin::user32;

extern "C" {

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return -1;
  if (hWnd && !Find(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  return NextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax) ? TRUE : FALSE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  if (hWnd && !Find(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PeekNextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Post(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!Find(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT result = 0;
  // On the window's own thread this calls its procedure at once; from another
  // thread it waits for the owner's loop (see message_queue.h).
  RunOnWindowThread(
      hWnd, [=] { return CallProc(hWnd, Msg, wParam, lParam); }, &result);
  return result;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  auto window = Find(lpMsg->hwnd);
  if (!window || window->queue != CurrentQueue()) return 0;
  LRESULT result = CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  if (lpMsg->message == WM_PAINT) {
    // The procedure has painted (or chosen not to): the window is valid now.
    Guard guard(Lock());
    if (auto painted = FindLocked(lpMsg->hwnd)) painted->needsPaint = false;
  }
  return result;
}

void WINAPI PostQuitMessage(int nExitCode) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  queue->quitPosted = true;
  queue->quitCode = nExitCode;
  queue->wake.notify_all();
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  UINT message = lpMsg->message;
  if (message < WM_KEYDOWN || message > WM_SYSCHAR + 3) return FALSE;
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return TRUE;
  auto queue = CurrentQueue();
  std::string typed;
  bool fromDesktop = false;
  BYTE keyState[256];
  {
    Guard guard(Lock());
    const MSG& last = queue->lastKey.msg;
    // A key from the desktop carries what it typed in the desktop's layout.
    if (last.hwnd == lpMsg->hwnd && last.message == message && last.wParam == lpMsg->wParam &&
        last.lParam == lpMsg->lParam && last.time == lpMsg->time) {
      typed = queue->lastKey.text;
      fromDesktop = true;
    }
    std::copy(std::begin(queue->keyState), std::end(queue->keyState), keyState);
  }
  UINT charMessage = message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  if (!typed.empty() && !(keyState[VK_CONTROL] & 0x80)) {
    for (char c : typed) Post(lpMsg->hwnd, charMessage, static_cast<BYTE>(c), lpMsg->lParam);
    return TRUE;
  }
  int c = CharacterOfKey(static_cast<UINT>(lpMsg->wParam), keyState);
  // A key the desktop says typed no text (one of a compose sequence, say)
  // gives only what is no text: Return, Tab, Backspace, Escape, Ctrl's.
  if (fromDesktop && c >= 0x20 && c != 0x7F) c = -1;
  if (c >= 0) Post(lpMsg->hwnd, charMessage, static_cast<WPARAM>(c), lpMsg->lParam);
  return TRUE;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  BYTE state = queue->keyState[nVirtKey & 0xFF];
  SHORT result = (state & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
  return static_cast<SHORT>(result | (state & 0x01));
}

}  // extern "C"
