// The process entry of a program on the stand-in: WinMain's return ends the
// process with its code at once, as on the platform, even while other threads
// are still drawing, sleeping or playing a sound (kernel32/process_end.h).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "desktop/desktop.h"
#include "kernel32/files.h"
#include "kernel32/process_end.h"
#include "kernel32/resources.h"

int main(int argc, char** argv) {
  standin::desktop::TakeMainThread();
  // The end of the page waits for this thread too.
  standin::kernel::ThreadCreated();
  standin::kernel::ThreadBegins();
#ifdef __EMSCRIPTEN__
  // The page's files, put in the working directory before the program
  // started: reading them later never waits for the page's thread.
  standin::KeepWorkingDirectoryInMemory();
#endif
  // The stand-in's own option, where exclusive mode is shown, is taken out
  // of the command line; the program gets the rest.
  char empty[] = "";
  char* commandLine = empty;
  for (int i = 1; i < argc; ++i) {
    bool bad = false;
    if (standin::desktop::TakeWindowOption(argv[i], &bad)) {
      if (bad) {
        std::fprintf(stderr,
                     "%s: --window=WIDTHxHEIGHT takes two numbers from 1 to 16384, not '%s'\n",
                     argv[0], argv[i] + std::strlen("--window="));
        return 2;
      }
      continue;
    }
    if (commandLine == empty) commandLine = argv[i];
  }
  int code = WinMain(standin::ModuleHandle(), nullptr, commandLine, SW_SHOWDEFAULT);
  standin::kernel::EndProcess(standin::desktop::ProcessEndCode(code));
}
