// The peer of the stand-in's sound, for bench/latency.sh: a bare SDL2
// program that plays the key strike the way SDL's documentation shows
// (SDL_LoadWAV, SDL_OpenAudioDevice with the wave's own format, which
// SDL_LoadWAV gives 4096 frames a buffer, SDL_QueueAudio, then
// SDL_PauseAudioDevice(device, 0)), at the pace of the stand-in's probe:
// the first sound, which opens the device, then 60 more, 150 to 249 ms
// apart, each one replacing what was queued.
//
//   quorbel_sdl_peer TWSND.wav
//
// Prints the requests' times (monotonic clock, ns) as one JSON object, as
// the stand-in's probe does, for finding each sound in a recording of the
// sound server's output.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorbel_sdl_peer TWSND.wav\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(argv[1], &spec, &samples, &length)) {
    std::fprintf(stderr, "SDL_LoadWAV: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<long long> requests;
  auto now = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // The first sound opens the device, as the stand-in's first sound does.
  requests.push_back(now());
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (!device) {
    std::fprintf(stderr, "SDL_OpenAudioDevice: %s\n", SDL_GetError());
    return 1;
  }
  SDL_QueueAudio(device, samples, length);
  SDL_PauseAudioDevice(device, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::mt19937 random(9);
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 100));
    requests.push_back(now());
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, samples, length);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  SDL_CloseAudioDevice(device);
  SDL_FreeWAV(samples);
  SDL_Quit();
  std::printf("{\"probe\": \"requests\", \"ns\": [");
  for (size_t i = 0; i < requests.size(); ++i) std::printf("%s%lld", i ? ", " : "", requests[i]);
  std::printf("]}\n");
  return 0;
}
