/*
 * Cuts one calendar text into several smaller calendars. sortLines sorts the lines by BEGIN/END
 * depth into three groups: the calendar's own lines, its entries, and its closing part. vcalParts
 * then builds each part as the own lines, then a run of entries, then the closing part. A folded
 * line stays with the line it continues.
 */
#include "outside/xport50/VCalParts.h"

#include "outside/xport50/VCalText.h"

namespace skarn::xport::vcal {

namespace {

// The line must be strictly longer than the head, so a bare "BEGIN:" counts as neither a begin nor
// an end.
bool startsNoCase(std::string_view line, std::string_view head) {
  return line.size() > head.size() && equalsNoCase(line.substr(0, head.size()), head);
}

// The calendar's lines sorted out: those of the calendar itself (before and between its entries),
// each entry whole with its folded lines, and the END line with whatever follows it.
struct Sorted {
  std::string head;
  std::vector<std::string> entries;
  std::string tail;
  bool oneCalendar = true;
};

Sorted sortLines(std::string_view text) {
  Sorted out;
  int depth = 0;
  bool ended = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t next = eol == std::string_view::npos ? text.size() : eol + 1;
    std::string_view raw = text.substr(pos, next - pos);
    pos = next;
    // A continuation line is never classified, so it goes to the same group as the line before it.
    const bool folded = raw[0] == ' ' || raw[0] == '\t';
    const std::string line = folded ? std::string() : trim(raw);
    const bool begin = startsNoCase(line, "BEGIN:"), end = startsNoCase(line, "END:");
    if (ended) {
      if (begin) out.oneCalendar = false;
      out.tail.append(raw);
      continue;
    }
    // At depth 1 the calendar is open, so a BEGIN starts a new entry. The entry collects every
    // line down to and including its END at depth 2.
    if (begin && depth == 1) out.entries.emplace_back();
    if (depth >= 2 || (begin && depth == 1))
      out.entries.back().append(raw);
    else if (end && depth == 1)
      out.tail.append(raw);
    else
      out.head.append(raw);
    depth += begin ? 1 : end ? -1 : 0;
    ended = end && depth == 0;
  }
  return out;
}

}  // namespace

std::vector<std::string> vcalParts(std::string_view text, size_t entriesAPart) {
  Sorted sorted = sortLines(text);
  // Example: 450 entries with 200 a part make three parts of 200, 200 and 50 entries. Each part
  // repeats the same own lines and closing part.
  if (!sorted.oneCalendar || entriesAPart == 0 || sorted.entries.size() <= entriesAPart)
    return {std::string(text)};
  std::vector<std::string> parts;
  for (size_t first = 0; first < sorted.entries.size(); first += entriesAPart) {
    std::string part = sorted.head;
    for (size_t i = first; i < sorted.entries.size() && i < first + entriesAPart; ++i)
      part += sorted.entries[i];
    part += sorted.tail;
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace skarn::xport::vcal
