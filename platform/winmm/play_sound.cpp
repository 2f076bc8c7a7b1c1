// PlaySoundA: wave files and wave resources, synchronous or not, one sound
// at a time, as the platform plays them.
#include <mmsystem.h>

#include <chrono>
#include <string>

#include "kernel32/resources.h"
#include "kernel32/watch.h"
#include "winmm/audio_output.h"
#include "winmm/wave_sound.h"

namespace standin::winmm {
namespace {

// The sound a request names, or null when there is none to play. The
// platform would look up sound aliases among the system's event sounds
// first; there are none here, so an alias is looked for as a file, as Wine
// does.
std::shared_ptr<const WaveSound> FindSound(LPCSTR name, HMODULE module, DWORD flags,
                                           const SDL_AudioSpec& format) {
  if ((flags & SND_RESOURCE) == SND_RESOURCE) {
    // A null module is the program's own, as for the platform's resource calls.
    ResourceData wave = FindModuleResource(module ? module : ModuleHandle(), "WAVE", name);
    if (!wave) return nullptr;
    return DecodeWave(SDL_RWFromConstMem(wave.data, static_cast<int>(wave.size)), &format);
  }
  // Sounds in memory are not something the program plays.
  if (flags & SND_MEMORY) return nullptr;
  if (IS_INTRESOURCE(name)) return nullptr;
  return LoadWaveFile(name, &format);
}

std::string NameForLog(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

BOOL Report(LPCSTR name, HMODULE module, DWORD flags, BOOL result) {
  if (watch::Watcher* watcher = watch::Current())
    watcher->Sound(NameForLog(name), module, flags, result);
  return result;
}

}  // namespace
}  // namespace standin::winmm

extern "C" BOOL WINAPI PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) {
  using namespace standin::winmm;
  AudioOutput& output = AudioOutput::Instance();
  auto start = std::chrono::steady_clock::now();

  if (!pszSound) {
    output.Stop();
    return Report(pszSound, hmod, fdwSound, TRUE);
  }

  // The program never asks for SND_NOSTOP; it is kept as the one public way
  // to tell whether a sound plays, which the conformance tests rely on.
  if ((fdwSound & SND_NOSTOP) && output.Playing()) return Report(pszSound, hmod, fdwSound, FALSE);

  std::shared_ptr<const WaveSound> sound = FindSound(pszSound, hmod, fdwSound, output.Format());
  bool async = (fdwSound & SND_ASYNC) != 0;
  // An asynchronous request is accepted before its sound is looked for, so
  // it succeeds even when there turns out to be nothing to play (as on Wine).
  BOOL result = Report(pszSound, hmod, fdwSound, sound || async ? TRUE : FALSE);
  if (!sound) {
    // A request stops the sound that plays, whether or not it has one.
    output.Stop();
    return result;
  }
  if (async) {
    output.Play(std::move(sound));
    return result;
  }
  // A watcher's clock: the sound takes its length there, and is not heard.
  standin::watch::Watcher* watcher = standin::watch::Current();
  if (watcher && watcher->PassOnOwnClock(sound->lengthMs)) {
    output.Stop();
    return result;
  }
  uint32_t lengthMs = sound->lengthMs;
  uint64_t ticket = output.Play(std::move(sound));
  output.WaitUntilPlayed(ticket, lengthMs, start);
  return result;
}
