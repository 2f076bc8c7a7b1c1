// The stand-in's wave decoding on arbitrary bytes, as PlaySoundA reads a
// sound file: it must end, leak nothing and allocate no more than the
// samples it finds can need. The conversion to the output formats that
// audio devices hand out is exercised too.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "headless.h"
#include "winmm/wave_sound.h"

namespace {

// What SDL's dummy and real audio devices have been seen to hand out.
const SDL_AudioSpec kOutputs[] = {
    {44100, AUDIO_S16SYS, 1, 0, 256, 0, 0, nullptr, nullptr},
    {48000, AUDIO_F32SYS, 2, 0, 512, 0, 0, nullptr, nullptr},
    {22050, AUDIO_U8, 1, 0, 256, 0, 0, nullptr, nullptr},
    {8000, AUDIO_S32SYS, 6, 0, 256, 0, 0, nullptr, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input's length picks the output (or none), so the seeds stay plain
  // wave files.
  const size_t outputs = sizeof kOutputs / sizeof kOutputs[0];
  const SDL_AudioSpec* output =
      size % (outputs + 1) < outputs ? &kOutputs[size % (outputs + 1)] : nullptr;
  auto sound = standin::winmm::DecodeWave(SDL_RWFromConstMem(data, static_cast<int>(size)), output);
  if (sound && output) {
    // The samples are whole frames of the output's format.
    const size_t frame = SDL_AUDIO_BITSIZE(output->format) / 8 * output->channels;
    if (sound->samples.size() % frame != 0) std::abort();
  }
  return 0;
}
