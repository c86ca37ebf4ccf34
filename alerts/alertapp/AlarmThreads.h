// The application's three worker threads (the main thread runs the tray window and the dialogs):
// the action-notify thread (fires alarms into the sources), the service thread (the sink and the
// in-process alarm service) and the engine thread (class objects, registry, polling).
#pragma once

#include <memory>

#include "alerts/alertapp/CActionNotifyWindow.h"
#include "platform/base/Thread.h"
#include "platform/com/Stream.h"
#include "platform/ui/WinUser.h"

class CAlarmManager;

class CAlarmThreads {
 public:
  explicit CAlarmThreads(CAlarmManager* manager) : m_manager(manager) {}
  ~CAlarmThreads();

  // Starts the action-notify thread, then the service thread (waiting until its sink is ready),
  // then the engine thread with the marshalled sink.
  void StartThreads(bool registerClassObjects);
  // Engine, action-notify, service: each asked to quit and waited for.
  void StopThreads();

  DWORD EngineThreadId() const { return m_engineId; }
  HWND ActionNotifyWindow() const;

 private:
  static DWORD WINAPI ActionNotifyThreadProc(LPVOID self);
  static DWORD WINAPI AlarmServiceThreadProc(LPVOID self);
  static DWORD WINAPI AlarmEngineThreadProc(LPVOID self);
  void Stop(HANDLE& thread, DWORD id);

  CAlarmManager* m_manager;
  bool m_registerClassObjects = true;
  HANDLE m_actionThread = nullptr;
  DWORD m_actionId = 0;
  HANDLE m_actionReady = nullptr;
  std::unique_ptr<CActionNotifyWindow> m_actionWindow;
  HANDLE m_serviceThread = nullptr;
  DWORD m_serviceId = 0;
  HANDLE m_serviceReady = nullptr;
  IStream* m_sinkStream = nullptr;
  HANDLE m_engineThread = nullptr;
  DWORD m_engineId = 0;
  HANDLE m_engineReady = nullptr;
};
