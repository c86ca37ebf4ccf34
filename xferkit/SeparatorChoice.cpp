#include "xferkit/SeparatorChoice.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace {

// What a byte is to the walk; most bytes are Other, and a run of them is passed over in a tight
// loop: the walk is made on every import, before the file is read.
enum ByteKind : unsigned char {
  kOther,
  kBlank,
  kQuote,
  kLineEnd,
  kTabKind,
  kSemicolonKind,
  kCommaKind,
  kDropped,  // a control character the reader drops from every field (an end mark, Ctrl+Z)
};

constexpr std::array<unsigned char, 256> kByteKinds = [] {
  std::array<unsigned char, 256> kinds{};
  for (unsigned char c = 0x01; c <= 0x1A; ++c)
    if (c != '\t' && c != '\n' && c != 0x0B && c != '\r') kinds[c] = kDropped;
  kinds[' '] = kBlank;
  kinds['"'] = kQuote;
  kinds['\n'] = kLineEnd;
  kinds['\r'] = kLineEnd;
  kinds['\t'] = kTabKind;
  kinds[';'] = kSemicolonKind;
  kinds[','] = kCommaKind;
  return kinds;
}();

// What is counted on each line: TABs, semicolons, commas but decimal ones, and every comma.
enum Count : size_t { kTabs, kSemicolons, kCommas, kAllCommas, kCounts };
constexpr char kSeparatorOf[kCounts] = {'\t', ';', ',', ','};
constexpr size_t kNowhere = static_cast<size_t>(-1);

struct LineCounts {
  std::array<int, kCounts> count{};
  // Where the first of each stands; for every comma, where the first that is no decimal comma does.
  std::array<size_t, kCounts> first{kNowhere, kNowhere, kNowhere, kNowhere};
  bool holdsText = false;  // anything but blanks, quotes and separators
};

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// The lines seen so far: which counts are the same, more than none, on every line, and which are
// more than none on every line.
class Tally {
 public:
  void take(const LineCounts& line) {
    if (!m_firstLine) {
      m_firstLine = line;
      for (size_t k = 0; k < kCounts; ++k) m_alike[k] = m_split[k] = line.count[k] > 0;
      return;
    }
    for (size_t k = 0; k < kCounts; ++k) {
      m_alike[k] = m_alike[k] && line.count[k] == m_firstLine->count[k];
      m_split[k] = m_split[k] && line.count[k] > 0;
    }
  }

  char separator(char chosen) const {
    if (!m_firstLine) return chosen;
    // Splitting alike beats only splitting; a decimal comma counts only where nothing splits the
    // lines alike without it.
    std::optional<Count> k = winner(m_alike, {kTabs, kSemicolons, kCommas});
    if (!k) k = winner(m_alike, {kAllCommas});
    if (!k) k = winner(m_split, {kTabs, kSemicolons, kAllCommas});
    return k ? kSeparatorOf[*k] : chosen;
  }

 private:
  // TAB first; else the one that comes first in the first line.
  std::optional<Count> winner(const std::array<bool, kCounts>& holds,
                              std::initializer_list<Count> counts) const {
    std::optional<Count> best;
    for (const Count k : counts) {
      if (!holds[k]) continue;
      if (k == kTabs) return k;
      if (!best || firstOf(k) < firstOf(*best)) best = k;
    }
    return best;
  }

  size_t firstOf(Count k) const { return m_firstLine->first[k == kAllCommas ? kCommas : k]; }

  std::optional<LineCounts> m_firstLine;
  std::array<bool, kCounts> m_alike{};
  std::array<bool, kCounts> m_split{};
};

// The next byte at or after `at` that is not Other, or `size`. Eight bytes at a time: most of a
// file is letters and digits.
size_t skipOther(const unsigned char* bytes, size_t at, size_t size) {
  for (; at + 8 <= size; at += 8) {
    const unsigned kinds = kByteKinds[bytes[at]] | kByteKinds[bytes[at + 1]] | kByteKinds[bytes[at + 2]] |
                           kByteKinds[bytes[at + 3]] | kByteKinds[bytes[at + 4]] | kByteKinds[bytes[at + 5]] |
                           kByteKinds[bytes[at + 6]] | kByteKinds[bytes[at + 7]];
    if (kinds != kOther) break;
  }
  while (at < size && kByteKinds[bytes[at]] == kOther) ++at;
  return at;
}

// Past the quoted value whose opening quote stands before `at` ("" inside stands for a quote); a
// line break inside stays in the line. An unclosed quote runs to the end (the reader reports it).
size_t pastQuotedValue(const unsigned char* bytes, size_t at, size_t size, LineCounts& line) {
  const size_t start = at;
  for (;;) {
    while (at < size && bytes[at] != '"') ++at;
    if (at + 1 >= size || bytes[at + 1] != '"') break;
    at += 2;
  }
  for (size_t i = start; i < at && !line.holdsText; ++i) line.holdsText = bytes[i] != ' ' && bytes[i] != '"';
  return at < size ? at + 1 : size;
}

void countAt(LineCounts& line, Count k, size_t at) {
  if (line.count[k]++ == 0) line.first[k] = at;
}

void walk(std::string_view text, Tally& tally) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  LineCounts line;
  bool fieldStart = true;  // only blanks since the line's or the last separator's start
  size_t at = 0;
  while (at < size) {
    switch (kByteKinds[bytes[at]]) {
      case kOther:
        line.holdsText = true;
        fieldStart = false;
        at = skipOther(bytes, at + 1, size);
        continue;
      case kBlank:
        break;
      case kDropped:
        fieldStart = false;  // the reader opens no quoted value after it either
        break;
      case kQuote:
        if (fieldStart) {
          at = pastQuotedValue(bytes, at + 1, size, line);
          fieldStart = false;
          continue;
        }
        line.holdsText = true;  // a quote inside a value, as an inch mark
        break;
      case kLineEnd:
        if (line.holdsText) tally.take(line);
        line = {};
        fieldStart = true;
        break;
      case kTabKind:
        countAt(line, kTabs, at);
        fieldStart = true;
        break;
      case kSemicolonKind:
        countAt(line, kSemicolons, at);
        fieldStart = true;
        break;
      case kCommaKind:
        ++line.count[kAllCommas];
        if (at == 0 || at + 1 >= size || !isDigit(bytes[at - 1]) || !isDigit(bytes[at + 1]))
          countAt(line, kCommas, at);
        fieldStart = true;
        break;
    }
    ++at;
  }
  if (line.holdsText) tally.take(line);
}

}  // namespace

char SeparatorChoice::InUse(std::string_view text, char chosen) {
  Tally tally;
  walk(text, tally);
  return tally.separator(chosen);
}
