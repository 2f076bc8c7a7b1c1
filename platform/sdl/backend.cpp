#include "sdl/sdl_backend.h"

namespace standin::backend {

Backend& TheBackend() {
  // Never destroyed: threads may still use it while the process ends.
  static sdl::SdlBackend* backend = new sdl::SdlBackend;
  return *backend;
}

}  // namespace standin::backend
