/*
 * Defines the module-wide calendar options and interface pointers with their defaults, and keeps
 * two replaceable hooks in function-local static std::function objects. One is the source of
 * desktop options, by default a synchronous message to the host main window; the other is the sink
 * for invalid-date reports, by default the debug output. A fixed id-to-text table answers the
 * module's string lookups.
 */
#include "agendo/data/AgendoGlobals.h"

#include <map>

#include "platform/base/DebugOutput.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"

namespace {
// Used both for the globals' first values and by ResetCalendarOptions, so the two stay the same.
constexpr short kDefaultWeekStart = 0;
constexpr int kDefaultWorkDayBegins = 8;
}  // namespace

short g_nWeekStart = kDefaultWeekStart;
int g_nWorkDayBegins = kDefaultWorkDayBegins;
IEventGrid* g_pActiveGrid = nullptr;
IEventEdit* g_pEventEdit = nullptr;
IDateDialogs* g_pDateDialogs = nullptr;
IDateAlarmLink* g_pAlarmLink = nullptr;

namespace {

// Null when there is no main window or it has no HWND; otherwise the host fills the pointer whose
// address is passed in lParam, and it stays null if the host does not answer.
CTuvoDesktopOptions* askHostForOptions() {
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return nullptr;
  CTuvoDesktopOptions* options = nullptr;
  mainWnd->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(&options));
  return options;
}

// A function-local static is built on first use, so callers during static initialization still
// find the default.
std::function<CTuvoDesktopOptions*()>& optionsSource() {
  static std::function<CTuvoDesktopOptions*()> source = askHostForOptions;
  return source;
}

std::function<void(const CString&)>& invalidDateSink() {
  static std::function<void(const CString&)> sink = [](const CString& text) {
    OutputDebugString(text + "\n");
  };
  return sink;
}

}  // namespace

void ResetCalendarOptions() {
  g_nWeekStart = kDefaultWeekStart;
  g_nWorkDayBegins = kDefaultWorkDayBegins;
}

CTuvoDesktopOptions* GetDesktopOptions() {
  // The empty check is a guard only; SetDesktopOptionsSource never stores an empty function.
  return optionsSource() ? optionsSource()() : nullptr;
}

void SetDesktopOptionsSource(std::function<CTuvoDesktopOptions*()> source) {
  // Passing an empty function restores the host query instead of leaving no source.
  optionsSource() = source ? std::move(source) : askHostForOptions;
}

void ReportIfInvalidDate(__int64 value, const char* tag, int line) {
  // Only the low 32 bits are tested, so 0x1FFFFFFFF is reported while 0xFFFFFFFE is not.
  if (static_cast<int32_t>(value & 0xFFFFFFFF) != -1) return;
  CString text;
  text.Format("%s: %d. %s\nSetting an invalid date. Try to reproduce error and inform Engr.", ".\\event",
              line, tag);
  invalidDateSink()(text);
}

void SetInvalidDateSink(std::function<void(const CString& text)> sink) {
  // Unlike the options source, an empty sink is stored as given, so callers pass a callable.
  invalidDateSink() = std::move(sink);
}

void DateAlarmTrace(const char* text) {
  OutputDebugString(text);
}

CString LoadDateString(UINT id) {
  static const std::map<UINT, const char*> table = {
      {6547,
       "Apply the changes to the current event only, to this and all future occurrences, or to all "
       "occurrences?"},
      {6744, "(Private)"},
      {32851, "(more)"},
      {32853, "Edit Event"},
      {32855, "hr"},
      {32856, "min"},
      {32857, "Duration"},
      {32941, "---"},
  };
  const auto it = table.find(id);
  // Unknown ids give an empty string.
  return it == table.end() ? CString() : CString(it->second);
}
