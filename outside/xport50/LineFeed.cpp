/*
 * eventsIn counts events for the totals. parseText gives libical a LineFeed as generator data, and
 * libical pulls lines through the static next. Each line is copied with CR LF as LF, and each
 * BEGIN:VEVENT at a line start is reported as a parsing step. Once the steps answer false, next
 * returns null, which libical takes as the text's end. eventMapped reports the later mapping stage
 * on the same ReadProgress.
 */
#include "outside/xport50/LineFeed.h"

#include <algorithm>
#include <cstring>

#include "outside/xport50/VCalText.h"

namespace skarn::xport {

namespace {

bool beginsEvent(std::string_view line) {
  constexpr std::string_view kBegin = "BEGIN:VEVENT";
  if (line.size() < kBegin.size() || !vcal::equalsNoCase(line.substr(0, kBegin.size()), kBegin)) return false;
  const std::string_view rest = line.substr(kBegin.size());
  // Only blanks may follow, so a longer component name starting with VEVENT is not counted.
  return rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

int eventsIn(std::string_view text) {
  int count = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (beginsEvent(text.substr(at, end - at))) ++count;
    at = end + 1;
  }
  return count;
}

bool ReadProgress::eventMapped() {
  if (!steps || stopped) return !stopped;
  ++mapped;
  // The total is raised to the count done, so done never exceeds it.
  stopped = !steps->step(VCalReadSteps::kMapping, mapped, std::max(total, mapped));
  return !stopped;
}

char* LineFeed::next(char* out, size_t size, void* self) {
  return static_cast<LineFeed*>(self)->next(out, size);
}

char* LineFeed::next(char* out, size_t size) {
  // A buffer under 2 bytes has no room for a character and its terminator.
  if (m_progress.stopped || m_at >= m_text.size() || size < 2) return nullptr;
  size_t end = m_text.find('\n', m_at);
  size_t length = end == std::string_view::npos ? m_text.size() - m_at : end + 1 - m_at;
  bool crlf = end != std::string_view::npos && length >= 2 && m_text[end - 1] == '\r';
  size_t copied = crlf ? length - 1 : length;
  // An overlong line is split and its rest comes on the next call. m_atLineStart then stays false,
  // so the rest is never taken for a BEGIN line.
  if (copied > size - 1) {
    copied = size - 1;
    crlf = false;
    length = copied;
  }
  const bool lineStart = m_atLineStart;
  // With CR LF, the bytes before the CR are copied, then LF is written in its place.
  std::memcpy(out, m_text.data() + m_at, crlf ? copied - 1 : copied);
  if (crlf) out[copied - 1] = '\n';
  out[copied] = '\0';
  m_at += length;
  m_atLineStart = m_text[m_at - 1] == '\n';
  if (lineStart && m_progress.steps && beginsEvent(std::string_view(out, copied))) {
    ++m_begun;
    m_progress.stopped =
        !m_progress.steps->step(VCalReadSteps::kParsing, m_begun, std::max(m_progress.total, m_begun));
  }
  return out;
}

icalcomponent* parseText(std::string_view text, ReadProgress& progress) {
  LineFeed feed(text, progress);
  icalparser* parser = icalparser_new();
  if (!parser) return nullptr;
  icalparser_set_gen_data(parser, &feed);
  const icalerrorstate was = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
  icalcomponent* root = icalparser_parse(parser, &LineFeed::next);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, was);
  icalparser_free(parser);
  // A stopped parse leaves a partial tree, which is freed here.
  if (root && progress.stopped) {
    icalcomponent_free(root);
    return nullptr;
  }
  return root;
}

}  // namespace skarn::xport
