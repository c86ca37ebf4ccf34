// Fakes of the alarm application's neighbours: an alarm source with a table of alarms per user, and
// a sink standing in for the alarm service that fires what is due when the test says so.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "alerts/alertapp/CAlarmManager.h"
#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "platform/com/Atl.h"

namespace alerttest {

// Counts references but never frees: the tests own these objects.
template <class I>
class Fake : public I {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == I::kIID) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  ULONG m_refs = 0;
};

struct Alarm {
  std::string user;
  LONG key;
  DWORD due;
};

class FakeSource final : public Fake<IAlarmAddin> {
 public:
  STDMETHODIMP Initialize(IUnknown* unknown, LONG idApp, LONG) override {
    m_data.Release();
    unknown->QueryInterface(IAlarmData::kIID, reinterpret_cast<void**>(&m_data));
    m_id = idApp;
    ++m_initializeCalls;
    return m_initializeResult;
  }
  STDMETHODIMP Uninitialize() override {
    m_data.Release();
    ++m_uninitializeCalls;
    return S_OK;
  }
  STDMETHODIMP LoadEvents(BSTR user, LONG start, LONG end, LONG* loaded) override {
    const std::string name = skarn::com::BstrToUtf8(user);
    m_loads.push_back({name, static_cast<DWORD>(start), static_cast<DWORD>(end)});
    ReportAlarmsOf(name);
    *loaded = 1;
    return S_OK;
  }
  STDMETHODIMP OnDropUser(BSTR user) override {
    const std::string name = skarn::com::BstrToUtf8(user);
    m_drops.push_back(name);
    std::erase_if(m_held, [&](const Alarm& a) { return a.user == name; });
    if (m_reportsAfterDrop && !m_loads.empty()) ReportAlarmsOf(name);
    return S_OK;
  }
  // Reports the user's alarms in the last window asked for; one holding what it reported reports
  // only what it does not hold.
  void ReportAlarmsOf(const std::string& name) {
    const Load& window = m_loads.back();
    for (const Alarm& a : m_alarms) {
      if (a.user != name || a.due < window.start || a.due > window.end) continue;
      if (m_holdsWhatItReported) {
        if (std::any_of(m_held.begin(), m_held.end(), [&](const Alarm& h) { return h.key == a.key; }))
          continue;
        m_held.push_back(a);
      }
      CComBSTR user;
      user.Attach(skarn::com::AllocBstr(std::string_view(name)));
      m_data->AddEvent(m_id, a.key, user, static_cast<LONG>(a.due));
    }
  }

  struct Load {
    std::string user;
    DWORD start, end;
  };
  std::vector<Alarm> m_alarms;
  std::vector<Load> m_loads;
  std::vector<std::string> m_drops;
  // As the desktop's Date Book: it holds what it reported until the user is dropped, and a load
  // reports only what it does not hold.
  bool m_holdsWhatItReported = false;
  // It heard of a change itself and reports its alarms again right after it answered a drop, before
  // the manager read the answer (so they reach the manager inside its call).
  bool m_reportsAfterDrop = false;
  std::vector<Alarm> m_held;
  CComPtr<IAlarmData> m_data;
  LONG m_id = 0;
  HRESULT m_initializeResult = S_OK;
  int m_initializeCalls = 0;
  int m_uninitializeCalls = 0;
};

// The alarm service as the manager sees it: tasks by id and due time.
class FakeSink : public Fake<IAlarmSink> {
 public:
  STDMETHODIMP StartAlarmService() override { return S_OK; }
  STDMETHODIMP StopAlarmService() override { return S_OK; }
  STDMETHODIMP SetAlarmTask(LONG id, LONG due) override {
    m_tasks.push_back({static_cast<DWORD>(id), static_cast<DWORD>(due)});
    return S_OK;
  }
  STDMETHODIMP RemoveAlarmTask(LONG id, LONG due) override {
    auto it =
        std::find(m_tasks.begin(), m_tasks.end(), Task{static_cast<DWORD>(id), static_cast<DWORD>(due)});
    if (it != m_tasks.end()) m_tasks.erase(it);
    return S_OK;
  }
  STDMETHODIMP OnTimeChange() override { return S_OK; }

  struct Fired {
    LONG idApp;
    LONG key;
    std::string user;
    DWORD at;
    bool operator==(const Fired&) const = default;
  };
  // Fires every task due by `now` as the service would: the event is looked up by its task id, and
  // its alarm rings.
  std::vector<Fired> FireDue(CAlarmManager& manager, DWORD now) {
    std::vector<Fired> fired;
    std::vector<Task> due;
    std::copy_if(m_tasks.begin(), m_tasks.end(), std::back_inserter(due),
                 [&](const Task& t) { return t.due <= now; });
    std::erase_if(m_tasks, [&](const Task& t) { return t.due <= now; });
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) { return a.due < b.due; });
    for (const Task& t : due)
      if (auto event = manager.FindEventByTask(t.id)) {
        fired.push_back({event->idApp, event->idKey, event->user, now});
        manager.NoteAlarmRung(*event);
      }
    return fired;
  }

  struct Task {
    DWORD id, due;
    bool operator==(const Task&) const = default;
  };
  std::vector<Task> m_tasks;
};

}  // namespace alerttest
