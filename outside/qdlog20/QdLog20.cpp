/*
 * Keeps a synchronisation log as a text file under the data root, one line per entry: the activity
 * number, a tab, then the text. Backslashes, newlines and carriage returns in the text are
 * escaped, so every entry stays on one line. A single process-wide mutex serialises appending,
 * reading and clearing. The test state is a separate atomic and never touches the file. Ordinal52
 * and Ordinal56 forward to LogAddEntry and LogTestState.
 */
#include "outside/qdlog20/QdLog20.h"

#include <atomic>
#include <sstream>
#include <mutex>

#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace {

std::mutex g_mutex;
std::atomic<LONG> g_testState{0};

std::string escape(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\')
      out += "\\\\";
    else if (*p == '\n')
      out += "\\n";
    else if (*p == '\r')
      out += "\\r";
    else
      out += *p;
  }
  return out;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash as the very last character has no partner and is kept as it is. Any other
    // escaped character stands for itself, so two backslashes give one.
    if (text[i] == '\\' && i + 1 < text.size()) {
      char c = text[++i];
      out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

namespace skarn::qdlog {

std::string logPath() {
  return (Roots::data() / "SyncLog.txt").string();
}

std::vector<Entry> readEntries() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<Entry> entries;
  std::istringstream in(WholeFile::read(logPath()).value_or(std::string()));
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    // Lines with no tab, or with nothing before the tab, are skipped. A non-numeric activity makes
    // stoi throw, and that line is dropped as well.
    if (tab == std::string::npos || tab == 0) continue;
    try {
      entries.push_back({std::stoi(line.substr(0, tab)), unescape(line.substr(tab + 1))});
    } catch (const std::exception&) {
    }
  }
  return entries;
}

}  // namespace skarn::qdlog

SKARN_EXPORT_C LONG LogAddEntry(LPCSTR text, LONG activity, LONG) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The folders are created on every append, so the first entry is written even before the data
  // root exists.
  skarn::Roots::createPrivateFolders(skarn::Roots::data());
  // A null text is logged as an empty entry.
  std::string line = std::to_string(activity) + "\t" + escape(text ? text : "") + "\n";
  return skarn::WholeFile::append(skarn::qdlog::logPath(), line) ? 0 : -1;
}

SKARN_EXPORT_C LONG LogTestState() {
  return g_testState;
}

SKARN_EXPORT_C void LogSetTestState(LONG state) {
  g_testState = state;
}

SKARN_EXPORT_C LONG LogClear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::error_code ec;
  // Removing a file that does not exist sets no error code, so clearing a log that was never
  // written still answers 0.
  std::filesystem::remove(skarn::qdlog::logPath(), ec);
  return ec ? -1 : 0;
}

SKARN_EXPORT_C LONG Ordinal52(LPCSTR text, LONG activity, LONG reserved) {
  return LogAddEntry(text, activity, reserved);
}
SKARN_EXPORT_C LONG Ordinal56() {
  return LogTestState();
}
