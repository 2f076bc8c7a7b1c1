#include "winmm/wave_sound.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel32/files.h"

namespace standin::winmm {
namespace {

struct SdlFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};
struct StreamFree {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

bool Convert(const SDL_AudioSpec& from, const Uint8* data, Uint32 size, const SDL_AudioSpec& to,
             std::vector<Uint8>& out) {
  std::unique_ptr<SDL_AudioStream, StreamFree> stream(
      SDL_NewAudioStream(from.format, from.channels, from.freq, to.format, to.channels, to.freq));
  if (!stream) return false;
  if (size > 0 && SDL_AudioStreamPut(stream.get(), data, static_cast<int>(size)) != 0) return false;
  if (SDL_AudioStreamFlush(stream.get()) != 0) return false;
  out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())));
  if (out.empty()) return true;
  int got = SDL_AudioStreamGet(stream.get(), out.data(), static_cast<int>(out.size()));
  if (got < 0) return false;
  out.resize(static_cast<size_t>(got));
  return true;
}

// SDL2 allocates what a chunk's header claims before it reads the chunk, so
// a short file claiming gigabytes would cost them. A chunk running past the
// end of the data is cut at the end instead, and SDL2 reads it as it reads any
// file cut short: up to its last whole block.
void CutChunksAtTheEnd(std::vector<Uint8>& bytes) {
  // The chunks follow "RIFF", its length and "WAVE"; SDL2 also reads them
  // after a bare "WAVE".
  size_t pos;
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    pos = 12;
  else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "WAVE", 4) == 0)
    pos = 4;
  else
    return;
  while (pos <= bytes.size() && bytes.size() - pos >= 8) {
    Uint8* field = bytes.data() + pos + 4;
    const uint32_t length =
        field[0] | field[1] << 8 | field[2] << 16 | static_cast<uint32_t>(field[3]) << 24;
    const size_t available = bytes.size() - pos - 8;
    if (length > available) {
      for (int i = 0; i < 4; ++i) field[i] = static_cast<Uint8>(available >> (8 * i));
      return;
    }
    pos += 8 + size_t{length} + (length & 1);
  }
}

}  // namespace

std::shared_ptr<const WaveSound> DecodeWave(SDL_RWops* source, const SDL_AudioSpec* output) {
  if (!source) return nullptr;
  const Sint64 length = SDL_RWsize(source);
  std::vector<Uint8> bytes;
  if (length > 0 && length <= kMaxWaveFileBytes) {
    bytes.resize(static_cast<size_t>(length));
    if (SDL_RWread(source, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
  }
  SDL_RWclose(source);
  if (bytes.empty()) return nullptr;
  CutChunksAtTheEnd(bytes);

  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 size = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec,
                      &raw, &size))
    return nullptr;
  std::unique_ptr<Uint8, SdlFree> data(raw);
  int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (spec.freq <= 0 || spec.freq > kMaxWaveFrequency || frameBytes <= 0) return nullptr;

  auto sound = std::make_shared<WaveSound>();
  uint64_t frames = size / static_cast<Uint32>(frameBytes);
  sound->lengthMs = static_cast<uint32_t>((frames * 1000 + static_cast<uint64_t>(spec.freq) - 1) /
                                          static_cast<uint64_t>(spec.freq));
  if (output) {
    const uint64_t outputFrames =
        (frames * static_cast<uint64_t>(output->freq) + static_cast<uint64_t>(spec.freq) - 1) /
        static_cast<uint64_t>(spec.freq);
    const uint64_t outputFrameBytes = SDL_AUDIO_BITSIZE(output->format) / 8 * output->channels;
    if (outputFrames * outputFrameBytes > kMaxSoundBytes) return nullptr;
    // SDL2's conversion holds working room in proportion to how many times
    // the rate grows: from a wave of 1 Hz to 44100 Hz, 451 MB for a file of
    // 395 bytes. No sound is sampled a thousand times slower than a device
    // plays: such a file is unplayable.
    if (static_cast<uint64_t>(output->freq) > static_cast<uint64_t>(spec.freq) * 1000)
      return nullptr;
    if (!Convert(spec, data.get(), size, *output, sound->samples)) return nullptr;
  }
  return sound;
}

std::shared_ptr<const WaveSound> LoadWaveFile(const char* name, const SDL_AudioSpec* output) {
  // A pipe or a device named like the sound is no sound file, and is never
  // waited on.
  // In the browser from the copies kept in memory where there is one: a
  // read through the page's thread would wait for that thread, and a strike
  // would be asked for late whenever the page is busy.
  std::vector<unsigned char> bytes;
  if (!ReadRegularFile(name, &bytes, kMaxWaveFileBytes)) return nullptr;
  return DecodeWave(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), output);
}

}  // namespace standin::winmm
