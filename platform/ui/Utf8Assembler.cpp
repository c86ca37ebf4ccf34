#include "platform/ui/Utf8Assembler.h"

#include "platform/base/Utf.h"

namespace skarn {

namespace {

// The length of the character a lead byte starts, or 0 when it cannot start one.
size_t lengthFromLead(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The length of the well-formed character at text[pos], or 0.
size_t wellFormedLength(std::string_view text, size_t pos) {
  size_t len = Utf::sequenceLength(text, pos);
  return len == 1 && static_cast<unsigned char>(text[pos]) >= 0x80 ? 0 : len;
}

}  // namespace

std::string Utf8Assembler::add(unsigned char byte) {
  if (!m_bytes.empty() && continuation(byte)) {
    m_bytes += static_cast<char>(byte);
    if (m_bytes.size() < m_need) return {};
    std::string ch = std::move(m_bytes);
    m_bytes.clear();
    return wellFormedLength(ch, 0) == ch.size() ? ch : std::string();  // overlong or surrogate
  }
  m_bytes.clear();  // an unfinished character ends here
  m_need = lengthFromLead(byte);
  if (m_need == 1) return std::string(1, static_cast<char>(byte));
  if (m_need > 1) m_bytes += static_cast<char>(byte);
  return {};
}

std::vector<std::string_view> Utf8Assembler::characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    size_t len = wellFormedLength(text, i);
    if (len) out.push_back(text.substr(i, len));
    i += len ? len : 1;
  }
  return out;
}

}  // namespace skarn
