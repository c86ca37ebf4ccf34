// The Date Book's link to the alarm application: it registers the Date Book as alarm source 1065
// with an add-in and a notification object of its own, tells the application which desktop user
// is current and hands it one alarm entry per alarmed occurrence of the window it asks for.
//
// Everything runs on the UI thread; the application's calls arrive there through COM. A call to
// the application may uninitialise the source (which disconnects the link), so every step after
// such a call checks the link is still connected.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/module/DateDocServices.h"
#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "platform/com/Atl.h"

class CDateTable;
class CDateRecord;
class CDesktopDateAlarmAddin;
class CDesktopDateAlarmNotify;

constexpr LONG DATE_ALARM_SOURCE_ID = 1065;
constexpr LONG DATE_OUTSIDE_ALARM_SOURCE_ID = 65;
constexpr const char* DATE_ALARM_SOURCE_NAME = "Desktop Agendo Addin";
constexpr UINT WM_ALERT_TRAY_PING = 0x9F41;

// One alarm of one occurrence of one record: an entry is known by its record, user and times, so
// twin events (the same description and times) each keep an entry of their own.
struct CDateAlarmEntry {
  DWORD record = 0;
  CString description;
  LONG start = 0;
  LONG end = 0;
  LONG alarmTime = 0;
  BOOL isPrivate = FALSE;
  LONG key = 0;
  CString user;
  BOOL rung = FALSE;  // the application asked for its text: it rang
  // The occurrence's start as the local clock showed it when the entry was made (year to minute):
  // the same occurrence keeps it when a zone change moves its start.
  __int64 localStart = 0;
};

using DateAlarmEntryTable = std::map<LONG, CDateAlarmEntry>;

class CDateAlarmLink final : public IDateAlarmLink, public IDateUserAlarms {
 public:
  CDateAlarmLink();
  ~CDateAlarmLink() override;
  CDateAlarmLink(const CDateAlarmLink&) = delete;
  CDateAlarmLink& operator=(const CDateAlarmLink&) = delete;

  static CDateAlarmLink& Get();

  BOOL IsConnected() const override { return m_pApp != nullptr; }
  HRESULT Connect();
  HRESULT RegisterAddin();
  void RevokeAddin();
  void Disconnect();
  void OnAddinUninitialized();

  int HandleUserChange(const char* user, CDateTable* table) override;
  int OnOptionsChanged(const char* user, CDateTable* table);
  void ForgetTable(CDateTable* table) override;
  void RelinkTable(CDateTable* table) override;

  void AddAlarm(CDateRecord* record) override { AddRecordAlarms(record); }
  void RemoveAlarm(CDateRecord* record) override { RemoveRecordAlarms(record); }
  void CollectRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) override;
  void RemoveAlarmKeys(const std::vector<DWORD>& keys) override;
  void ReloadUserEvents(CDateTable* table) override { AddTableAlarms(table); }
  BOOL AddRecordAlarms(CDateRecord* record);
  BOOL RemoveRecordAlarms(CDateRecord* record);
  // Hands the alarms of `table` (records already in the document) to the application.
  BOOL AddTableAlarms(CDateTable* table);

  static int GetStartupOption();
  int GetLoadMode() const { return m_nLoadMode; }
  int GetHeldStartupOption() const { return m_nStartOption; }
  const CString& GetCurrentUser() const { return m_strCurrentUser; }
  CDesktopDateAlarmAddin* GetAddinObject() const { return m_pAddinObject; }

  // How the link reaches the application (tests replace it; null restores CoCreateInstance).
  using ApplicationFactory = std::function<HRESULT(IAlertApplication**)>;
  static void SetApplicationFactory(ApplicationFactory factory);
  // Whether the application was already running (the tray window answers its ping).
  using RunningProbe = std::function<BOOL()>;
  static void SetRunningProbe(RunningProbe probe);

 private:
  void AddUser(const char* user, CDateTable* table, int mode);
  // Whether the record is one of the table the user's alarms come from (not of an archive shown
  // in its place, nor of a table that went).
  BOOL ServesRecord(CDateRecord* record) const;
  void StartAndRegister(const char* user, CDateTable* table);
  void ReleaseSource();

  IAlertApplication* m_pApp = nullptr;
  IAlarmAddinController* m_pController = nullptr;
  IAlarmAddin* m_pAddin = nullptr;
  CDesktopDateAlarmAddin* m_pAddinObject = nullptr;
  IAlarmNotification* m_pNotify = nullptr;
  CDesktopDateAlarmNotify* m_pNotifyObject = nullptr;
  CString m_strCurrentUser;
  BOOL m_bRevoking = FALSE;
  int m_nStartOption = 0;
  BOOL m_bAppWasRunning = FALSE;
  int m_nLoadMode = 2;
};

// The process-wide entry table (keys never reused while the library is loaded).
DateAlarmEntryTable& DateAlarmEntries();

// "Trace" in section "Alarms" of "C:\Tuvo\Alarms.ini": the formatted line goes to the debug output
// only when it is not 0; that value is the result.
int DateAlarmTraceLine(const char* format, ...);

class CDesktopDateAlarmAddin : public CComObjectRootEx<CComSingleThreadModel>,
                               public IDispatchImpl<IAlarmAddin, &IAlarmAddin::kIID, &LIBID_AlarmSourceLib> {
 public:
  BEGIN_COM_MAP(CDesktopDateAlarmAddin)
  COM_INTERFACE_ENTRY(IAlarmAddin)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  ~CDesktopDateAlarmAddin();

  STDMETHOD(Initialize)(IUnknown* pUnk, LONG idApp, LONG dwAlertAppVersion) override;
  STDMETHOD(Uninitialize)() override;
  STDMETHOD(LoadEvents)(BSTR sUser, LONG dwStartDate, LONG dwEndDate, LONG* pLoadedUser) override;
  STDMETHOD(OnDropUser)(BSTR sUser) override;

  // Every alarmed occurrence of the table (or one record) whose alarm time lies in [start, end):
  // a new entry in `entries` and, when given, in `added`.
  BOOL AddEventsInTable(CDateTable* table, const CString& user, LONG start, LONG end,
                        DateAlarmEntryTable& entries, DateAlarmEntryTable* added);
  BOOL AddRecordEventsInWindow(CDateRecord* record, const CString& user, LONG start, LONG end,
                               DateAlarmEntryTable& entries, DateAlarmEntryTable& added);
  // The keys of the entries the record's alarmed occurrences in the window made.
  BOOL FindRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys);
  // Brings the user's entries in step with the table after it replaced another: the entries the
  // table no longer makes in the window are removed from the application, those it makes anew are
  // handed to it, the others stay as they are.
  BOOL ResyncTable();
  void HandToAlertApp(const CDateAlarmEntry& entry);
  // Hands an entry the application asked for again (a reload, or the table's times moved): one
  // already due is handed too, so that it rings late, unless it stands for an alarm of the same
  // record that rang already.
  void HandReloadedEntry(CDateAlarmEntry& entry);
  BOOL RemoveEntry(LONG key);

  void SetUser(const CString& user, CDateTable* table) {
    m_strUser = user;
    m_pTable = table;
  }
  const CString& GetUser() const { return m_strUser; }
  CDateTable* GetTable() const { return m_pTable; }
  void SetLink(CDateAlarmLink* link) { m_pLink = link; }
  LONG GetWindowStart() const { return m_windowStart; }
  LONG GetWindowEnd() const { return m_windowEnd; }

 private:
  IAlarmData* m_pData = nullptr;
  LONG m_idSource = 0;
  CDateTable* m_pTable = nullptr;
  CString m_strUser;
  LONG m_windowStart = 0;
  LONG m_windowEnd = 0;
  CDateAlarmLink* m_pLink = nullptr;
};

class CDesktopDateAlarmNotify
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IAlarmNotification, &IAlarmNotification::kIID, &LIBID_AlarmSourceLib> {
 public:
  BEGIN_COM_MAP(CDesktopDateAlarmNotify)
  COM_INTERFACE_ENTRY(IAlarmNotification)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(OnAlarmEvent)(LONG idApp, LONG idKey, BSTR sUser, IUnknown* pUnk) override;
};
