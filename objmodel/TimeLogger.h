// Records how long nested steps take: each mark appends one line with the seconds since the
// previous line and since the start of every open step. Times are wall-clock milliseconds.
#pragma once

#include <cstdint>
#include <string>

class TimeLogger {
 public:
  static constexpr int kLevels = 20;

  TimeLogger();
  virtual ~TimeLogger();
  TimeLogger(const TimeLogger&) = delete;
  TimeLogger& operator=(const TimeLogger&) = delete;

  void MarkBegin(const char* name);
  void MarkBegin(const char* name, int32_t now);
  void MarkEnd();
  void MarkEnd(int32_t now);
  // Ends every step opened inside the named one, innermost first, then the named step.
  void MarkEnd(const char* name);
  void MarkEnd(const char* name, int32_t now);

  std::string GetLog() const { return log; }
  // The path is in Windows form ("C:\\Logs\\timing.log").
  void SetLogPath(const char* path, bool writeEachEntry, bool writeAtEnd);

  // Milliseconds of the wall clock (a monotonic clock, counted from the library's load).
  static int32_t Now();

 private:
  void logEntry(int32_t now, bool begin);
  void writeLogFile() const;
  void endLevel(int32_t now);

  int level = 0;
  int32_t stamps[kLevels] = {};
  std::string names[kLevels];
  std::string log;
  std::string path;
  bool writeEachEntry = false;
  bool writeAtEnd = false;
};
