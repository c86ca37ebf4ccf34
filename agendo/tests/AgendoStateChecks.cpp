// The Date Book's module-wide state every test must leave as it found it. The calendar options
// (week start, the hour the work day begins) are put back to their defaults after every test, as
// each load of the module does, so a test that sets them for its fixture need not, and so are the
// object model's changes no view took in yet (a later test's view would take them); the grid, the
// in-place edit, the dialogs and the alarm link a test points the module at must be taken back by
// the test that set them (they would outlive its objects).
#include <sstream>
#include <string>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/module/AgendoObjectModel.h"
#include "testing/StateChecks.h"

namespace skarn::testing {
namespace {

std::string calendarOptions() {
  return "week starts on day " + std::to_string(g_nWeekStart) + ", work day begins at " +
         std::to_string(g_nWorkDayBegins);
}

std::string modulePointers() {
  std::ostringstream out;
  if (g_pActiveGrid) out << "active grid " << g_pActiveGrid << "; ";
  if (g_pEventEdit) out << "in-place edit " << g_pEventEdit << "; ";
  if (g_pDateDialogs) out << "dialogs " << g_pDateDialogs << "; ";
  if (g_pAlarmLink) out << "alarm link " << g_pAlarmLink << "; ";
  return out.str();
}

const bool registered = [] {
  StateChecks::add({"the Date Book's calendar options", &calendarOptions, &ResetCalendarOptions, false});
  StateChecks::add({"the Date Book's object model changes no view took in",
                    [] { return std::to_string(g_dwAutomationChanges); }, [] { g_dwAutomationChanges = 0; },
                    false});
  StateChecks::add({"the Date Book's grid, edit, dialogs or alarm link (g_p...)", &modulePointers, [] {
                      g_pActiveGrid = nullptr;
                      g_pEventEdit = nullptr;
                      g_pDateDialogs = nullptr;
                      g_pAlarmLink = nullptr;
                    }});
  return true;
}();

}  // namespace
}  // namespace skarn::testing
