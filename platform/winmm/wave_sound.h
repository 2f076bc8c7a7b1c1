// Wave sounds decoded by SDL2 and converted to the output's sample format.
#pragma once

#include <SDL_audio.h>
#include <SDL_rwops.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace standin::winmm {

struct WaveSound {
  std::vector<Uint8> samples;  // in the output's format
  uint32_t lengthMs = 0;       // playing time, rounded up
};

// Larger files are refused before they are read: no sound is that long.
constexpr int64_t kMaxWaveFileBytes = 64 << 20;
// Sounds are held converted to the output's format; one that would take more
// than this converted is refused too, however small its file.
constexpr uint64_t kMaxSoundBytes = 64 << 20;
// Faster sounds are refused: no audio device plays them, and beyond about
// 4 MHz SDL2's resampler overflows as it sizes its filter.
constexpr int kMaxWaveFrequency = 384000;

// Decodes a wave image from `source` (closed in every case; one larger than
// kMaxWaveFileBytes is refused). With `output` the samples are converted to
// its format; without, only the length is filled in. Null when the data is
// not a wave sound SDL2 can decode.
std::shared_ptr<const WaveSound> DecodeWave(SDL_RWops* source, const SDL_AudioSpec* output);

// The same for a file found by name as the platform finds files; null when
// there is no such file or it is too large.
std::shared_ptr<const WaveSound> LoadWaveFile(const char* name, const SDL_AudioSpec* output);

}  // namespace standin::winmm
