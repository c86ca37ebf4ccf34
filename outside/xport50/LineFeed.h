// How a calendar read tells its steps (VCalReadSteps) how far it has come, and the feed that hands
// libical the text a line at a time so the parse itself can be followed and stopped.
#pragma once

#include <cstddef>
#include <string_view>

#include "outside/xport50/LibIcal.h"
#include "outside/xport50/VCalImport.h"

namespace skarn::xport {

// The events a calendar text holds (its BEGIN:VEVENT lines).
int eventsIn(std::string_view text);

// What a read tells its steps: the events of the text, and those mapped so far over all its
// calendars. Once the steps answered false the read stops.
struct ReadProgress {
  VCalReadSteps* steps = nullptr;
  int total = 0;
  int mapped = 0;
  bool stopped = false;

  // After an event was mapped: false once the read stops.
  bool eventMapped();
};

// Hands libical the text a line at a time, as its string reader does (CR LF given as LF), tells the
// steps each event begun, and ends the text early once they answer that the read stops.
class LineFeed {
 public:
  LineFeed(std::string_view text, ReadProgress& progress) : m_text(text), m_progress(progress) {}

  // libical's line reader (icalparser_line_gen_func); `self` is the feed.
  static char* next(char* out, size_t size, void* self);

 private:
  char* next(char* out, size_t size);

  std::string_view m_text;
  ReadProgress& m_progress;
  size_t m_at = 0;
  bool m_atLineStart = true;
  int m_begun = 0;
};

// libical's parse of the whole text, fed through a LineFeed: null when nothing could be read, or
// when the read stopped (progress.stopped). Call under LibIcal's lock.
icalcomponent* parseText(std::string_view text, ReadProgress& progress);

}  // namespace skarn::xport
