// The alarm application object: start-up (single instance, registration switches, language
// library, tray window, threads) and exit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "alerts/alertapp/AlarmThreads.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "alerts/alertapp/CTrayIconWindow.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/SessionEnd.h"

enum class RegistrationSwitch { None, RegServer, RegVerbose, UnregServer, UnregVerbose };

// The registration switch of a command line: each "-" or "/" starts a candidate that must match
// the whole rest of the line (without regard to case); the first match counts.
RegistrationSwitch FindRegistrationSwitch(std::string_view commandLine);

class CAlertApp : public CWinApp {
 public:
  CAlertApp();
  BOOL InitInstance() override;
  int ExitInstance() override;

  // Where a verbose registration tells its result when no display would show its message box: the
  // caption and the text (the box is shown while none is set).
  using RegistrationReport = std::function<void(const std::string& caption, const std::string& text)>;
  void SetRegistrationReport(RegistrationReport report) { m_registrationReport = std::move(report); }

  CAlarmManager& Manager() { return m_manager; }
  CTrayIconWindow* Tray() { return m_tray.get(); }
  static CAlertApp* Get();

 private:
  bool AnotherInstanceRunning();
  bool HandleRegistrationSwitch();
  BOOL StartUp();

  // A log-out from the program's first moment is answered once the tray, which saves the base time
  // on it, is there (at the end of the start).
  skarn::SessionEnd::Hold m_sessionEndHeld;
  CAlarmManager m_manager;
  std::unique_ptr<CTrayIconWindow> m_tray;
  std::unique_ptr<CAlarmThreads> m_threads;
  std::unique_ptr<CWnd> m_mainWindow;
  HINSTANCE m_language = nullptr;
  HANDLE m_instanceMarker = nullptr;
  bool m_initializedCom = false;
  bool m_handledSwitch = false;
  bool m_anotherInstance = false;
  bool m_registrationFailed = false;
  RegistrationReport m_registrationReport;
};
