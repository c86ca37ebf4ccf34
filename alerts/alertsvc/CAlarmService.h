// The alarm service object: one scheduler and the queue standing in for its hidden window. Clients
// schedule tasks through IAlarmService; each due task is fired as
// _IAlarmServiceEvents::OnAlarmTriggered on the thread that created the object.
//
// The object lives in a single-threaded apartment: every method runs on the creating thread. The
// scheduler's threads never call into COM; they only post to the queue, which the creating thread
// drains through IAlarmServiceDelivery.
#pragma once

#include <memory>

#include "alerts/alertsvc/AlarmDueQueue.h"
#include "alerts/alertsvc/AlertSvc.h"
#include "alerts/alertsvc/CAlarmScheduler.h"
#include "platform/com/Atl.h"

class CAlarmService : public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<CAlarmService, &CLSID_AlarmService>,
                      public IDispatchImpl<IAlarmService, &IID_IAlarmService, &LIBID_ALERTSVRLib>,
                      public ISupportErrorInfoImpl<&IID_IAlarmService>,
                      public IConnectionPointContainerImpl<CAlarmService>,
                      public IConnectionPointImpl<CAlarmService, &DIID__IAlarmServiceEvents>,
                      public IAlarmServiceDelivery {
 public:
  static constexpr UINT kRegistryScriptId = 102;
  DECLARE_REGISTRY_RESOURCEID(kRegistryScriptId)

  BEGIN_COM_MAP(CAlarmService)
  COM_INTERFACE_ENTRY(IAlarmService)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  COM_INTERFACE_ENTRY(IAlarmServiceDelivery)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CAlarmService)
  CONNECTION_POINT_ENTRY(DIID__IAlarmServiceEvents)
  END_CONNECTION_POINT_MAP()

  // Makes the service window (here: its queue); fails when it cannot be made.
  HRESULT FinalConstruct();
  // Stops the scheduler when the client has not, so its threads never outlive the object.
  void FinalRelease();

  // IAlarmService
  STDMETHOD(Start)() override;
  STDMETHOD(Stop)() override;
  STDMETHOD(SetTask)(LONG idTask, LONG dwSeconds) override;
  STDMETHOD(RemoveTask)(LONG idTask, LONG dwSeconds) override;
  STDMETHOD(SetTaskEx)(LONG idTask, DATE dt) override;
  STDMETHOD(HandleTimeChange)() override;

  // IAlarmServiceDelivery
  STDMETHOD(GetDueEvent)(HANDLE* phEvent) override;
  STDMETHOD(DeliverDueTasks)(LONG* pDelivered) override;

  // Calls every advised sink in connection order; a failing sink does not stop the others.
  HRESULT Fire_OnAlarmTriggered(LONG idEvent);
  // The handler of WM_ALARM_TASK_DUE.
  LRESULT OnTaskDue(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

 private:
  // The due time given in seconds through the interface is unsigned 32-bit.
  static CAlarmTask MakeTask(LONG idTask, LONG dwSeconds);

  CAlarmScheduler m_scheduler;
  std::unique_ptr<skarn::AlarmDueQueue> m_pWindow;
};
