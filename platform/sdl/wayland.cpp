/*
 * Answers questions about the Wayland connection behind an SDL window, borrowing SDL's own
 * wl_display and calling libwayland-client through pointers looked up at run time. Each exported
 * function first checks the window with WaylandInfo. Those that need the library then open it with
 * RTLD_NOLOAD, which succeeds only if it is already loaded, and close that handle again before
 * they return.
 */
#include "sdl/wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstring>

namespace standin::sdl::wayland {
namespace {

// SDL_GetWindowWMInfo needs the version filled in beforehand and fails without it. The wl members
// of `info` may be read only after this returned true, as they share a union with those of other
// video systems.
bool WaylandInfo(SDL_Window* native, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return native && SDL_GetWindowWMInfo(native, info) && info->subsystem == SDL_SYSWM_WAYLAND;
}

}  // namespace

bool IsWayland(SDL_Window* native) {
  SDL_SysWMinfo info;
  return WaylandInfo(native, &info);
}

int ConnectionOf(SDL_Window* native) {
  SDL_SysWMinfo info;
  if (!WaylandInfo(native, &info) || !info.info.wl.display) return -1;
  // The library SDL's Wayland video opened, which stays loaded while it runs.
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return -1;
  using GetFd = int (*)(wl_display*);
  auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
  // The descriptor belongs to the wl_display: a caller may wait on it but must not close it.
  int fd = getFd ? getFd(info.info.wl.display) : -1;
  dlclose(library);  // SDL's reference keeps it
  return fd;
}

void Settle(SDL_Window* native) {
  SDL_SysWMinfo info;
  if (!WaylandInfo(native, &info) || !info.info.wl.display) return;
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return;
  using Roundtrip = int (*)(wl_display*);
  auto roundtrip = reinterpret_cast<Roundtrip>(dlsym(library, "wl_display_roundtrip"));
  if (roundtrip) roundtrip(info.info.wl.display);
  dlclose(library);
  SDL_PumpEvents();
}

namespace {

// libwayland-client's entry points for a registry of our own, with its
// listener laid out as wl_registry_listener is.
struct wl_proxy;
struct wl_interface;
// The library picks a handler by event number, so the order of the members matters: global is
// event 0, globalRemove event 1.
struct RegistryListener {
  void (*global)(void* data, wl_proxy* registry, uint32_t name, const char* interface,
                 uint32_t version);
  void (*globalRemove)(void* data, wl_proxy* registry, uint32_t name);
};
constexpr uint32_t kGetRegistry = 1;  // wl_display.get_registry

void NoteGlobal(void* data, wl_proxy*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwp_text_input_manager_v3") == 0) *static_cast<bool*>(data) = true;
}
// Does nothing but must exist: libwayland aborts when an event meets a null handler.
void NoteRemoved(void*, wl_proxy*, uint32_t) {}

}  // namespace

bool OffersTextInputV3(SDL_Window* native) {
  SDL_SysWMinfo info;
  if (!WaylandInfo(native, &info) || !info.info.wl.display) return false;
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  using Construct = wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, ...);
  using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
  using Destroy = void (*)(wl_proxy*);
  using Roundtrip = int (*)(wl_display*);
  auto construct = reinterpret_cast<Construct>(dlsym(library, "wl_proxy_marshal_constructor"));
  auto addListener = reinterpret_cast<AddListener>(dlsym(library, "wl_proxy_add_listener"));
  auto destroy = reinterpret_cast<Destroy>(dlsym(library, "wl_proxy_destroy"));
  auto roundtrip = reinterpret_cast<Roundtrip>(dlsym(library, "wl_display_roundtrip"));
  auto registryInterface =
      static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
  bool offered = false;
  if (construct && addListener && destroy && roundtrip && registryInterface) {
    // Static because libwayland keeps the pointer it is given, not a copy.
    static const RegistryListener listener{NoteGlobal, NoteRemoved};
    auto* display = reinterpret_cast<wl_proxy*>(info.info.wl.display);
    if (wl_proxy* registry = construct(display, kGetRegistry, registryInterface, nullptr)) {
      // Must come before the roundtrip: events dispatched while the registry has no listener are
      // dropped, and `offered` would stay false.
      addListener(registry,
                  reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&listener)),
                  &offered);
      // The registry lists every global in answer to its creation.
      roundtrip(info.info.wl.display);
      // The listener writes to the local `offered`, so the registry has to go before the function
      // returns.
      destroy(registry);
    }
  }
  dlclose(library);  // SDL's reference keeps it
  return offered;
}

}  // namespace standin::sdl::wayland
