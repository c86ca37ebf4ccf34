// An alarm application inside the test process, registered as the class the Date Book's alarm link
// creates: it takes the Date Book's source, keeps the alarms the source hands it (key, user, time),
// loads a user's alarms for a window as the real application does, and answers which descriptions
// would ring by asking the source's notification object for each alarm it holds.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "alerts/alertapp/tests/AlarmFakes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Atl.h"
#include "platform/com/COM.h"

namespace deskapp_test {

class RecordingAlarmApp {
 public:
  struct Alarm {
    std::string user;
    LONG time;
  };

  // Registered, the Date Book's link finds it; otherwise a source is handed to it with TakeSource.
  explicit RecordingAlarmApp(bool registered = true) {
    if (registered)
      EXPECT_EQ(CoRegisterClassObject(CLSID_AlertApplication, &m_factory, CLSCTX_INPROC_SERVER,
                                      REGCLS_MULTIPLEUSE, &m_cookie),
                S_OK);
  }
  ~RecordingAlarmApp() {
    if (m_cookie) CoRevokeClassObject(m_cookie);
    if (m_addin) m_addin->Release();
    if (m_notify) m_notify->Release();
  }
  RecordingAlarmApp(const RecordingAlarmApp&) = delete;
  RecordingAlarmApp& operator=(const RecordingAlarmApp&) = delete;

  // The window the application loads (seconds since 1970 GMT).
  void SetWindow(LONG start, LONG end) {
    m_start = start;
    m_end = end;
  }
  bool HasSource() const { return m_addin != nullptr; }
  // Takes a source as the application does when it starts one from its list of sources.
  void TakeSource(LONG id, IAlarmAddin* addin, IAlarmNotification* notify) {
    m_source = id;
    m_addin = addin;
    m_addin->AddRef();
    m_notify = notify;
    m_notify->AddRef();
    EXPECT_EQ(m_addin->Initialize(&m_data, id, 0x400), S_OK);
  }
  // The periodic load of a user's alarms; whether the source loaded the user.
  bool LoadUser(const std::string& user) {
    if (!m_addin) return false;
    LONG loaded = 0;
    m_addin->LoadEvents(CComBSTR(user.c_str()), m_start, m_end, &loaded);
    return loaded != 0;
  }
  // The alarm texts the held alarms ring with ("start end description"; with `due`, the alarm time
  // first), sorted.
  std::multiset<std::string> Ringing(bool due = false) {
    std::multiset<std::string> out;
    for (const auto& [key, alarm] : m_alarms) {
      Feedback feedback;
      if (m_notify)
        m_notify->OnAlarmEvent(m_source, key, CComBSTR(alarm.user.c_str()),
                               static_cast<IAlarmFeedback*>(&feedback));
      out.insert(due ? std::to_string(alarm.time) + " " + feedback.text : feedback.text);
    }
    return out;
  }
  const std::map<LONG, Alarm>& Alarms() const { return m_alarms; }
  void ForgetAlarms() { m_alarms.clear(); }

 private:
  struct Feedback : alerttest::Fake<IAlarmFeedback> {
    STDMETHODIMP SetAlarmFeedbackText(LONG start, LONG end, BSTR description, BSTR, LONG) override {
      text = std::to_string(start) + " " + std::to_string(end) + " " + skarn::com::BstrToUtf8(description);
      return S_OK;
    }
    std::string text = "(no text)";
  };

  struct Data : alerttest::Fake<IAlarmData> {
    explicit Data(RecordingAlarmApp& app) : app(app) {}
    STDMETHODIMP AddEvent(LONG, LONG key, BSTR user, LONG time) override {
      app.m_alarms[key] = {skarn::com::BstrToUtf8(user), time};
      return S_OK;
    }
    STDMETHODIMP RemoveEvent(LONG, LONG key) override {
      app.m_alarms.erase(key);
      return S_OK;
    }
    STDMETHODIMP DropUser(LONG, BSTR) override { return S_OK; }
    RecordingAlarmApp& app;
  };

  struct Controller : alerttest::Fake<IAlarmAddinController> {
    explicit Controller(RecordingAlarmApp& app) : app(app) {}
    STDMETHODIMP InitializeNewAddin(LONG id, BSTR, IUnknown* addin, IUnknown* notify) override {
      app.m_source = id;
      addin->QueryInterface(IAlarmAddin::kIID, reinterpret_cast<void**>(&app.m_addin));
      notify->QueryInterface(IAlarmNotification::kIID, reinterpret_cast<void**>(&app.m_notify));
      return app.m_addin->Initialize(&app.m_data, id, 0x400);
    }
    // The source's objects go with it: nothing of them is touched once its module may be unloaded.
    STDMETHODIMP RevokeAddin(LONG) override {
      if (app.m_addin) {
        app.m_addin->Uninitialize();
        app.m_addin->Release();
        app.m_addin = nullptr;
      }
      if (app.m_notify) {
        app.m_notify->Release();
        app.m_notify = nullptr;
      }
      return S_OK;
    }
    STDMETHODIMP AddUserToAddin(LONG id, BSTR user, LONG) override {
      if (id == app.m_source) app.LoadUser(skarn::com::BstrToUtf8(user));
      return S_OK;
    }
    STDMETHODIMP DropUserFromAddin(LONG id, BSTR user) override {
      if (id != app.m_source || !app.m_addin) return S_OK;
      app.m_addin->OnDropUser(user);
      const std::string name = skarn::com::BstrToUtf8(user);
      std::erase_if(app.m_alarms, [&](const auto& item) { return item.second.user == name; });
      return S_OK;
    }
    RecordingAlarmApp& app;
  };

  struct Application : alerttest::Fake<IAlertApplication> {
    explicit Application(RecordingAlarmApp& app) : app(app) {}
    STDMETHODIMP GetAddinController(IUnknown** out) override {
      app.m_controller.AddRef();
      *out = static_cast<IAlarmAddinController*>(&app.m_controller);
      return S_OK;
    }
    STDMETHODIMP GetVersion(LONG* version) override {
      *version = 0x400;
      return S_OK;
    }
    STDMETHODIMP OnQuindleBegin(LONG) override { return S_OK; }
    STDMETHODIMP OnQuindleEnd(LONG) override { return S_OK; }
    STDMETHODIMP IsAlarmUser(BSTR, LONG*) override { return S_OK; }
    STDMETHODIMP ShutdownAfterLastRelease() override { return S_OK; }
    STDMETHODIMP ContinueAfterLastRelease() override { return S_OK; }
    RecordingAlarmApp& app;
  };

  struct Factory : IClassFactory {
    explicit Factory(RecordingAlarmApp& app) : app(app) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
      *out = nullptr;
      if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
      if (outer) return CLASS_E_NOAGGREGATION;
      return app.m_application.QueryInterface(riid, out);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    RecordingAlarmApp& app;
  };

  Data m_data{*this};
  Controller m_controller{*this};
  Application m_application{*this};
  Factory m_factory{*this};
  DWORD m_cookie = 0;
  LONG m_source = 0;
  LONG m_start = 0;
  LONG m_end = 0;
  IAlarmAddin* m_addin = nullptr;
  IAlarmNotification* m_notify = nullptr;
  std::map<LONG, Alarm> m_alarms;
};

}  // namespace deskapp_test
