// DeskNotifier.dll: passes the synchronisation manager's notifications to the desktop's main frame.
#include "companions/SyncNotify.h"
#include "platform/base/Export.h"

namespace {

using skarn::notifier::Result;
using skarn::notifier::TypeRow;

// Indexed by the manager's notification type: type 0 sends DESKTOP_SYNC_MAY_START with lParam 0,
// and types 1 to 7 pass the value on. Only the first two rows turn the frame's answer into the
// result; the rest report 1 whatever it answers.
constexpr TypeRow kTypes[] = {
    {DESKTOP_SYNC_MAY_START, false, Result::ZeroAnswerIsOne},
    {DESKTOP_SYNC_START, true, Result::ZeroAnswerIsOne},
    {DESKTOP_SYNC_END_SUCCESS, true, Result::One},
    {DESKTOP_SYNC_END_ERROR, true, Result::One},
    {DESKTOP_SYNC_RELOAD_USERS, true, Result::One},
    {DESKTOP_SYNC_FORMAT_CHANGED, true, Result::One},
    {DESKTOP_SYNC_USERS_CHANGED_FIRST, true, Result::One},
    {DESKTOP_SYNC_USERS_CHANGED_LAST, true, Result::One},
};

}  // namespace

SKARN_EXPORT_C int GetNotifierVersion() {
  return 0;
}

SKARN_EXPORT_C int QD_Notify(int type, LPARAM value) {
  // The frame is found by its class alone; with no such window Notify returns 1.
  return skarn::notifier::Notify(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), kTypes, type, value);
}
