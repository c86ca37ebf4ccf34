/*
 * Links the Date Book's alarms to an external alert application over COM. CDateAlarmLink is one
 * shared object. It connects to the application, registers an addin and a notify object with the
 * application's controller, and follows the current user and the Startup option. The addin walks a
 * date table's occurrences over a time window and stores an entry, under a new key, for each alarm
 * that falls in the window. It keeps these in the shared DateAlarmEntries table and hands each new
 * entry to the application. The notify object marks an entry rung when it fires and sends back its
 * text. Calls run in order: Connect, RegisterAddin, then HandleUserChange, with OnOptionsChanged
 * driving all three.
 */
#include "agendo/module/CDateAlarmLink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/PrivateProfile.h"
#include "platform/com/Bstr.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr LONG kLookAhead = 8640000;  // 100 days: every alarm inside the window is found
constexpr DWORD kAlertAppContext = 0x17;

// When set through SetApplicationFactory, Connect calls this factory instead of CoCreateInstance;
// it stays empty otherwise.
CDateAlarmLink::ApplicationFactory& applicationFactory() {
  static CDateAlarmLink::ApplicationFactory factory;
  return factory;
}

CDateAlarmLink::RunningProbe& runningProbe() {
  static CDateAlarmLink::RunningProbe probe;
  return probe;
}

// A probe set through SetRunningProbe replaces the window lookup. Otherwise the application counts
// as running only if its tray window exists and answers the ping with 1 within 5000 ms. A missing
// window, a timeout or any other answer gives FALSE.
BOOL IsAlertAppRunning() {
  if (runningProbe()) return runningProbe()();
  HWND tray = FindWindow("__TrayIconWindowClass__", "TuvoDesktop_AlertApp");
  if (!tray) return FALSE;
  DWORD_PTR answer = 0;
  return SendMessageTimeout(tray, WM_ALERT_TRAY_PING, 0, 0, SMTO_NORMAL, 5000, &answer) && answer == 1;
}

// Converts exactly SysStringLen UTF-16 units to UTF-8. A null BSTR, which COM treats as an empty
// string, gives an empty CString.
CString Narrow(BSTR text) {
  return text ? CString(skarn::com::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))).c_str())
              : CString();
}

// User names compare without regard to case everywhere in the link.
bool SameUser(const CString& a, const CString& b) {
  return a.CompareNoCase(b) == 0;
}

// Two entries match when record, user (in any case), start, end and alarm time agree. Key,
// description, privacy and the rung flag are ignored, so an entry whose summary alone changed
// still matches the held one.
bool SameAlarm(const CDateAlarmEntry& a, const CDateAlarmEntry& b) {
  return a.record == b.record && SameUser(a.user, b.user) && a.start == b.start && a.end == b.end &&
         a.alarmTime == b.alarmTime;
}

// Keys only grow during a run, so a key that has left the table does not name a later entry unless
// the counter wraps.
LONG g_nextKey = 0;

// A time as the local clock shows it, year to minute, as one number.
__int64 LocalClockStamp(__int64 time) {
  const CTimeTz local(time);
  // Each field is multiplied by a span wider than the next field's range (13 months, 32 days, 24
  // hours, 60 minutes). So different local minutes give different numbers, and later minutes give
  // larger ones. TakeRung compares these numbers, so an occurrence whose stored times moved while
  // its wall-clock start stayed the same still matches.
  return (((static_cast<__int64>(local.GetYear()) * 13 + local.GetMonth()) * 32 + local.GetDay()) * 24 +
          local.GetHour()) *
             60 +
         local.GetMinute();
}

// The walk's state: the entries an occurrence makes in [start, end).
struct EntryWalk {
  CString user;
  LONG start;
  LONG end;
  std::vector<CDateAlarmEntry> found;
};

// Called once for each occurrence the walk meets. It keeps only records with the alarm flag set
// whose alarm time lies in [start, end), with the end excluded. Each entry takes the walk's user,
// so entries of different users can sit in the one table.
void CollectAlarm(CDateRecord* record, OccurrenceTimes* times, void* context) {
  auto* walk = static_cast<EntryWalk*>(context);
  if (!record->IsTrue(eDateAlarm)) return;
  const LONG alarm = static_cast<LONG>(times->alarm);
  if (alarm < walk->start || alarm >= walk->end) return;
  CDateAlarmEntry entry;
  entry.record = record->GetRecordID();
  record->GetSummary(entry.description);
  entry.start = static_cast<LONG>(times->start);
  entry.end = static_cast<LONG>(times->end);
  entry.alarmTime = alarm;
  entry.localStart = LocalClockStamp(times->start);
  entry.isPrivate = record->IsTrue(eDatePrivate);
  entry.user = walk->user;
  walk->found.push_back(entry);
}

// The walk reaches past the window so that later occurrences with early alarms are found. For
// example, with end = 86400 the walk runs to 8726400. An occurrence starting 50 days after end
// with a 60-day advance then has its alarm 10 days before end and is found.
DWORD WalkEnd(LONG end) {
  return static_cast<DWORD>(static_cast<__int64>(end) + kLookAhead);
}

// Stores the found entries under new keys. An entry the table already holds for the same record (an
// equal one not yet matched in this walk) is kept as it is, so loading a window again hands nothing
// twice.
void StoreEntries(std::vector<CDateAlarmEntry>& found, DateAlarmEntryTable& entries,
                  DateAlarmEntryTable* added) {
  // matched holds the keys already paired in this call. Two equal found entries therefore pair
  // with two different held entries, or the second gets a new key, rather than both claiming one.
  // For example, if the table holds A and the walk finds A twice, the first keeps A's key and the
  // second is stored and handed as new.
  std::vector<LONG> matched;
  for (CDateAlarmEntry& entry : found) {
    bool known = false;
    for (const auto& [key, held] : entries) {
      if (std::find(matched.begin(), matched.end(), key) != matched.end() || !SameAlarm(held, entry))
        continue;
      matched.push_back(key);
      known = true;
      break;
    }
    if (known) continue;
    // Only entries that are not already known get a key and reach `added`. `added` gets a copy of
    // each, and the copy is taken only when the caller asked for one.
    entry.key = g_nextKey++;
    entries[entry.key] = entry;
    matched.push_back(entry.key);
    if (added) (*added)[entry.key] = entry;
  }
}

// Entries that rang and have left the table since (a user dropped, a record changed, the table's
// times moved): a reload that finds the same record's alarm due again does not hand it twice.
std::vector<CDateAlarmEntry>& RungEntries() {
  // The list outlives reloads and user changes. TakeRung trims it one entry at a time,
  // ForgetRungBefore drops old entries, and Disconnect empties it.
  static std::vector<CDateAlarmEntry> rung;
  return rung;
}

void RememberIfRung(const CDateAlarmEntry& entry) {
  // Entries that never rang are not remembered, so when they come back they are handed again.
  if (entry.rung) RungEntries().push_back(entry);
}

// Takes the remembered rung alarm of the same occurrence (record, user, start on the local clock).
bool TakeRung(const CDateAlarmEntry& entry) {
  auto& rung = RungEntries();
  // The match uses the local start, not the alarm time. So an occurrence re-read with a different
  // alarm advance still counts as already rung.
  auto same = std::find_if(rung.begin(), rung.end(), [&](const CDateAlarmEntry& r) {
    return r.record == entry.record && r.localStart == entry.localStart && SameUser(r.user, entry.user);
  });
  if (same == rung.end()) return false;
  // Each remembered ring suppresses one re-handing only; a second equal entry is handed.
  rung.erase(same);
  return true;
}

// A zone change moves an alarm by a day at most: what rang before that is no longer asked for.
void ForgetRungBefore(LONG start) {
  // For example, with start = 1000000, remembered entries whose alarm is below 827200 are dropped,
  // while those within the last two days before start stay.
  constexpr LONG kLongestShift = 2 * 86400;
  std::erase_if(RungEntries(), [&](const CDateAlarmEntry& e) {
    return static_cast<__int64>(e.alarmTime) < static_cast<__int64>(start) - kLongestShift;
  });
}

}  // namespace

// One table shared by the addin, the notify object and the link, keyed by the entry key that the
// alert application gets.
DateAlarmEntryTable& DateAlarmEntries() {
  static DateAlarmEntryTable entries;
  return entries;
}

int DateAlarmTraceLine(const char* format, ...) {
  // The level is read again on every call. A level of 0 skips the formatting entirely, and a line
  // longer than 1023 characters is cut by vsnprintf. Callers get the level back.
  const int trace = static_cast<int>(GetPrivateProfileInt("Alarms", "Trace", 0, "C:\\Tuvo\\Alarms.ini"));
  if (trace == 0) return 0;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  DateAlarmTrace(line);
  return trace;
}

// ---- CDesktopDateAlarmAddin ----------------------------------------------------------------------------

CDesktopDateAlarmAddin::~CDesktopDateAlarmAddin() {
  // Drops the reference that Initialize took through QueryInterface.
  if (m_pData) m_pData->Release();
}

STDMETHODIMP CDesktopDateAlarmAddin::Initialize(IUnknown* pUnk, LONG idApp, LONG) {
  DateAlarmTraceLine("Agendo Addin::Initialize called. App Id = %d.\n", idApp);
  IAlarmData* data = nullptr;
  // If pUnk is null or lacks IAlarmData, data stays null, and the Hand methods then hand nothing.
  // The old pointer is released only after the query, so passing the same object again keeps it
  // alive.
  if (pUnk) pUnk->QueryInterface(IAlarmData::kIID, reinterpret_cast<void**>(&data));
  if (m_pData) m_pData->Release();
  m_pData = data;
  m_idSource = idApp;
  return S_OK;
}

STDMETHODIMP CDesktopDateAlarmAddin::Uninitialize() {
  DateAlarmTraceLine("Agendo Addin::Uninitialize called\n");
  if (m_pData) m_pData->Release();
  m_pData = nullptr;
  // Tells the link, which releases its objects and disconnects unless it is revoking the addin
  // itself.
  if (m_pLink) m_pLink->OnAddinUninitialized();
  return S_OK;
}

STDMETHODIMP CDesktopDateAlarmAddin::LoadEvents(BSTR sUser, LONG dwStartDate, LONG dwEndDate,
                                                LONG* pLoadedUser) {
  const CString user = Narrow(sUser);
  // The window is kept even when loading fails. Later record changes and resyncs walk this same
  // window.
  m_windowStart = dwStartDate;
  m_windowEnd = dwEndDate;
  // Only the table of the user it holds is loaded; another user's alarms are not served from it.
  BOOL ok = m_pTable && SameUser(user, m_strUser);
  DateAlarmEntryTable added;
  // The call always returns S_OK; a refusal shows only as FALSE in *pLoadedUser and a trace line.
  if (ok) ok = AddEventsInTable(m_pTable, m_strUser, dwStartDate, dwEndDate, DateAlarmEntries(), &added);
  if (pLoadedUser) *pLoadedUser = ok;
  if (!ok) {
    DateAlarmTraceLine("*** LoadEvents (%s) failed.\n", user.GetString());
    return S_OK;
  }
  // The application chose the window: what is already due in it rings late, as at a start.
  ForgetRungBefore(dwStartDate);
  // `added` holds only entries that got a new key, so alarms already in the table are not handed a
  // second time.
  for (auto& [key, entry] : added) HandReloadedEntry(DateAlarmEntries()[key]);
  return S_OK;
}

STDMETHODIMP CDesktopDateAlarmAddin::OnDropUser(BSTR sUser) {
  const CString user = Narrow(sUser);
  auto& entries = DateAlarmEntries();
  // Removes every entry of the user, in any case, and moves on by the iterator that erase returns.
  // Entries that rang are remembered first, so a later load of the same user does not ring them
  // again.
  for (auto it = entries.begin(); it != entries.end();) {
    if (!SameUser(it->second.user, user)) {
      ++it;
      continue;
    }
    RememberIfRung(it->second);
    it = entries.erase(it);
  }
  return S_OK;
}

BOOL CDesktopDateAlarmAddin::AddEventsInTable(CDateTable* table, const CString& user, LONG start, LONG end,
                                              DateAlarmEntryTable& entries, DateAlarmEntryTable* added) {
  if (!table) return FALSE;
  EntryWalk walk{user, start, end, {}};
  const int result =
      ForEachOccurrence(table, static_cast<DWORD>(start), WalkEnd(end), TRUE, CollectAlarm, &walk);
  StoreEntries(walk.found, entries, added);
  return result;
}

BOOL CDesktopDateAlarmAddin::AddRecordEventsInWindow(CDateRecord* record, const CString& user, LONG start,
                                                     LONG end, DateAlarmEntryTable& entries,
                                                     DateAlarmEntryTable& added) {
  EntryWalk walk{user, start, end, {}};
  const int result =
      ForEachRecordOccurrence(record, static_cast<DWORD>(start), WalkEnd(end), CollectAlarm, &walk);
  StoreEntries(walk.found, entries, &added);
  return result;
}

BOOL CDesktopDateAlarmAddin::FindRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) {
  // Walks the record over the window held from LoadEvents and pairs each alarm found with a held
  // entry not yet claimed. Keys already in `keys` count as claimed, so the vector can gather keys
  // over several calls without one key being taken twice.
  EntryWalk walk{m_strUser, m_windowStart, m_windowEnd, {}};
  const int result = ForEachRecordOccurrence(record, static_cast<DWORD>(m_windowStart), WalkEnd(m_windowEnd),
                                             CollectAlarm, &walk);
  for (const CDateAlarmEntry& wanted : walk.found) {
    for (const auto& [key, held] : DateAlarmEntries()) {
      const bool taken = std::find(keys.begin(), keys.end(), static_cast<DWORD>(key)) != keys.end();
      if (!taken && SameAlarm(held, wanted)) {
        keys.push_back(static_cast<DWORD>(key));
        break;
      }
    }
  }
  return result;
}

// Brings the table in line with the current state of the held date table. Held entries that the
// walk finds again are kept. Held entries of this user that it does not find are removed. Found
// entries with no held match are stored and handed.
BOOL CDesktopDateAlarmAddin::ResyncTable() {
  if (!m_pTable) return FALSE;
  EntryWalk walk{m_strUser, m_windowStart, m_windowEnd, {}};
  const int result = ForEachOccurrence(m_pTable, static_cast<DWORD>(m_windowStart), WalkEnd(m_windowEnd),
                                       TRUE, CollectAlarm, &walk);
  auto& entries = DateAlarmEntries();
  std::vector<LONG> kept, gone;
  std::vector<CDateAlarmEntry> fresh;
  for (CDateAlarmEntry& wanted : walk.found) {
    auto held = std::find_if(entries.begin(), entries.end(), [&](const auto& item) {
      return SameAlarm(item.second, wanted) && std::find(kept.begin(), kept.end(), item.first) == kept.end();
    });
    if (held != entries.end())
      kept.push_back(held->first);
    else
      fresh.push_back(wanted);
  }
  for (const auto& [key, held] : entries)
    if (SameUser(held.user, m_strUser) && std::find(kept.begin(), kept.end(), key) == kept.end())
      gone.push_back(key);
  // Removal comes before storing, so a changed alarm that already rang is on the rung list when
  // HandReloadedEntry looks. It is then marked rung instead of ringing again.
  for (LONG key : gone) RemoveEntry(key);
  DateAlarmEntryTable added;
  StoreEntries(fresh, entries, &added);
  for (auto& [key, entry] : added) HandReloadedEntry(entries[key]);
  return result;
}

void CDesktopDateAlarmAddin::HandToAlertApp(const CDateAlarmEntry& entry) {
  if (!m_pData) return;
  // In load mode 1 an alarm whose time has passed is not handed. In any other mode it is handed
  // and rings late.
  if (m_pLink && m_pLink->GetLoadMode() == 1 && static_cast<__int64>(entry.alarmTime) < _time64(nullptr))
    return;
  CComBSTR user(entry.user.GetString());
  m_pData->AddEvent(m_idSource, entry.key, user, entry.alarmTime);
}

void CDesktopDateAlarmAddin::HandReloadedEntry(CDateAlarmEntry& entry) {
  if (!m_pData) return;
  // A past alarm that was remembered as rung is marked rung and not handed. A past alarm that is
  // not remembered is handed and rings late, and a future alarm is always handed.
  if (static_cast<__int64>(entry.alarmTime) < _time64(nullptr) && TakeRung(entry)) {
    entry.rung = TRUE;
    return;
  }
  CComBSTR user(entry.user.GetString());
  m_pData->AddEvent(m_idSource, entry.key, user, entry.alarmTime);
}

BOOL CDesktopDateAlarmAddin::RemoveEntry(LONG key) {
  auto& entries = DateAlarmEntries();
  auto it = entries.find(key);
  if (it == entries.end()) return FALSE;
  // Remembered before the erase, since the erase destroys the entry. The application is told to
  // drop the key only while the addin holds its data interface.
  RememberIfRung(it->second);
  if (m_pData) m_pData->RemoveEvent(m_idSource, key);
  entries.erase(key);
  return TRUE;
}

// ---- CDesktopDateAlarmNotify ---------------------------------------------------------------------------

STDMETHODIMP CDesktopDateAlarmNotify::OnAlarmEvent(LONG, LONG idKey, BSTR, IUnknown* pUnk) {
  // An unknown key or a null pUnk leaves everything as it was. Otherwise the entry is marked rung
  // before the feedback query, so it counts as rung even when no text can be sent.
  auto& entries = DateAlarmEntries();
  auto it = entries.find(idKey);
  if (it == entries.end() || !pUnk) return S_OK;
  it->second.rung = TRUE;
  const CDateAlarmEntry entry = it->second;
  IAlarmFeedback* feedback = nullptr;
  if (FAILED(pUnk->QueryInterface(IAlarmFeedback::kIID, reinterpret_cast<void**>(&feedback))) || !feedback)
    return S_OK;
  CComBSTR description(entry.description.GetString()), user(entry.user.GetString());
  feedback->SetAlarmFeedbackText(entry.start, entry.end, description, user, entry.isPrivate);
  feedback->Release();
  return S_OK;
}

// ---- CDateAlarmLink ------------------------------------------------------------------------------------

CDateAlarmLink::CDateAlarmLink() : m_nStartOption(GetStartupOption()) {}

// Releases in reverse order of building: the registered objects first, then the controller, then
// the application.
CDateAlarmLink::~CDateAlarmLink() {
  ReleaseSource();
  if (m_pController) m_pController->Release();
  if (m_pApp) m_pApp->Release();
}

// One link for the whole process, made on first use.
CDateAlarmLink& CDateAlarmLink::Get() {
  static CDateAlarmLink link;
  return link;
}

void CDateAlarmLink::SetApplicationFactory(ApplicationFactory factory) {
  applicationFactory() = std::move(factory);
}

void CDateAlarmLink::SetRunningProbe(RunningProbe probe) {
  runningProbe() = std::move(probe);
}

int CDateAlarmLink::GetStartupOption() {
  return TUIGetProfileInt("Alarms", "Startup", 0);
}

HRESULT CDateAlarmLink::Connect() {
  // Taken before the application object is made, so it tells whether the application was already
  // running before this connection. The startup user change picks its mode by it.
  m_bAppWasRunning = IsAlertAppRunning();
  IAlertApplication* app = nullptr;
  HRESULT hr = applicationFactory()
                   ? applicationFactory()(&app)
                   : CoCreateInstance(CLSID_AlertApplication, nullptr, kAlertAppContext,
                                      IAlertApplication::kIID, reinterpret_cast<void**>(&app));
  if (FAILED(hr)) return hr;
  if (!app) return E_NOINTERFACE;
  IUnknown* controllerObject = nullptr;
  hr = app->GetAddinController(&controllerObject);
  if (FAILED(hr) || !controllerObject) {
    app->Release();
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  IAlarmAddinController* controller = nullptr;
  hr = controllerObject->QueryInterface(IAlarmAddinController::kIID, reinterpret_cast<void**>(&controller));
  controllerObject->Release();
  if (FAILED(hr) || !controller) {
    // A failed query is a failed connection: nothing is kept.
    app->Release();
    return FAILED(hr) ? hr : E_NOINTERFACE;
  }
  // Both pointers are stored only when every step succeeded. Each failure path above releases what
  // it got, so a failed Connect leaves nothing behind.
  m_pApp = app;
  m_pController = controller;
  return S_OK;
}

// The link owns one reference to each new object. It keeps each as an interface pointer, which it
// hands to the controller, and as an object pointer for direct calls. SetLink lets the addin call
// back into the link. If InitializeNewAddin fails, ReleaseSource undoes all of it.
HRESULT CDateAlarmLink::RegisterAddin() {
  if (!IsConnected()) return E_UNEXPECTED;
  CComObject<CDesktopDateAlarmAddin>* addin = nullptr;
  CComObject<CDesktopDateAlarmNotify>* notify = nullptr;
  if (FAILED(CComObject<CDesktopDateAlarmAddin>::CreateInstance(&addin))) return E_OUTOFMEMORY;
  addin->AddRef();
  if (FAILED(CComObject<CDesktopDateAlarmNotify>::CreateInstance(&notify))) {
    addin->Release();
    return E_OUTOFMEMORY;
  }
  notify->AddRef();
  addin->SetLink(this);
  m_pAddin = addin;
  m_pAddinObject = addin;
  m_pNotify = notify;
  m_pNotifyObject = notify;
  CComBSTR name(DATE_ALARM_SOURCE_NAME);
  HRESULT hr = m_pController
                   ? m_pController->InitializeNewAddin(DATE_ALARM_SOURCE_ID, name, m_pAddin, m_pNotify)
                   : E_UNEXPECTED;
  if (FAILED(hr)) ReleaseSource();
  return hr;
}

// The addin is detached and every member cleared before the releases. So code run by a final
// Release finds no half-released objects through the link.
void CDateAlarmLink::ReleaseSource() {
  if (m_pAddinObject) m_pAddinObject->SetLink(nullptr);
  IAlarmAddin* addin = m_pAddin;
  IAlarmNotification* notify = m_pNotify;
  m_pAddin = nullptr;
  m_pAddinObject = nullptr;
  m_pNotify = nullptr;
  m_pNotifyObject = nullptr;
  if (addin) addin->Release();
  if (notify) notify->Release();
}

void CDateAlarmLink::RevokeAddin() {
  if (!IsConnected()) return;
  // While the flag is set, an Uninitialize arriving through the controller's revoke is ignored by
  // OnAddinUninitialized. Otherwise that call would release and disconnect in the middle of the
  // revoke.
  m_bRevoking = TRUE;
  if (m_pController) m_pController->RevokeAddin(DATE_ALARM_SOURCE_ID);
  ReleaseSource();
  m_bRevoking = FALSE;
}

void CDateAlarmLink::Disconnect() {
  // What rang belongs to the application connected until now.
  RungEntries().clear();
  IAlarmAddinController* controller = m_pController;
  IAlertApplication* app = m_pApp;
  m_pController = nullptr;
  m_pApp = nullptr;
  if (controller) controller->Release();
  if (app) app->Release();
  m_bAppWasRunning = FALSE;
}

// The application dropped the addin on its own side, so the link lets go of everything and counts
// as disconnected.
void CDateAlarmLink::OnAddinUninitialized() {
  if (m_bRevoking) return;
  ReleaseSource();
  Disconnect();
}

void CDateAlarmLink::AddUser(const char* user, CDateTable* table, int mode) {
  if (m_pAddinObject) m_pAddinObject->SetUser(user, table);
  // The mode given to the controller is also the load mode that HandToAlertApp checks for later
  // additions.
  m_nLoadMode = mode;
  CComBSTR name(user);
  if (m_pController) m_pController->AddUserToAddin(DATE_ALARM_SOURCE_ID, name, mode);
}

// An empty user means shutdown, an empty previous user means startup, and anything else is a
// switch. At startup the mode is 1 (traced as CurrentTime) if the application was already running,
// with the user first dropped from the outside source. Otherwise the mode is 2 (traced as
// BaseTime). A switch always uses mode 1. The result is always 1.
int CDateAlarmLink::HandleUserChange(const char* user, CDateTable* table) {
  if (!IsConnected()) return 1;
  const int option = GetStartupOption();
  const CString newUser = user ? user : "";
  const CString oldUser = m_strCurrentUser;
  if (newUser.IsEmpty()) {
    DateAlarmTraceLine("HandleUserChange (SHUTDOWN).\n");
    DateAlarmTraceLine("Agendo: Dropping Desktop User: %s.\n", oldUser.GetString());
    CComBSTR name(oldUser.GetString());
    m_pController->DropUserFromAddin(DATE_ALARM_SOURCE_ID, name);
    // Checked again after the controller call, since an Uninitialize arriving meanwhile
    // disconnects the link through OnAddinUninitialized.
    if (IsConnected()) {
      if (m_pAddinObject) m_pAddinObject->SetUser("", nullptr);
      if (option == 2) {
        DateAlarmTraceLine("Agendo: Adding DateAddin User: %s CurrentTime.\n", oldUser.GetString());
        // With option 2 the user who leaves is added to the outside source in mode 1. The startup
        // branch drops that user from there again when it finds the application already running.
        m_pController->AddUserToAddin(DATE_OUTSIDE_ALARM_SOURCE_ID, name, 1);
      }
    }
  } else if (oldUser.IsEmpty()) {
    DateAlarmTraceLine("HandleUserChange (STARTUP) %s.\n", user);
    int mode = 2;
    if (m_bAppWasRunning) {
      DateAlarmTraceLine("Agendo: Dropping DateAddin User: %s.\n", user);
      CComBSTR name(user);
      m_pController->DropUserFromAddin(DATE_OUTSIDE_ALARM_SOURCE_ID, name);
      DateAlarmTraceLine("Agendo: Adding Desktop User: %s CurrentTime.\n", user);
      mode = 1;
    } else {
      DateAlarmTraceLine("Agendo: Adding Desktop User: %s BaseTime.\n", user);
      if (option == 2) m_pApp->ContinueAfterLastRelease();
    }
    if (IsConnected()) AddUser(user, table, mode);
  } else {
    DateAlarmTraceLine("HandleUserChange (USER CHANGE) %s.\n", user);
    DateAlarmTraceLine("Agendo: Dropping Desktop User: %s.\n", oldUser.GetString());
    CComBSTR name(oldUser.GetString());
    m_pController->DropUserFromAddin(DATE_ALARM_SOURCE_ID, name);
    if (IsConnected()) {
      if (m_pAddinObject) m_pAddinObject->SetUser("", nullptr);
      DateAlarmTraceLine("Agendo: Adding Desktop User: %s CurrentTime.\n", user);
      AddUser(user, table, 1);
    }
  }
  // Stored for every path that got here, so the next call picks its branch from this user.
  m_strCurrentUser = newUser;
  return 1;
}

// A failed Connect leaves nothing to undo. A failed registration disconnects, so no half-built
// link stays. Only a full success goes on to the user change.
void CDateAlarmLink::StartAndRegister(const char* user, CDateTable* table) {
  DateAlarmTraceLine("Agendo Options: Starting AlertApp\n");
  if (FAILED(Connect())) return;
  if (FAILED(RegisterAddin())) {
    Disconnect();
    return;
  }
  HandleUserChange(user, table);
}

// Options 1 and 2 keep the link connected, and option 0 shuts it down. Going from 2 to 1 asks the
// application to shut down after its last release. Going from 0 or 1 to 2 asks it to continue. The
// old option comes from construction or the previous call.
int CDateAlarmLink::OnOptionsChanged(const char* user, CDateTable* table) {
  const int newOption = GetStartupOption();
  const int oldOption = m_nStartOption;
  DateAlarmTraceLine("Agendo OnOptionsChanged (%s). Option = %d.\n", user ? user : "", newOption);
  if (newOption == 1 || newOption == 2) {
    if (!IsConnected()) StartAndRegister(user, table);
    if (newOption == 1 && oldOption == 2 && IsConnected()) {
      DateAlarmTraceLine("Agendo Options: Shutdown after last release\n");
      m_pApp->ShutdownAfterLastRelease();
    }
    if (newOption == 2 && (oldOption == 0 || oldOption == 1) && IsConnected()) {
      DateAlarmTraceLine("Agendo Options: Continue after last release\n");
      m_pApp->ContinueAfterLastRelease();
    }
  } else if (newOption == 0 && IsConnected()) {
    DateAlarmTraceLine("Agendo Options: Shutting down AlertApp\n");
    // The shutdown branch runs with option 0, so the user is not handed to the outside source. It
    // also empties the current user, so a later enable takes the startup branch.
    HandleUserChange("", nullptr);
    RevokeAddin();
    if (oldOption == 2 && IsConnected()) {
      DateAlarmTraceLine("Agendo Options: Shutdown after last release\n");
      m_pApp->ShutdownAfterLastRelease();
    }
    Disconnect();
  }
  m_nStartOption = newOption;
  return 1;
}

// Acts only when the addin holds exactly this table. The user stays, so RelinkTable can attach a
// new table later without a user change.
void CDateAlarmLink::ForgetTable(CDateTable* table) {
  if (m_pAddinObject && table && m_pAddinObject->GetTable() == table)
    m_pAddinObject->SetUser(m_pAddinObject->GetUser(), nullptr);
}

void CDateAlarmLink::RelinkTable(CDateTable* table) {
  // Before the first user change the link holds no user: that change links the table.
  if (!IsConnected() || !m_pAddinObject || m_pAddinObject->GetUser().IsEmpty() || !table) return;
  DateAlarmTraceLine("Agendo: Relinking %s.\n", m_pAddinObject->GetUser().GetString());
  m_pAddinObject->SetUser(m_pAddinObject->GetUser(), table);
  // Events added from now on hand over only what is still ahead; the resync itself hands the alarms
  // that the new times make due at once, so that they ring late rather than never.
  m_nLoadMode = 1;
  m_pAddinObject->ResyncTable();
}

// Only records whose table is the one the addin holds are served; records of any other table are
// left alone.
BOOL CDateAlarmLink::ServesRecord(CDateRecord* record) const {
  return IsConnected() && m_pAddinObject && record && m_pAddinObject->GetTable() &&
         record->GetTable() == m_pAddinObject->GetTable();
}

// A record that is not served counts as success. Mode 1 keeps alarms of the record that are
// already past from being handed, and only entries that got new keys are handed.
BOOL CDateAlarmLink::AddRecordAlarms(CDateRecord* record) {
  if (!ServesRecord(record)) return TRUE;
  m_nLoadMode = 1;
  DateAlarmEntryTable added;
  CDesktopDateAlarmAddin* addin = m_pAddinObject;
  BOOL ok = addin->AddRecordEventsInWindow(record, addin->GetUser(), addin->GetWindowStart(),
                                           addin->GetWindowEnd(), DateAlarmEntries(), added);
  if (ok)
    for (const auto& [key, entry] : added) addin->HandToAlertApp(entry);
  return ok;
}

// The keys come from the record's current times, so this finds the entries only while the record
// still matches them. To change a record, gather its keys with CollectRecordAlarmKeys beforehand
// and remove them with RemoveAlarmKeys afterwards.
BOOL CDateAlarmLink::RemoveRecordAlarms(CDateRecord* record) {
  if (!ServesRecord(record)) return TRUE;
  std::vector<DWORD> keys;
  BOOL ok = m_pAddinObject->FindRecordAlarmKeys(record, keys);
  for (DWORD key : keys)
    if (m_pAddinObject) m_pAddinObject->RemoveEntry(static_cast<LONG>(key));
  return ok;
}

void CDateAlarmLink::CollectRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) {
  if (ServesRecord(record)) m_pAddinObject->FindRecordAlarmKeys(record, keys);
}

void CDateAlarmLink::RemoveAlarmKeys(const std::vector<DWORD>& keys) {
  // The connection is checked again for each key, since RemoveEntry calls out to the application.
  for (DWORD key : keys)
    if (IsConnected() && m_pAddinObject) m_pAddinObject->RemoveEntry(static_cast<LONG>(key));
}

// The load mode is left as the last user change or record change set it. Only entries of the
// addin's own user are handed, and a failed walk is traced and reported as FALSE.
BOOL CDateAlarmLink::AddTableAlarms(CDateTable* table) {
  if (!IsConnected() || !m_pAddinObject) return TRUE;
  CDesktopDateAlarmAddin* addin = m_pAddinObject;
  DateAlarmEntryTable added;
  if (!addin->AddEventsInTable(table, addin->GetUser(), addin->GetWindowStart(), addin->GetWindowEnd(),
                               DateAlarmEntries(), &added)) {
    DateAlarmTraceLine("*** AddEventsInTable for (%s) failed.\n", addin->GetUser().GetString());
    return FALSE;
  }
  for (const auto& [key, entry] : added)
    if (SameUser(entry.user, addin->GetUser())) addin->HandToAlertApp(entry);
  return TRUE;
}
