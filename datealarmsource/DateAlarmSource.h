// The outside alarm source 65: serves a user's alarms from the user's Date Book table while the
// desktop is closed. AlertApp creates its two objects from its profile list of alarm sources, in
// its own process: the source (IAlarmAddin) on its engine thread and the notification object
// (IAlarmNotification) on its action-notify thread; both share one table of alarm entries.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "platform/com/Atl.h"

inline constexpr CLSID CLSID_DateAlarmSource = skarn::com::MakeGuid("6F1D3A40-5C2B-4E7A-9B61-2D8E4C0A7F65");
inline constexpr CLSID CLSID_DateAlarmNotify = skarn::com::MakeGuid("6F1D3A41-5C2B-4E7A-9B61-2D8E4C0A7F65");

namespace skarn::datealarm {

constexpr LONG kSourceId = 65;

// One alarmed occurrence of a Date Book event.
struct AlarmEntry {
  LONG key = 0;
  std::string user;
  DWORD alarmTime = 0;  // seconds since 1970 GMT
  DWORD start = 0;
  DWORD end = 0;
  std::string description;
  LONG isPrivate = 0;
};

// The alarmed occurrences of the user's table (path) whose alarm time lies in [from, to), keys not
// set; nothing and false when the table cannot be read.
bool ReadAlarms(const std::string& path, const std::string& user, DWORD from, DWORD to,
                std::vector<AlarmEntry>& out);
// Where the user's Date Book table lies: "<Core/Path><user folder>\Agendo\date.dat" (the folder
// and file names can be changed in profile section "DateAlarmSource", values "Directory" and
// "File"); empty when the user is unknown.
std::string TablePathOf(const std::string& user);

// The entries reported so far, shared by the source and notification objects (thread-safe).
class AlarmEntries {
 public:
  static AlarmEntries& Get();
  LONG Add(AlarmEntry entry);
  bool Find(LONG key, AlarmEntry& out) const;
  void DropUser(const std::string& user);
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::map<LONG, AlarmEntry> m_entries;
  LONG m_lastKey = 0;
};

}  // namespace skarn::datealarm

class CDateAlarmSource : public CComObjectRootEx<CComSingleThreadModel>,
                         public CComCoClass<CDateAlarmSource, &CLSID_DateAlarmSource>,
                         public IDispatchImpl<IAlarmAddin, &IAlarmAddin::kIID, &LIBID_AlarmSourceLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(1)
  BEGIN_COM_MAP(CDateAlarmSource)
  COM_INTERFACE_ENTRY(IAlarmAddin)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Initialize)(IUnknown* pUnk, LONG idApp, LONG dwVersion) override;
  STDMETHOD(Uninitialize)() override;
  STDMETHOD(LoadEvents)(BSTR sUser, LONG dwStartDate, LONG dwEndDate, LONG* pLoadedUser) override;
  STDMETHOD(OnDropUser)(BSTR sUser) override;

 private:
  CComPtr<IAlarmData> m_data;
  LONG m_id = skarn::datealarm::kSourceId;
};

class CDateAlarmNotify
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CDateAlarmNotify, &CLSID_DateAlarmNotify>,
      public IDispatchImpl<IAlarmNotification, &IAlarmNotification::kIID, &LIBID_AlarmSourceLib> {
 public:
  DECLARE_REGISTRY_RESOURCEID(2)
  BEGIN_COM_MAP(CDateAlarmNotify)
  COM_INTERFACE_ENTRY(IAlarmNotification)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(OnAlarmEvent)(LONG idApp, LONG idKey, BSTR sUser, IUnknown* pUnk) override;
};
