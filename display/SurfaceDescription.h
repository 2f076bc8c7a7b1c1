// A zeroed surface description carrying its size, as every description
// handed to DirectDraw must.
#pragma once

#include <ddraw.h>

#include <cstring>

inline DDSURFACEDESC EmptySurfaceDescription() {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  return desc;
}
