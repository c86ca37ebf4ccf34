// The application's pictures, drawn in text and turned into PNG files at compile time: the tray
// icon and its two animation frames (a bell), 32 x 32 with transparency.
#pragma once

#include <array>
#include <cstdint>

namespace alertapp {

constexpr int kIconSide = 32;
// Raw scan lines (filter byte + RGBA) in one stored deflate block.
constexpr size_t kRawBytes = kIconSide * (1 + kIconSide * 4);
constexpr size_t kPngBytes = 8 + 25 + (12 + 2 + 5 + kRawBytes + 4) + 12;
using Png = std::array<unsigned char, kPngBytes>;

struct Rgba {
  unsigned char r, g, b, a;
};

namespace detail {

constexpr uint32_t Crc(const unsigned char* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

struct Writer {
  Png& out;
  size_t at = 0;
  constexpr void Byte(unsigned char b) { out[at++] = b; }
  constexpr void Big32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) Byte(static_cast<unsigned char>(v >> s));
  }
  // length, type and data are written by the caller between Begin and End.
  constexpr size_t Begin(uint32_t length, const char* type) {
    Big32(length);
    const size_t start = at;
    for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(type[i]));
    return start;
  }
  constexpr void End(size_t start) { Big32(~Crc(out.data() + start, at - start)); }
};

}  // namespace detail

// 16 rows of 16 characters, each drawn 2 x 2: '#' ink, '+' highlight, '.' transparent.
constexpr Png MakeIcon(const char* const (&art)[16], Rgba ink, Rgba highlight) {
  Png png{};
  detail::Writer w{png};
  for (int b : {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}) w.Byte(static_cast<unsigned char>(b));
  size_t chunk = w.Begin(13, "IHDR");
  w.Big32(kIconSide);
  w.Big32(kIconSide);
  for (int b : {8, 6, 0, 0, 0})
    w.Byte(static_cast<unsigned char>(b));  // 8 bits, RGBA, deflate, no filter, no interlace
  w.End(chunk);

  chunk = w.Begin(2 + 5 + kRawBytes + 4, "IDAT");
  w.Byte(0x78);
  w.Byte(0x01);
  w.Byte(0x01);  // the final stored block
  w.Byte(static_cast<unsigned char>(kRawBytes & 0xFF));
  w.Byte(static_cast<unsigned char>(kRawBytes >> 8));
  w.Byte(static_cast<unsigned char>(~kRawBytes & 0xFF));
  w.Byte(static_cast<unsigned char>((~kRawBytes >> 8) & 0xFF));
  uint32_t a = 1, b = 0;
  auto raw = [&](unsigned char v) {
    w.Byte(v);
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  };
  for (int y = 0; y < kIconSide; ++y) {
    raw(0);
    for (int x = 0; x < kIconSide; ++x) {
      const char c = art[y / 2][x / 2];
      const Rgba p = c == '#' ? ink : c == '+' ? highlight : Rgba{0, 0, 0, 0};
      raw(p.r);
      raw(p.g);
      raw(p.b);
      raw(p.a);
    }
  }
  w.Big32((b << 16) | a);
  w.End(chunk);

  chunk = w.Begin(0, "IEND");
  w.End(chunk);
  return png;
}

constexpr const char* kBellArt[16] = {
    "................", ".......##.......", ".....######.....", "....########....",
    "...##########...", "...##########...", "...##########...", "...##########...",
    "...##########...", "..############..", ".##############.", ".##############.",
    "................", "......####......", ".......##.......", "................"};
constexpr const char* kRingingArt[16] = {
    "+..............+", ".+.....##.....+.", "..+..######..+..", "....########....",
    "...##########...", "+..##########..+", "...##########...", "...##########...",
    "...##########...", "..############..", ".##############.", ".##############.",
    "................", "......####......", ".......##.......", "................"};

constexpr Rgba kGold{0xE0, 0xA0, 0x20, 0xFF};
constexpr Rgba kRed{0xD0, 0x30, 0x30, 0xFF};
constexpr Rgba kDark{0x60, 0x40, 0x10, 0xFF};

inline constexpr Png kTrayIcon = MakeIcon(kBellArt, kGold, kGold);
inline constexpr Png kTrayIconRinging = MakeIcon(kRingingArt, kRed, kDark);
inline constexpr Png kTrayIconQuiet = MakeIcon(kBellArt, kDark, kDark);

}  // namespace alertapp
