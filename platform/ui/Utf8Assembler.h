// Puts whole UTF-8 characters together from bytes that arrive one at a time, as WM_CHAR brings
// them. Only well-formed characters come out: a byte that cannot start or continue one is dropped,
// and so is an unfinished character that another character interrupts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skarn {

class Utf8Assembler {
 public:
  // Takes the next byte; returns the character it completes (an ASCII byte at once), or an empty
  // string while a character is unfinished or when the byte was dropped.
  std::string add(unsigned char byte);
  bool pending() const { return !m_bytes.empty(); }
  void reset() { m_bytes.clear(); }

  // The well-formed characters of `text`, in order; other bytes are left out.
  static std::vector<std::string_view> characters(std::string_view text);

 private:
  std::string m_bytes;
  size_t m_need = 0;
};

}  // namespace skarn
