// The libraries' state as tests look at it.
#include <mutex>

#include "testing/observe.h"
#include "user32/window_table.h"
#include "winmm/audio_output.h"
#include "winmm/wave_sound.h"

namespace standin::winmm {

// Each reader takes the output's own device mutex, so a test thread sees a settled value even
// while the device is being opened or closed.
struct AudioOutputProbe {
  static bool DeviceOpen(AudioOutput& output) {
    std::lock_guard<std::mutex> lock(output.deviceMutex_);
    return output.stream_ != nullptr;
  }
  static int Openings(AudioOutput& output) {
    std::lock_guard<std::mutex> lock(output.deviceMutex_);
    return output.openings_;
  }
};

}  // namespace standin::winmm

namespace standin::observe {

uint32_t SoundLengthMs(const char* fileName) {
  // A null result from the loader becomes 0, so a caller must read 0 as a failure to decode.
  auto sound = winmm::LoadWaveFile(fileName, nullptr);
  return sound ? sound->lengthMs : 0;
}

bool HasPendingSentWork() {
  auto queue = user32::CurrentQueue();
  user32::Guard guard(user32::Lock());
  // The list is read under the window manager's lock because other threads add work to it.
  return !queue->sent.empty();
}

bool AudioDeviceOpen() {
  return winmm::AudioOutputProbe::DeviceOpen(winmm::AudioOutput::Instance());
}

int AudioDeviceOpenings() {
  return winmm::AudioOutputProbe::Openings(winmm::AudioOutput::Instance());
}

}  // namespace standin::observe
