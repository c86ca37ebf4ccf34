// The alarm dialog: a modeless dialog (template 130 of the resource handle) showing one alarm, with
// OK (Ctrl+OK goes to the event), "Close &All" and "&Go to Event...". It deletes itself when its
// window is gone.
#pragma once

#include <string>

#include "platform/mfc/MFC.h"

class CAlarmManager;

constexpr UINT IDD_ALARM_DIALOG = 130;
constexpr UINT IDB_ALARM_DIALOG = 131;
constexpr UINT IDC_ALARM_DESCRIPTION = 1000;
constexpr UINT IDC_ALARM_TIME = 1001;
constexpr UINT IDC_ALARM_DATE = 1005;
constexpr UINT IDC_ALARM_USER = 1006;
constexpr UINT IDC_ALARM_CLOSE_ALL = 1007;
constexpr UINT IDC_ALARM_USER_LABEL = 1008;
constexpr UINT IDC_ALARM_TIME_LABEL = 1009;
constexpr UINT IDC_ALARM_GOTO = 1017;
constexpr UINT IDS_ALARM_PRIVATE = 1;

class CAlarmDialog : public CDialog {
 public:
  explicit CAlarmDialog(CAlarmManager* manager);

  BOOL ShowAlarm(DWORD start, DWORD end, const std::string& description, const std::string& user,
                 LONG isPrivate, int x, int y);
  // "<start> - <end>" in local time, with the locale's 12- or 24-hour clock.
  static std::string FormatTimeRange(DWORD start, DWORD end);
  std::string GoToCommand() const;

 protected:
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  afx_msg void OnCloseAll();
  afx_msg void OnGoToEvent();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowLeavingTheKeyboard();

  CAlarmManager* m_manager;
  DWORD m_start = 0;
  DWORD m_end = 0;
  std::string m_description;
  bool m_private = false;
  HBITMAP m_bitmap = nullptr;  // bitmap 131 of the resource handle, loaded at the first display
};
