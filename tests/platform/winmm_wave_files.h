// Small wave files written by the tests themselves.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace winmm_test {

struct ToneFormat {
  WORD channels;
  DWORD rate;
  WORD bits;  // 8 or 16: PCM
  DWORD milliseconds;
};

inline void PutU16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// A RIFF WAVE image: a "fmt " chunk of the given tag and a "data" chunk.
inline std::string WaveImage(WORD formatTag, WORD channels, DWORD rate, WORD bits,
                             const std::string& data) {
  std::string fmt;
  PutU16(fmt, formatTag);
  PutU16(fmt, channels);
  PutU32(fmt, rate);
  PutU32(fmt, rate * channels * bits / 8);
  PutU16(fmt, static_cast<WORD>(channels * bits / 8));
  PutU16(fmt, bits);
  std::string body = "WAVE";
  body += "fmt ";
  PutU32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  PutU32(body, static_cast<uint32_t>(data.size()));
  body += data;
  if (data.size() % 2) body.push_back('\0');
  std::string image = "RIFF";
  PutU32(image, static_cast<uint32_t>(body.size()));
  return image + body;
}

// A 440 Hz tone in PCM.
inline std::string ToneImage(const ToneFormat& f) {
  size_t frames = static_cast<size_t>(f.rate) * f.milliseconds / 1000;
  std::string data;
  for (size_t i = 0; i < frames; ++i) {
    double v = std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / f.rate) * 0.5;
    for (WORD c = 0; c < f.channels; ++c) {
      if (f.bits == 8)
        data.push_back(static_cast<char>(static_cast<uint8_t>(128 + v * 127)));
      else
        PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
    }
  }
  return WaveImage(1, f.channels, f.rate, f.bits, data);
}

// `name` prefixed with the running test's own name: test cases may run at
// the same time in one working directory.
inline std::string TestFileName(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string prefix = test ? std::string(test->test_suite_name()) + "_" + test->name() + "_" : "";
  for (char& c : prefix)
    if (c == '/') c = '_';
  return prefix + name;
}

// A file in the working directory, named after the running test, removed
// when the test is done.
class TestFile {
 public:
  TestFile(const std::string& name, const std::string& contents) : name_(TestFileName(name)) {
    std::ofstream(name_, std::ios::binary) << contents;
  }
  ~TestFile() { std::remove(name_.c_str()); }
  const char* name() const { return name_.c_str(); }

 private:
  std::string name_;
};

}  // namespace winmm_test
