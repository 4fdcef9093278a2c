// A sound in memory: mono, signed 16-bit samples at ClipSampleRate.
// Content synthesizes these at start-up; the audio back ends play them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

inline constexpr int ClipSampleRate = 44100;

struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;

  double Length() const { return double(samples.size()) / ClipSampleRate; } // seconds
};

} // namespace engine
