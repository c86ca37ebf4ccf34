/*
 * Implements the modeless alarm dialog that CAlarmManager creates, lists and closes. ShowAlarm
 * stores the alarm, creates the window from its template, fills in the fields and shows the window
 * without taking the keyboard. Every way of closing it goes through the manager's
 * OnAlarmDialogClosed or CloseAllAlarmDialogs, which destroy the window. PostNcDestroy then frees
 * the bitmap and the object itself.
 */
#include "alerts/alertapp/CAlarmDialog.h"

#include "outside/tuvoui/ThemeFunctions.h"

#include <ctime>

#include "alerts/alertapp/CAlarmManager.h"
#include "alerts/alertapp/GoToEvent.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CIntlTime.h"

BEGIN_MESSAGE_MAP(CAlarmDialog, CDialog)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_ALARM_CLOSE_ALL, OnCloseAll)
ON_BN_CLICKED(IDC_ALARM_GOTO, OnGoToEvent)
END_MESSAGE_MAP()

CAlarmDialog::CAlarmDialog(CAlarmManager* manager) : m_manager(manager) {}

std::string CAlarmDialog::FormatTimeRange(DWORD start, DWORD end) {
  std::string format;
  const std::string separator(static_cast<LPCSTR>(CIntlTime::GetTimeSeperator()));
  // For example, with ':' and a 12-hour locale the format is "%I:%M %p", giving "09:30 AM". A
  // 24-hour locale gives "%H:%M", which yields "09:30".
  format = CIntlTime::Is24HrFormat() ? "%H" + separator + "%M" : "%I" + separator + "%M %p";
  auto one = [&](DWORD t) {
    std::tm local{};
    char text[128] = "";
    // A time that fails conversion, or text that does not fit, yields an empty side, as in " -
    // 10:00".
    if (CTime(static_cast<__time64_t>(t)).GetLocalTm(&local) &&
        std::strftime(text, 127, format.c_str(), &local) > 0)
      return std::string(text);
    return std::string();
  };
  return one(start) + " - " + one(end);
}

BOOL CAlarmDialog::ShowAlarm(DWORD start, DWORD end, const std::string& description, const std::string& user,
                             LONG isPrivate, int x, int y) {
  m_start = start;
  m_end = end;
  m_description = description;
  m_private = isPrivate != 0;
  // The alarm is stored before the window exists, so OnGoToEvent can always use it. On FALSE,
  // CAlarmManager::ShowAlarm removes and deletes this dialog itself.
  if (!Create(IDD_ALARM_DIALOG, nullptr)) return FALSE;
  m_bitmap = LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_ALARM_DIALOG));
  SetDlgItemText(IDC_ALARM_DATE, GetShortDateString(static_cast<__int64>(start)));
  SetDlgItemText(IDC_ALARM_TIME, FormatTimeRange(start, end).c_str());
  SetDlgItemText(IDC_ALARM_USER, user.c_str());
  CString privateText;
  // A private alarm shows the IDS_ALARM_PRIVATE string in place of its text, but its description
  // is still kept for the go-to command.
  if (isPrivate) privateText.LoadString(IDS_ALARM_PRIVATE);
  SetDlgItemText(IDC_ALARM_DESCRIPTION, isPrivate ? static_cast<LPCSTR>(privateText) : description.c_str());
  // The Alarms/SetForegroundWindow setting, default 1, decides whether the dialog stays above
  // other windows or goes to the bottom. x and y come from the manager's cascade.
  const bool onTop = ZOVGetProfileInt("Alarms", "SetForegroundWindow", 1) != 0;
  SetWindowPos(onTop ? &CWnd::wndTopMost : &CWnd::wndBottom, x, y, 0, 0, SWP_NOSIZE);
  ShowLeavingTheKeyboard();
  return TRUE;
}

// An alarm comes while the person may be typing in another window: what they type goes on there
// and no key of theirs presses a button here. A click on the window, or the window manager's
// switch, gives it the keyboard (and its "Go to Event..." button the focus).
void CAlarmDialog::ShowLeavingTheKeyboard() {
  ShowWindow(SW_SHOWNOACTIVATE);
}

std::string CAlarmDialog::GoToCommand() const {
  return FormatGoToEventCommand(m_start, m_end, m_description);
}

void CAlarmDialog::OnOK() {
  // A negative key state means Ctrl is held. Then OK, and through OnCancel also Esc and the close
  // box, acts as Go to Event.
  if (GetKeyState(VK_CONTROL) < 0) {
    OnGoToEvent();
    return;
  }
  // Neither base handler runs. Instead the manager removes the dialog from its list and destroys
  // the window.
  m_manager->OnAlarmDialogClosed(this);
}

void CAlarmDialog::OnCancel() {
  OnOK();
}

void CAlarmDialog::OnPaint() {
  CPaintDC dc(this);
  BITMAP info{};
  if (!m_bitmap || !GetObject(m_bitmap, sizeof info, &info)) return;
  CRect client;
  GetClientRect(&client);
  // Draws the bitmap 10 pixels in from the client area's top and right edges. For example, a
  // 40-pixel-wide bitmap in a 300-pixel client starts at x 250.
  DrawListBitmap(dc.GetSafeHdc(), m_bitmap, client.right - info.bmWidth - 10, 10, 255);
}

void CAlarmDialog::OnCloseAll() {
  // The manager destroys every dialog, this one included, so nothing of this object may be used
  // after the call.
  m_manager->CloseAllAlarmDialogs();
}

void CAlarmDialog::OnGoToEvent() {
  // Closing deletes this dialog: take what the go-to needs first.
  const std::string command = GoToCommand();
  // Two commands are built: the first always carries the description, and the second leaves it out
  // for a private alarm. GoToDesktopEvent receives both.
  const std::string startCommand = FormatGoToEventCommand(m_start, m_end, m_private ? "" : m_description);
  CAlarmManager* manager = m_manager;
  manager->OnAlarmDialogClosed(this);
  // GoToEvent is static and gets only the local copies, so it runs safely after this object is
  // deleted.
  CAlarmManager::GoToEvent(command.c_str(), startCommand.c_str());
}

void CAlarmDialog::PostNcDestroy() {
  // Runs once the window is gone, and the object deletes itself here. The manager must therefore
  // drop its pointer before destroying the window, as OnAlarmDialogClosed and CloseAllAlarmDialogs
  // do.
  if (m_bitmap) DeleteObject(m_bitmap);
  delete this;
}
