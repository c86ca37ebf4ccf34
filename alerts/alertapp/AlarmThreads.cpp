/*
 * Runs the alarm threads. StartThreads starts each one in turn and blocks on an auto-reset event
 * that the thread signals when it is ready, or when it fails, so a failed thread never blocks
 * startup. The action thread's window handle is handed to the manager and to CAlarmSink as the
 * target for fired alarms. The service thread marshals its sink into m_sinkStream, and the engine
 * thread unmarshals it, so the service thread must be ready before the engine thread starts.
 * StopThreads posts WM_QUIT to each thread and joins it.
 */
#include "alerts/alertapp/AlarmThreads.h"

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/CActionNotifyWindow.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/com/Atl.h"

CAlarmThreads::~CAlarmThreads() {
  StopThreads();
}

HWND CAlarmThreads::ActionNotifyWindow() const {
  return m_actionWindow ? m_actionWindow->Handle() : nullptr;
}

void CAlarmThreads::StartThreads(bool registerClassObjects) {
  m_registerClassObjects = registerClassObjects;
  // Unnamed and auto-reset. Every exit path of the thread procedure signals it, so the wait below
  // returns even when the thread fails.
  m_actionReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_actionThread = CreateThread(nullptr, 0, ActionNotifyThreadProc, this, 0, &m_actionId);
  WaitForSingleObject(m_actionReady, INFINITE);
  CloseHandle(m_actionReady);
  m_actionReady = nullptr;
  // Read after the wait, when the window exists; if the action thread failed, nullptr is handed on
  // instead.
  m_manager->SetActionNotifyWindow(ActionNotifyWindow());
  CAlarmSink::SetTarget(ActionNotifyWindow());

  m_serviceReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Must come after the service thread signals, because the engine thread takes m_sinkStream as
  // soon as it runs.
  m_serviceThread = CreateThread(nullptr, 0, AlarmServiceThreadProc, this, 0, &m_serviceId);
  WaitForSingleObject(m_serviceReady, INFINITE);
  CloseHandle(m_serviceReady);
  m_serviceReady = nullptr;

  m_engineReady = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_engineThread = CreateThread(nullptr, 0, AlarmEngineThreadProc, this, 0, &m_engineId);
  WaitForSingleObject(m_engineReady, INFINITE);
  CloseHandle(m_engineReady);
  m_engineReady = nullptr;
}

void CAlarmThreads::Stop(HANDLE& thread, DWORD id) {
  if (!thread) return;
  // WM_QUIT makes the thread's GetMessage return 0, which ends its loop and runs its teardown.
  PostThreadMessage(id, WM_QUIT, 0, 0);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // Clearing the handle makes a second Stop a no-op, so the destructor can call StopThreads again
  // after an explicit stop.
  thread = nullptr;
}

void CAlarmThreads::StopThreads() {
  if (!m_engineThread && !m_actionThread && !m_serviceThread) return;
  m_manager->SaveBaseTime(0);
  // The engine thread goes first. It releases its proxy to the sink while the service thread that
  // owns the sink is still pumping messages.
  Stop(m_engineThread, m_engineId);
  Stop(m_actionThread, m_actionId);
  Stop(m_serviceThread, m_serviceId);
  // The targets are cleared only after the action thread and its window are gone.
  CAlarmSink::SetTarget(nullptr);
  m_manager->SetActionNotifyWindow(nullptr);
}

DWORD WINAPI CAlarmThreads::ActionNotifyThreadProc(LPVOID param) {
  auto* self = static_cast<CAlarmThreads*>(param);
  if (FAILED(CoInitialize(nullptr))) {
    SetEvent(self->m_actionReady);
    return 1;
  }
  {
    CComPtr<IAlarmFeedback> feedback;
    // Made uncounted, so this feedback object never keeps the module alive.
    MakeUncounted<CAlarmFeedbackUI>(&feedback);
    // Created on this thread, so this thread's message loop dispatches the window's messages.
    self->m_actionWindow = std::make_unique<CActionNotifyWindow>(self->m_manager, feedback);
    self->m_actionWindow->Create();
    // Signalled only after Create, so StartThreads reads a valid handle.
    SetEvent(self->m_actionReady);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    // The window is destroyed on the thread that made it, inside the block, so the feedback
    // pointer is released before CoUninitialize.
    self->m_actionWindow.reset();
  }
  CoUninitialize();
  return 0;
}

DWORD WINAPI CAlarmThreads::AlarmServiceThreadProc(LPVOID param) {
  auto* self = static_cast<CAlarmThreads*>(param);
  if (FAILED(CoInitialize(nullptr))) {
    SetEvent(self->m_serviceReady);
    return 1;
  }
  CComPtr<IAlarmSink> sink;
  if (FAILED(MakeUncounted<CAlarmSink>(&sink)) ||
      FAILED(CoMarshalInterThreadInterfaceInStream(IAlarmSink::kIID, sink, &self->m_sinkStream))) {
    // A null stream tells the engine thread that no sink is available, and the engine thread then
    // fails as well.
    self->m_sinkStream = nullptr;
    SetEvent(self->m_serviceReady);
    sink.Release();
    CoUninitialize();
    return 1;
  }
  SetEvent(self->m_serviceReady);
  // This thread's loop has to keep running so that service events and calls from the engine
  // thread's proxy are delivered.
  if (SUCCEEDED(sink->StartAlarmService())) {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    sink->StopAlarmService();
  }
  sink.Release();
  CoUninitialize();
  return 0;
}

DWORD WINAPI CAlarmThreads::AlarmEngineThreadProc(LPVOID param) {
  auto* self = static_cast<CAlarmThreads*>(param);
  CAlarmManager& manager = *self->m_manager;
  if (FAILED(CoInitialize(nullptr))) {
    SetEvent(self->m_engineReady);
    return 1;
  }
  // Registering the class objects is optional. When it is skipped, the revokes below are skipped
  // too.
  if (self->m_registerClassObjects &&
      FAILED(_Module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE))) {
    SetEvent(self->m_engineReady);
    CoUninitialize();
    return 1;
  }
  IStream* stream = self->m_sinkStream;
  // The stream is taken out of the shared field. CoGetInterfaceAndReleaseStream releases it
  // whether it succeeds or not.
  self->m_sinkStream = nullptr;
  IAlarmSink* sink = nullptr;
  if (!stream ||
      FAILED(CoGetInterfaceAndReleaseStream(stream, IAlarmSink::kIID, reinterpret_cast<void**>(&sink)))) {
    SetEvent(self->m_engineReady);
    if (self->m_registerClassObjects) _Module.RevokeClassObjects();
    CoUninitialize();
    return 1;
  }
  manager.SetSink(sink);
  // The class objects are there: the main thread goes on while the sources load.
  SetEvent(self->m_engineReady);
  manager.StartPollTimer();
  manager.ReadKnownUsers();
  manager.ReadAddinComponents();
  manager.LoadAllAddins(!manager.ExitWhenUnused());

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    // Thread messages have no window, so DispatchMessage could not route them; they are handled
    // here instead.
    if (!msg.hwnd && msg.message == WM_TIMECHANGE) {
      manager.OnTimeChange();
      continue;
    }
    if (!msg.hwnd && msg.message == WM_ALERT_ENGINE_COMMAND) {
      // wParam is one of the kEngine polling commands.
      manager.OnEngineCommand(msg.wParam);
      continue;
    }
    DispatchMessage(&msg);
  }
  // Teardown runs in the reverse order of setup: add-ins, then sink, then poll timer, then class
  // objects.
  manager.RevokeAllAddins();
  manager.SetSink(nullptr);
  sink->Release();
  manager.KillPollTimer();
  if (self->m_registerClassObjects) _Module.RevokeClassObjects();
  CoUninitialize();
  return 0;
}
