#include "xferkit/TextStream.h"

#include <algorithm>
#include <cstring>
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
  m_oddByte = false;
  m_holdsZero = false;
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

// Characters a text may hold below U+0020: TAB, the line ends, VT, FF and the Ctrl+Z end mark.
bool textControl(unsigned unit) {
  return unit == '\t' || unit == '\n' || unit == 0x0B || unit == 0x0C || unit == '\r' || unit == 0x1A;
}

// The padding that may follow the end of a text: NUL bytes and Ctrl+Z end marks.
bool padding(unsigned unit) {
  return unit == 0 || unit == 0x1A;
}

unsigned unitAt(std::string_view bytes, size_t at, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[at]);
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  return bigEndian ? (first << 8) | second : (second << 8) | first;
}

// How well whole pairs of bytes read as UTF-16 text of one byte order.
struct Utf16Fit {
  bool clean = true;        // every surrogate paired, no control character but those of text
  size_t latin = 0;         // characters U+0001-U+00FF, whose other byte is zero
  bool structured = false;  // holds a line end or a separator (TAB, comma, semicolon)
};

Utf16Fit fitAsUtf16(std::string_view pairs, bool bigEndian) {
  Utf16Fit fit;
  size_t end = pairs.size();
  while (end >= 2 && padding(unitAt(pairs, end - 2, bigEndian))) end -= 2;
  for (size_t i = 0; i < end; i += 2) {
    const unsigned unit = unitAt(pairs, i, bigEndian);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const bool paired = i + 3 < end && (unitAt(pairs, i + 2, bigEndian) & 0xFC00) == 0xDC00;
      if (!paired) return {false};
      i += 2;
      continue;
    }
    if ((unit >= 0xDC00 && unit <= 0xDFFF) || unit >= 0xFFFE || (unit < 0x20 && !textControl(unit)))
      return {false};
    if (unit < 0x100) ++fit.latin;
    fit.structured =
        fit.structured || unit == '\n' || unit == '\r' || unit == '\t' || unit == ',' || unit == ';';
  }
  return fit;
}

// Whether text without a byte-order mark is UTF-16, and of which byte order (true: big-endian).
// Text of one byte a character holds no zero byte, so a text without one is passed over at once.
// Otherwise a byte order fits when its pairs decode cleanly (surrogates paired, no control
// character that text never holds, NUL and Ctrl+Z only as padding at the end), it holds line ends
// or separators, as any file the reader takes does, and at least two characters put their zero
// byte on its high side (a single stray zero in other text does not turn it). Where both orders
// fit, the one with more such characters: in the wrong order only the rare characters U+xx00
// (U+4E00, U+B300) give them.
std::optional<bool> unmarkedUtf16(std::string_view bytes, bool holdsZero) {
  if (!holdsZero) return std::nullopt;
  const std::string_view pairs = bytes.substr(0, bytes.size() & ~size_t{1});
  const Utf16Fit little = fitAsUtf16(pairs, false);
  const Utf16Fit big = fitAsUtf16(pairs, true);
  const auto fits = [](const Utf16Fit& f) { return f.clean && f.structured && f.latin >= 2; };
  if (fits(little) && fits(big)) return big.latin > little.latin;
  if (fits(little)) return false;
  if (fits(big)) return true;
  return std::nullopt;
}

}  // namespace

ByteOrderMark TextReader::decodeByteOrderMark() {
  if (m_pos != 0 || m_pushed != kNone) return ByteOrderMark::None;
  m_holdsZero = std::memchr(m_bytes.data(), 0, m_bytes.size()) != nullptr;
  if (m_bytes.starts_with("\xEF\xBB\xBF")) {
    m_pos = 3;
    return ByteOrderMark::Utf8;
  }
  const bool little = m_bytes.starts_with("\xFF\xFE");
  if (little || m_bytes.starts_with("\xFE\xFF")) {
    decodeUtf16(std::string_view(m_bytes).substr(2), !little);
    return ByteOrderMark::Utf16;
  }
  const std::optional<bool> bigEndian = unmarkedUtf16(m_bytes, m_holdsZero);
  if (!bigEndian) return ByteOrderMark::None;
  decodeUtf16(m_bytes, *bigEndian);
  return ByteOrderMark::Utf16Unmarked;
}

void TextReader::decodeUtf16(std::string_view bytes, bool bigEndian) {
  m_oddByte = bytes.size() % 2 != 0;
  m_bytes = Utf::utf16BytesToUtf8(bytes, bigEndian);
  m_holdsZero = std::memchr(m_bytes.data(), 0, m_bytes.size()) != nullptr;
}

void TextReader::dropEndPadding() {
  size_t end = m_bytes.size();
  while (end > m_pos && padding(static_cast<unsigned char>(m_bytes[end - 1]))) --end;
  m_bytes.resize(end);
}

void TextReader::replaceRest(std::string text) {
  m_bytes.replace(std::min(m_pos, m_bytes.size()), std::string::npos, text);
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
