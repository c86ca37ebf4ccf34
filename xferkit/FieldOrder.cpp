/*
 * Writes an engine's field order as text and reads it back, refusing any text that would give
 * duplicate or out-of-range positions. Loading works on copies of every field's position and skip,
 * and it writes them into the engine only after the whole text has parsed and the positions have
 * passed usable.
 */
#include "xferkit/FieldOrder.h"

#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "xferkit/CGetImportFields.h"

namespace skarn::xferkit {

namespace {

struct Token {
  int position;
  int skip;
};

// The whole text must be one number: "12" passes, while " 12", "12x" and an empty text fail.
bool parseNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

bool parseToken(std::string_view text, Token& token) {
  const size_t comma = text.find(',');
  // The token is split at the first comma, so "1,0,2" fails because "0,2" is not a number.
  return comma != std::string_view::npos && parseNumber(text.substr(0, comma), token.position) &&
         parseNumber(text.substr(comma + 1), token.skip);
}

bool usable(const std::vector<int>& positions) {
  std::set<int> seen;
  for (int p : positions) {
    // insert reports a repeat, so {0, 2, 0} is refused.
    if (p < 0 || p > kMaxSortPosition || !seen.insert(p).second) return false;
  }
  return true;
}

}  // namespace

CString SaveFieldOrderString(const CGetImportFields& engine) {
  std::string order;
  for (int i = 0; i < engine.GetFieldCount(); ++i) {
    const ImportFlds* field = engine.GetField(i);
    if (i) order += '|';
    // Fields 0 and 1 at positions 1 and 0, neither skipped, give "1,0|0,0".
    order += std::to_string(field->m_sortPosition) + "," + std::to_string(field->m_skip);
  }
  return CString(order.c_str());
}

bool LoadFieldOrderString(CGetImportFields& engine, const CString& order) {
  const int count = engine.GetFieldCount();
  std::vector<int> positions(static_cast<size_t>(count));
  std::vector<int> skips(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Starting from the current values lets fields without a token keep theirs.
    positions[static_cast<size_t>(i)] = engine.GetField(i)->m_sortPosition;
    skips[static_cast<size_t>(i)] = engine.GetField(i)->m_skip;
  }
  const std::string& text = order.str();
  size_t start = 0;
  // A trailing '|' ends the loop, since start then reaches the text's end; an empty token between
  // two bars fails to parse.
  for (int i = 0; i < count && start < text.size(); ++i) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    Token token{};
    if (!parseToken(std::string_view(text).substr(start, end - start), token)) return false;
    positions[static_cast<size_t>(i)] = token.position;
    skips[static_cast<size_t>(i)] = token.skip;
    start = end + 1;
  }
  // Skips are not checked; only the positions must be distinct and within range.
  if (!usable(positions)) return false;
  for (int i = 0; i < count; ++i) {
    engine.GetField(i)->m_sortPosition = positions[static_cast<size_t>(i)];
    engine.GetField(i)->m_skip = skips[static_cast<size_t>(i)];
  }
  return true;
}

bool HasUsableSortPositions(const CGetImportFields& engine) {
  std::vector<int> positions;
  for (int i = 0; i < engine.GetFieldCount(); ++i) positions.push_back(engine.GetField(i)->m_sortPosition);
  return usable(positions);
}

}  // namespace skarn::xferkit
