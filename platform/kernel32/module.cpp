// Module handles: the program's own module, and the platform libraries that
// the stand-in provides. Any other name is a module the process has not
// loaded.
#include <windows.h>

#include <strings.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <string>

#include "kernel32/resources.h"

namespace standin::kernel {
namespace {

struct LibraryModule {
  const char* fileName;
  ULONG_PTR base;
};

// Distinct handles that are never the program's own, so that resource look-ups
// on them find nothing.
constexpr std::array<LibraryModule, 5> kLibraries{{{"kernel32.dll", 0x7b000000},
                                                   {"user32.dll", 0x7b100000},
                                                   {"gdi32.dll", 0x7b200000},
                                                   {"ddraw.dll", 0x7b300000},
                                                   {"winmm.dll", 0x7b400000}}};

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's file name as the platform would have it, "name.exe".
std::string ProgramFileName() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string name = BaseName(std::string(path, static_cast<size_t>(n)));
  if (name.find('.') == std::string::npos) name += ".exe";
  return name;
}

// A requested name without an extension means a ".dll"; a trailing dot
// means no extension at all.
std::string RequestedFileName(const char* name) {
  std::string file = BaseName(name);
  if (!file.empty() && file.back() == '.')
    file.pop_back();
  else if (file.find('.') == std::string::npos)
    file += ".dll";
  return file;
}

}  // namespace
}  // namespace standin::kernel

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return standin::ModuleHandle();
  std::string wanted = standin::kernel::RequestedFileName(lpModuleName);
  for (const auto& library : standin::kernel::kLibraries)
    if (::strcasecmp(wanted.c_str(), library.fileName) == 0)
      return reinterpret_cast<HMODULE>(library.base);
  static const std::string* program = new std::string(standin::kernel::ProgramFileName());
  if (!program->empty() && ::strcasecmp(wanted.c_str(), program->c_str()) == 0)
    return standin::ModuleHandle();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}
