// What the backend needs of Wayland beside SDL's Wayland video: the
// connection's descriptor to sleep on, and a wait for the compositor's
// answers. Found at run time in the
// libwayland-client that SDL has loaded, so the program links no Wayland
// library of its own (on X11 none is loaded at all).
#pragma once

struct SDL_Window;

namespace standin::sdl::wayland {

// Whether `native` is a window of SDL's Wayland video.
bool IsWayland(SDL_Window* native);

// The descriptor of the Wayland connection of `native`'s display, or -1.
int ConnectionOf(SDL_Window* native);

// Until the compositor has answered every request sent so far, and SDL has
// taken in its answers (the sizes it gave).
void Settle(SDL_Window* native);

// Whether the compositor of `native`'s display offers text-input-v3
// (zwp_text_input_manager_v3): SDL's Wayland video then takes text from the
// compositor's input method through it, in the order the compositor sent
// it, rather than from IBus or Fcitx over D-Bus.
bool OffersTextInputV3(SDL_Window* native);

}  // namespace standin::sdl::wayland
