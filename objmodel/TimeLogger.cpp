#include "objmodel/TimeLogger.h"

#include <chrono>
#include <cstdio>

#include "platform/base/FileSave.h"

namespace {

const auto g_clockOrigin = std::chrono::steady_clock::now();

}  // namespace

int32_t TimeLogger::Now() {
  auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_clockOrigin);
  return static_cast<int32_t>(static_cast<uint32_t>(elapsed.count()));
}

TimeLogger::TimeLogger() : log("     DELTA\r\n") {
  stamps[0] = Now();
}

TimeLogger::~TimeLogger() {
  if (writeAtEnd) writeLogFile();
}

void TimeLogger::MarkBegin(const char* name) {
  MarkBegin(name, Now());
}

void TimeLogger::MarkBegin(const char* name, int32_t now) {
  if (level < kLevels - 1) ++level;
  stamps[level] = now;
  names[level] = name ? name : "";
  logEntry(now, true);
}

void TimeLogger::MarkEnd() {
  MarkEnd(Now());
}

void TimeLogger::MarkEnd(int32_t now) {
  endLevel(now);
}

void TimeLogger::MarkEnd(const char* name) {
  MarkEnd(name, Now());
}

// A name that no open step bears closes the open steps down to the outermost one and then ends
// that one too: the loop stops when no inner level is left.
void TimeLogger::MarkEnd(const char* name, int32_t now) {
  const std::string wanted = name ? name : "";
  while (level > 1 && names[level] != wanted) endLevel(now);
  endLevel(now);
}

void TimeLogger::SetLogPath(const char* newPath, bool eachEntry, bool atEnd) {
  path = newPath ? newPath : "";
  writeEachEntry = eachEntry;
  writeAtEnd = atEnd;
}

void TimeLogger::endLevel(int32_t now) {
  logEntry(now, false);
  if (level > 1) --level;
}

void TimeLogger::logEntry(int32_t now, bool begin) {
  if (level < 1) level = 1;
  if (level > kLevels - 1) level = kLevels - 1;
  std::string line;
  char column[64];
  for (int i = 0; i <= level; ++i) {
    // Differences wrap like the 32-bit clock readings themselves.
    auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(stamps[i]));
    std::snprintf(column, sizeof column, "%11.3f ", elapsed * 0.001);
    line += column;
  }
  stamps[0] = now;
  line += names[level];
  line += begin ? " begin\r\n" : " end\r\n";
  log += line;
  if (writeEachEntry) writeLogFile();
}

// The file always holds the whole log: written to a new file beside the old one, then moved over
// it. A file that cannot be written is left as it was; the text stays in memory.
void TimeLogger::writeLogFile() const {
  if (!path.empty()) FileSave::Save(path.c_str(), "log", log.data(), log.size());
}
