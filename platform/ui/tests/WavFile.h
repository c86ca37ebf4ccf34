// Writes small PCM WAV files for the sound tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace skarn::testing {

// `frames` frames of 16-bit mono silence-with-a-ramp at `rate`.
inline void writeWav(const std::string& path, int frames, int rate = 8000) {
  auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream f(path, std::ios::binary);
  uint32_t data = static_cast<uint32_t>(frames) * 2;
  f.write("RIFF", 4);
  u32(f, 36 + data);
  f.write("WAVEfmt ", 8);
  u32(f, 16);
  u16(f, 1);  // PCM
  u16(f, 1);  // mono
  u32(f, static_cast<uint32_t>(rate));
  u32(f, static_cast<uint32_t>(rate) * 2);
  u16(f, 2);
  u16(f, 16);
  f.write("data", 4);
  u32(f, data);
  for (int i = 0; i < frames; ++i) u16(f, static_cast<uint16_t>(i * 7));
}

}  // namespace skarn::testing
