// The hidden window "ActionNotifyWindow" of the action-notify thread: fires due alarms into their
// sources' notification objects and keeps those objects (the only thread that touches them).
#pragma once

#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/WinUser.h"

class CAlarmManager;
struct CAlarmAddinEntry;

class CActionNotifyWindow {
 public:
  CActionNotifyWindow(CAlarmManager* manager, IAlarmFeedback* feedback);
  ~CActionNotifyWindow();
  CActionNotifyWindow(const CActionNotifyWindow&) = delete;
  CActionNotifyWindow& operator=(const CActionNotifyWindow&) = delete;

  HWND Create();
  HWND Handle() const { return m_hwnd; }

  void OnAlarmFired(DWORD taskId);
  static bool CreateNotification(CAlarmAddinEntry* entry);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CAlarmManager* m_manager;
  CComPtr<IAlarmFeedback> m_feedback;
  HWND m_hwnd = nullptr;
};
