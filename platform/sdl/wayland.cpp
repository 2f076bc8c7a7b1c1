#include "sdl/wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace standin::sdl::wayland {
namespace {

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

}  // namespace standin::sdl::wayland
