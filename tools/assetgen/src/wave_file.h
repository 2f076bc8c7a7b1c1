// Writing a sound as a RIFF WAVE file: PCM, 16 bits, one channel.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Scales `samples` so that the loudest one reaches `peak` (a fraction of full scale),
// rounds them to 16 bits and writes the file. Returns false when it cannot be written.
bool WriteWave(const std::string& path, const std::vector<double>& samples, int sample_rate,
               double peak);

}  // namespace assetgen
