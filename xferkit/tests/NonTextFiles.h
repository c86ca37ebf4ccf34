// Files of other programs that are no text, as a person might offer them to an import: a picture,
// an archive, a sound, a program and random bytes, bare and behind the byte-order marks of text.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace xfertest {

struct NonTextFile {
  const char* name;
  std::string bytes;
};

// A 16-bit mono sound: a RIFF header, then a 440 Hz tone of 400 samples at 8000 Hz.
inline std::string wave16() {
  const auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
  };
  std::string samples;
  for (int i = 0; i < 400; ++i)
    samples +=
        le(static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(i * 2 * M_PI * 440 / 8000))),
           2);
  return "RIFF" + le(static_cast<std::uint32_t>(36 + samples.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
         le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" +
         le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
}

inline std::string randomBytes(size_t size) {
  std::mt19937 engine(107);
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(engine() & 0xFF));
  return bytes;
}

// The first 8 KB of the running test program.
inline std::string programStart() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::string bytes(8192, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

inline std::vector<NonTextFile> nonTextFiles() {
  // A 4 x 4 picture.
  const std::string png(
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x04"
      "\x00\x00\x00\x04\x08\x02\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41"
      "\x54\x78\xDA\x63\x60\xB0\xA9\xD8\x02\xC7\xC4\x71\x00\xA8\xF3\x10\xE1\x49\x29\x32"
      "\x1B\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
      73);
  // An archive holding people.csv, compressed.
  const std::string zip(
      "\x50\x4B\x03\x04\x14\x00\x00\x00\x08\x00\x83\x18\x22\x5C\xDF\x28\x73\xCB\x27\x00"
      "\x00\x00\x2B\x00\x00\x00\x0A\x00\x00\x00\x70\x65\x6F\x70\x6C\x65\x2E\x63\x73\x76"
      "\xF3\x4B\xCC\x4D\xD5\x09\xC8\xC8\xCF\x4B\xE5\xE5\xF2\x49\x4D\xD5\x31\x35\x35\x55"
      "\x30\x30\x34\x30\xE0\xE5\xF2\xCF\x4E\x4C\xCB\x2F\x82\x09\x18\xF2\x72\x01\x00\x50"
      "\x4B\x01\x02\x14\x03\x14\x00\x00\x00\x08\x00\x83\x18\x22\x5C\xDF\x28\x73\xCB\x27"
      "\x00\x00\x00\x2B\x00\x00\x00\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80"
      "\x01\x00\x00\x00\x00\x70\x65\x6F\x70\x6C\x65\x2E\x63\x73\x76\x50\x4B\x05\x06\x00"
      "\x00\x00\x00\x01\x00\x01\x00\x38\x00\x00\x00\x4F\x00\x00\x00\x00\x00",
      157);
  const std::string random = randomBytes(4096);
  return {
      {"a picture", png},
      {"an archive", zip},
      {"4 KB of random bytes", random},
      {"random bytes behind a UTF-16 mark", "\xFF\xFE" + random},
      {"random bytes behind a UTF-8 mark", "\xEF\xBB\xBF" + random},
      {"a 16-bit sound", wave16()},
      {"a program", programStart()},
  };
}

}  // namespace xfertest
