// InstallNotifier.dll: passes the synchronisation manager's notifications to the install tool.
#include "companions/SyncNotify.h"
#include "platform/base/Export.h"

namespace {

using skarn::notifier::Result;
using skarn::notifier::TypeRow;

// Five rows, so types 5 and above get only the ping. The end and reload rows hand back the install
// tool's own answer instead of 1.
constexpr TypeRow kTypes[] = {
    {DESKTOP_SYNC_MAY_START, false, Result::ZeroAnswerIsOne},
    {DESKTOP_SYNC_START, true, Result::ZeroAnswerIsOne},
    {DESKTOP_SYNC_END_SUCCESS, true, Result::Answer},
    {DESKTOP_SYNC_END_ERROR, true, Result::Answer},
    {DESKTOP_SYNC_RELOAD_USERS, true, Result::Answer},
};

}  // namespace

SKARN_EXPORT_C int GetNotifierVersion() {
  return 1;
}

SKARN_EXPORT_C int QD_Notify(int type, LPARAM value) {
  // The tool's window must match both its class and its title.
  return skarn::notifier::Notify(::FindWindow(INSTALL_TOOL_WINDOW_CLASS, INSTALL_TOOL_WINDOW_TITLE), kTypes,
                                 type, value);
}
