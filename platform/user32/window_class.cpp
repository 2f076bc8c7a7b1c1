/*
 * Keeps the registered window classes in one list and finds them by name or atom. Registration
 * checks the caller's structure, copies it into a shared WindowClass and appends that with a new
 * atom; lookup and removal scan the same list. The list is guarded by the window table's lock, so
 * looking for windows of a class and erasing the class are one step. A per-thread flag decides
 * whether a registration makes a system class.
 */
#include "user32/window_class.h"

#include <strings.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "user32/controls.h"
#include "user32/dialog.h"

namespace standin::user32 {
namespace {

struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  // Atoms fit in 16 bits, which lets SameName tell one passed in a name pointer from a real
  // string.
  ATOM nextAtom = 0xC000;
};

// Set while this thread registers the system classes.
thread_local bool t_registeringSystem = false;

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;
  return *table;
}

bool SameName(const WindowClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return strcasecmp(c.name.c_str(), name) == 0;
}

}  // namespace

std::shared_ptr<const WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  Guard guard(Lock());
  std::shared_ptr<const WindowClass> system;
  for (auto& c : Classes().classes) {
    if (!SameName(*c, name)) continue;
    if (!c->system && c->instance == instance) return c;
    // The scan goes on after a system match, because the application's own class of that name may
    // come later in the list.
    if (c->system && !system) system = c;
  }
  return system;
}

void EnsureSystemClasses() {
  // Other threads that arrive during the registration wait until it is complete. The flag is per
  // thread so that a class they register meanwhile is not taken for a system class.
  static std::once_flag once;
  std::call_once(once, [] {
    t_registeringSystem = true;
    RegisterDialogClass();
    RegisterControlClasses();
    t_registeringSystem = false;
  });
}

}  // namespace standin::user32

using namespace standin::user32;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx) {
  if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !lpwcx->lpszClassName ||
      !lpwcx->lpfnWndProc || lpwcx->cbClsExtra < 0 || lpwcx->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  if (IS_INTRESOURCE(lpwcx->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  c->name = lpwcx->lpszClassName;
  c->style = lpwcx->style;
  c->proc = lpwcx->lpfnWndProc;
  c->classExtra = lpwcx->cbClsExtra;
  c->windowExtra = lpwcx->cbWndExtra;
  c->instance = lpwcx->hInstance;
  c->icon = lpwcx->hIcon;
  c->smallIcon = lpwcx->hIconSm ? lpwcx->hIconSm : lpwcx->hIcon;
  c->cursor = lpwcx->hCursor;
  c->background = lpwcx->hbrBackground;
  if (lpwcx->lpszMenuName && !IS_INTRESOURCE(lpwcx->lpszMenuName)) {
    c->menuNameText = lpwcx->lpszMenuName;
    c->menuName = nullptr;  // set below, once the class is in place
  } else {
    c->menuName = lpwcx->lpszMenuName;
  }
  Guard guard(Lock());
  ClassTable& table = Classes();
  c->system = t_registeringSystem;
  for (auto& existing : table.classes) {
    // System classes clash by name alone, application classes only within one instance. An
    // application may therefore reuse a system class's name, and FindClass then prefers its class.
    if (SameName(*existing, c->name.c_str()) && existing->system == c->system &&
        (c->system || existing->instance == c->instance)) {
      guard.unlock();
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  c->atom = table.nextAtom++;
  // The pointer leads into the object's own string, which stays in place because the table shares
  // the object instead of copying it.
  if (!c->menuNameText.empty()) c->menuName = c->menuNameText.c_str();
  table.classes.push_back(c);
  return c->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
  Guard guard(Lock());
  auto& classes = Classes().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if ((*it)->system || (*it)->instance != hInstance || !SameName(**it, lpClassName)) continue;
    for (auto& window : AllWindowsLocked()) {
      // Classes are compared by identity, so windows of another class with the same name do not
      // block the removal.
      if (window->windowClass == *it) {
        guard.unlock();
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    }
    classes.erase(it);
    return TRUE;
  }
  guard.unlock();
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  auto window = Find(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!lpClassName || nMaxCount <= 0) return 0;
  const std::string& name = window->windowClass->name;
  int count = std::min(static_cast<int>(name.size()), nMaxCount - 1);
  name.copy(lpClassName, static_cast<size_t>(count));
  lpClassName[count] = '\0';
  return count;
}

}  // extern "C"
