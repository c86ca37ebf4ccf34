// Text files as the import and export code sees them: read and written in text mode, so that a
// CR LF pair in the file arrives as LF and every LF written reaches the file as CR LF.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/base/Base.h"

namespace skarn {

// The byte-order mark a text started with; Utf16Unmarked for UTF-16 told without one.
enum class ByteOrderMark { None, Utf8, Utf16, Utf16Unmarked };

// A whole text file held in memory and read one character at a time.
class TextReader {
 public:
  static constexpr int kEof = -1;

  TextReader() = default;
  // The text of a file as it stood on disk (the CR LF translation happens while reading).
  explicit TextReader(std::string bytes) : m_bytes(std::move(bytes)) {}

  // Reads the file at a Windows-form path; false when it cannot be opened or read.
  bool open(LPCTSTR path);

  // The next character (0-255) or kEof; CR LF comes as LF.
  int get();
  // Puts the last character read back (one level, as ungetc).
  void unget(int c);
  // The line being read, from 1: each LF (a CR LF pair) or lone CR read ends one.
  int line() const { return m_lineEnds + 1; }
  // Up to maxChars characters through the next LF (included); false at the end of the text.
  bool readLine(std::string& line, size_t maxChars = std::string::npos);
  bool atEnd() const { return m_pushed == kNone && m_pos >= m_bytes.size(); }
  // At the start of the text: passes over a UTF-8 byte-order mark and converts the text behind a
  // UTF-16 one (little- or big-endian) to UTF-8; says which mark it found. Text without a mark that
  // reads cleanly as UTF-16 of one byte order (see TextStream.cpp) is converted too.
  ByteOrderMark decodeByteOrderMark();
  // Whether the UTF-16 text held a byte beyond its last whole pair (left out).
  bool oddByte() const { return m_oddByte; }
  // Whether the text to read holds a zero byte, as decodeByteOrderMark found.
  bool holdsZero() const { return m_holdsZero; }
  // Drops the NUL bytes and Ctrl+Z end marks that pad the end of the text.
  void dropEndPadding();
  // Puts another text in place of the bytes not read yet.
  void replaceRest(std::string text);
  // The bytes not read yet (a character put back is not among them).
  std::string_view rest() const { return std::string_view(m_bytes).substr(std::min(m_pos, m_bytes.size())); }

 private:
  static constexpr int kNone = -2;
  std::string m_bytes;
  size_t m_pos = 0;
  int m_pushed = kNone;
  int m_lineEnds = 0;
  bool m_oddByte = false;
  bool m_holdsZero = false;

  void decodeUtf16(std::string_view bytes, bool bigEndian);
};

// Text written to memory and saved as a whole; saving replaces the file atomically.
class TextWriter {
 public:
  void put(char c);
  void write(std::string_view text);
  // The bytes as they reach the file.
  const std::string& bytes() const { return m_bytes; }
  // Saves to a Windows-form path; false when it cannot be written.
  bool save(LPCTSTR path) const;

 private:
  std::string m_bytes;
};

}  // namespace skarn
