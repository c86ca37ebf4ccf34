// The alarm service object: one scheduler and a hidden window. Clients schedule tasks through
// IAlarmService; each due task is fired as _IAlarmServiceEvents::OnAlarmTriggered on the thread
// that created the object.
//
// The object lives in a single-threaded apartment: every method runs on the creating thread. The
// scheduler's threads never call into COM; they only post WM_ALARM_TASK_DUE to the service window,
// which belongs to the creating thread, so the events fire when that thread pumps its messages.
#pragma once

#include "alerts/alertsvc/AlertSvc.h"
#include "alerts/alertsvc/CAlarmScheduler.h"
#include "platform/com/Atl.h"
#include "platform/ui/WinUser.h"

class CAlarmService : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<CAlarmService, &CLSID_AlarmService>,
                      public IDispatchImpl<IAlarmService, &IID_IAlarmService, &LIBID_ALERTSVRLib>,
                      public ISupportErrorInfoImpl<&IID_IAlarmService>,
                      public IConnectionPointContainerImpl<CAlarmService>,
                      public IConnectionPointImpl<CAlarmService, &DIID__IAlarmServiceEvents> {
 public:
  static constexpr UINT kRegistryScriptId = 102;
  static constexpr const char* kWindowClass = "CAlarmService";
  static constexpr const char* kWindowTitle = "CAlarmServiceWindow";
  DECLARE_REGISTRY_RESOURCEID(kRegistryScriptId)

  BEGIN_COM_MAP(CAlarmService)
  COM_INTERFACE_ENTRY(IAlarmService)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CAlarmService)
  CONNECTION_POINT_ENTRY(DIID__IAlarmServiceEvents)
  END_CONNECTION_POINT_MAP()

  // Makes the service window on the calling thread; fails when it cannot be made.
  HRESULT FinalConstruct();
  // Stops the scheduler when the client has not, so its threads never outlive the object, then
  // destroys the window.
  void FinalRelease();

  // IAlarmService
  STDMETHOD(Start)() override;
  STDMETHOD(Stop)() override;
  STDMETHOD(SetTask)(LONG idTask, LONG dwSeconds) override;
  STDMETHOD(RemoveTask)(LONG idTask, LONG dwSeconds) override;
  STDMETHOD(SetTaskEx)(LONG idTask, DATE dt) override;
  STDMETHOD(HandleTimeChange)() override;

  // Calls every advised sink in connection order; a failing sink does not stop the others.
  HRESULT Fire_OnAlarmTriggered(LONG idEvent);
  // The handler of WM_ALARM_TASK_DUE.
  LRESULT OnTaskDue(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

 private:
  // Where the scheduler's controller thread posts: the service window.
  class CWindowTarget final : public skarn::AlarmTarget {
   public:
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
      PostMessage(m_hWnd, message, wParam, lParam);
    }
    HWND m_hWnd = nullptr;
  };

  // The due time given in seconds through the interface is unsigned 32-bit.
  static CAlarmTask MakeTask(LONG idTask, LONG dwSeconds);
  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  CAlarmScheduler m_scheduler;
  CWindowTarget m_window;
};
