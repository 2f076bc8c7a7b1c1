// The module's resources: a compiled resource file (.res) embedded in the
// program, looked up by type, name and language as the platform does.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// The instance handle of the program's module.
HINSTANCE ModuleHandle();

// Adds compiled resources (the bytes of a .res file, which must stay valid)
// to the module's. The native program calls it from a static initialiser; a
// module that never calls it has no resources. Resources added earlier are
// found first. A damaged file adds the entries before the damage.
void RegisterModuleResources(const void* data, size_t size);

struct ResourceData {
  const uint8_t* data = nullptr;
  size_t size = 0;
  LANGID language = 0;
  explicit operator bool() const { return data != nullptr; }
};

// The entries of a compiled resource file, in order, up to the first
// damage; their data point into `data`.
std::vector<ResourceData> ReadResourceFile(const void* data, size_t size);

// A resource of the module: `type` and `name` are numbers
// (MAKEINTRESOURCEA) or strings, compared without regard to case; "#123"
// stands for the number 123. Any language matches; the first one found wins.
// Empty when the module is not ours or holds no such resource.
ResourceData FindModuleResource(HMODULE module, LPCSTR type, LPCSTR name);

}  // namespace standin
