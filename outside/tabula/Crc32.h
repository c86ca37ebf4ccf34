// CRC-32 (the polynomial of zip and PNG, reflected, initial and final value 0xFFFFFFFF).
#pragma once

#include <cstdint>
#include <string_view>

namespace skarn::tabula {

class Crc32 {
 public:
  // Continues a running checksum: crc = Crc32::update(crc, bytes), starting from 0.
  static uint32_t update(uint32_t crc, std::string_view bytes);
  static uint32_t of(std::string_view bytes) { return update(0, bytes); }
};

}  // namespace skarn::tabula
