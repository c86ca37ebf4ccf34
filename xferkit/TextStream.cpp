#include "xferkit/TextStream.h"

#include <algorithm>
#include <optional>

#include "platform/base/FileSave.h"
#include "platform/base/Utf.h"

namespace skarn {

bool TextReader::open(LPCTSTR path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    const ULONGLONG length = file.GetLength();
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      const UINT got = file.Read(bytes.data() + done, static_cast<UINT>(bytes.size() - done));
      if (got == 0) break;
      done += got;
    }
    bytes.resize(done);
    m_bytes = std::move(bytes);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  m_pos = 0;
  m_pushed = kNone;
  return true;
}

int TextReader::get() {
  int c = kEof;
  if (m_pushed != kNone) {
    c = m_pushed;
    m_pushed = kNone;
  } else if (m_pos < m_bytes.size()) {
    c = static_cast<unsigned char>(m_bytes[m_pos++]);
    if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
      ++m_pos;
      c = '\n';
    }
  }
  if (c == '\n' || c == '\r') ++m_lineEnds;
  return c;
}

void TextReader::unget(int c) {
  if (c == kEof) return;
  m_pushed = c;
  if (c == '\n' || c == '\r') --m_lineEnds;
}

bool TextReader::readLine(std::string& line, size_t maxChars) {
  line.clear();
  if (atEnd()) return false;
  while (line.size() < maxChars) {
    const int c = get();
    if (c == kEof) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return true;
}

namespace {

// UTF-16 code units of the given byte order to UTF-8; a lone surrogate or an odd last byte becomes
// U+FFFD.
std::string utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  if (bytes.size() % 2 != 0) units.push_back(u'\uFFFD');
  return Utf::utf16ToUtf8(units);
}

// Whether text without a byte-order mark is UTF-16, and of which byte order (true: big-endian):
// no text of one byte a character holds a zero byte, while every character below U+0100 in
// UTF-16 has one, on the same side of its pair, and a separated file's separators and line ends
// are such characters. Nothing when the zero bytes do not say so: none, as many on both sides,
// or too few for text (a stray zero byte in a text of one byte a character).
std::optional<bool> unmarkedUtf16(std::string_view bytes) {
  size_t zeros[2] = {0, 0};  // at even and at odd places
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++zeros[i % 2];
  const size_t pairs = bytes.size() / 2;
  // A few characters such as U+0100 or U+4E00 put their zero on the other side.
  const auto oneSide = [pairs](size_t side, size_t other) { return side * 8 >= pairs && other * 10 <= side; };
  if (pairs > 0 && oneSide(zeros[1], zeros[0])) return false;
  if (pairs > 0 && oneSide(zeros[0], zeros[1])) return true;
  return std::nullopt;
}

}  // namespace

ByteOrderMark TextReader::decodeByteOrderMark() {
  if (m_pos != 0 || m_pushed != kNone) return ByteOrderMark::None;
  if (m_bytes.starts_with("\xEF\xBB\xBF")) {
    m_pos = 3;
    return ByteOrderMark::Utf8;
  }
  const bool little = m_bytes.starts_with("\xFF\xFE");
  if (little || m_bytes.starts_with("\xFE\xFF")) {
    m_bytes = utf16BytesToUtf8(std::string_view(m_bytes).substr(2), !little);
    return ByteOrderMark::Utf16;
  }
  const std::optional<bool> bigEndian = unmarkedUtf16(m_bytes);
  if (!bigEndian) return ByteOrderMark::None;
  m_bytes = utf16BytesToUtf8(m_bytes, *bigEndian);
  return ByteOrderMark::Utf16Unmarked;
}

void TextWriter::put(char c) {
  if (c == '\n') m_bytes.push_back('\r');
  m_bytes.push_back(c);
}

void TextWriter::write(std::string_view text) {
  for (char c : text) put(c);
}

bool TextWriter::save(LPCTSTR path) const {
  return FileSave::Save(path, "txt", m_bytes.data(), m_bytes.size()) != FALSE;
}

}  // namespace skarn
