#include "outside/xport50/CalendarLimits.h"

#include <algorithm>
#include <cctype>

#include "outside/xport50/VCalText.h"

namespace skarn::xport {

namespace {

bool startsNoCase(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && std::equal(word.begin(), word.end(), line.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

// The longest parameter of a property's head: the text before the first ":" outside quotes,
// split at ";" outside quotes.
size_t longestParameter(std::string_view line) {
  size_t longest = 0, current = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ':') break;
    if (!quoted && c == ';') {
      longest = std::max(longest, current);
      current = 0;
    } else {
      ++current;
    }
  }
  return std::max(longest, current);
}

class Scan {
 public:
  std::string line(size_t length, std::string_view head) {
    if (length > CalendarLimits::kMaxLineBytes)
      return "A line of the calendar is longer than " + mib(CalendarLimits::kMaxLineBytes) + ".";
    if (length > CalendarLimits::kLongLine) {
      m_work += double(length) * double(length);
      if (m_work > CalendarLimits::kMaxLineWork)
        return "The calendar's long lines together are more than it can read (" +
               mib(CalendarLimits::kMaxLineBytes) + " as one line).";
    }
    if (longestParameter(head) > CalendarLimits::kMaxParameterBytes)
      return "A parameter of the calendar is longer than " +
             std::to_string(CalendarLimits::kMaxParameterBytes >> 10) + " KiB.";
    if (startsNoCase(head, "BEGIN:")) return begin(head.substr(6));
    if (startsNoCase(head, "END:")) return end(head.substr(4));
    return "";
  }

 private:
  static std::string mib(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

  std::string begin(std::string_view name) {
    if (++m_components > CalendarLimits::kMaxComponents)
      return "The calendar holds more than " + std::to_string(CalendarLimits::kMaxComponents) + " entries.";
    if (startsNoCase(name, "VTIMEZONE") && ++m_zones > CalendarLimits::kMaxTimeZones)
      return "The calendar holds more than " + std::to_string(CalendarLimits::kMaxTimeZones) + " time zones.";
    if (m_depthInEvent > 0 || startsNoCase(name, "VEVENT") || startsNoCase(name, "VTODO")) {
      if (m_depthInEvent == 0) m_inEvent = 0;
      ++m_depthInEvent;
      if (++m_inEvent > CalendarLimits::kMaxComponentsInEvent + 1)
        return "An event of the calendar holds more than " +
               std::to_string(CalendarLimits::kMaxComponentsInEvent) + " alarms or other parts.";
    }
    return "";
  }
  std::string end(std::string_view) {
    if (m_depthInEvent > 0) --m_depthInEvent;
    return "";
  }

  double m_work = 0;
  size_t m_components = 0, m_zones = 0, m_inEvent = 0;
  int m_depthInEvent = 0;
};

bool containsNoCase(std::string_view text, std::string_view word) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at)
    if (startsNoCase(text.substr(at), word)) return true;
  return false;
}

// The bytes a piece of a quoted-printable value stands for: "=XX" is one byte, a soft break (the
// "=" that ends a line) none.
size_t decodedLength(std::string_view piece) {
  size_t length = piece.size();
  for (size_t at = piece.find('='); at != std::string_view::npos; at = piece.find('=', at + 1))
    length -= std::min(length, at + 1 == piece.size() ? size_t(1) : size_t(2));
  return length;
}

}  // namespace

std::string CalendarLimits::exceeded(std::string_view text) {
  Scan scan;
  // A logical line: a physical line and the folded ones after it (starting with a blank or tab).
  // In a vCalendar 1.0 text, a quoted-printable value also goes on after a line that ends with a
  // soft break, and what counts is the value it stands for (the reader joins and decodes it).
  constexpr size_t kHeadWindow = kMaxParameterBytes * 2 + 16;
  const bool softBreaks = vcal::isVCalendar10(text);
  size_t start = 0, length = 0;
  std::string_view head;
  bool headOpen = false;
  bool quoted = false;     // the logical line is a quoted-printable property
  bool softBreak = false;  // and its last physical line ended with a soft break
  auto finish = [&]() { return length || !head.empty() ? scan.line(length, head) : std::string(); };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t stop = eol == std::string_view::npos ? text.size() : eol;
    std::string_view raw = text.substr(pos, stop - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const bool folded = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && pos > start;
    if (folded || (quoted && softBreak)) {
      std::string_view rest = folded ? raw.substr(1) : raw;
      length += quoted ? decodedLength(rest) : rest.size();
      // The head goes on while no ":" came yet (looked for in the new line only; the head is
      // cut where a parameter past the bound shows in any case).
      if (headOpen) {
        head = text.substr(start, std::min(stop - start, kHeadWindow));
        headOpen = raw.find(':') == std::string_view::npos && head.size() < kHeadWindow;
      }
    } else {
      if (std::string why = finish(); !why.empty()) return why;
      start = pos;
      const size_t colon = raw.find(':');
      quoted = softBreaks && containsNoCase(raw.substr(0, colon), "QUOTED-PRINTABLE");
      length = quoted && colon != std::string_view::npos ? colon + 1 + decodedLength(raw.substr(colon + 1))
                                                         : raw.size();
      head = raw.substr(0, std::min(raw.size(), kHeadWindow));
      headOpen = colon == std::string_view::npos && head.size() < kHeadWindow;
    }
    softBreak = quoted && !raw.empty() && raw.back() == '=';
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return finish();
}

size_t CalendarLimits::componentCut(std::string_view text, size_t& eventsLeftOut, bool& insideCalendar) {
  eventsLeftOut = 0;
  insideCalendar = false;
  size_t cut = std::string_view::npos, components = 0, entryStart = 0;
  bool entryIsEvent = false;
  int depth = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t eol = text.find('\n', pos);
    const size_t stop = eol == std::string_view::npos ? text.size() : eol;
    std::string_view line = text.substr(pos, stop - pos);
    if (startsNoCase(line, "BEGIN:")) {
      const bool event = depth == 1 && startsNoCase(line.substr(6), "VEVENT");
      if (depth <= 1) {
        entryStart = pos;
        entryIsEvent = event;
      }
      if (cut == std::string_view::npos && ++components > kMaxComponents) {
        cut = entryStart;
        insideCalendar = depth >= 1;
        // A cut inside an event (at one of its alarms) leaves that event out too.
        if (depth >= 2 && entryIsEvent) ++eventsLeftOut;
      }
      if (cut != std::string_view::npos && event) ++eventsLeftOut;
      ++depth;
    } else if (startsNoCase(line, "END:")) {
      --depth;
    }
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return cut;
}

}  // namespace skarn::xport
