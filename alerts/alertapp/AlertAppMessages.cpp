/*
 * Registers the four messages whose wParam carries a pointer. WM_ACTION_ALARM_FIRED carries only
 * an event ID and is left out.
 */
#include "alerts/alertapp/AlertAppMessages.h"

#include "platform/ui/PointerMessages.h"

void DeclareAlertAppPointerMessages() {
  skarn::DeclarePointerMessage(WM_ALERT_SHOW_ALARM);
  skarn::DeclarePointerMessage(WM_ACTION_RELEASE_NOTIFY);
  skarn::DeclarePointerMessage(WM_ACTION_ATTACH_NOTIFY);
  skarn::DeclarePointerMessage(WM_ACTION_CREATE_NOTIFY);
}
