// Included by a fuzzer whose code opens SDL's video or audio: it then runs
// headless, whatever the environment, since nothing here needs a screen or a
// sound card. Defines the fuzzer's initialisation: one inclusion a fuzzer.
#pragma once

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return 0;
}
