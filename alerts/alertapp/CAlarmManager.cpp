/*
 * Holds the alarm engine's central state: the scheduled events, the registry of alarm sources, the
 * poll window and timer, and the open alarm dialogs. Sources report alarms through AddEvent and
 * RemoveEvent, and each event gets a task id that the sink schedules. When a task fires, the
 * action-notify window reads the event back and marks it rung with NoteAlarmRung, so a reload that
 * reports it again keeps it without scheduling it twice. Poll ticks, time changes and engine
 * commands drop each loaded user's events and load them again for the new window. Events and the
 * registry have their own mutexes, and sink calls are made after those locks are released.
 */
#include "alerts/alertapp/CAlarmManager.h"

#include <algorithm>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/AlarmSound.h"
#include "alerts/alertapp/AlertTrace.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "alerts/alertapp/GoToEvent.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Clock.h"
#include "platform/com/COM.h"

namespace {

// The instance that the static poll-timer callback forwards to. The destructor clears it only if
// it still points here.
CAlarmManager* g_current = nullptr;

DWORD Now() {
  return static_cast<DWORD>(skarn::Clock::nowSeconds());
}

// A class string: a CLSID in braces, else a ProgID.
HRESULT ClassIdOf(const std::string& text, CLSID* clsid) {
  // An empty string fails with CO_E_CLASSSTRING without calling COM, so a configured source
  // without a class stays unloaded.
  if (text.empty()) return CO_E_CLASSSTRING;
  std::u16string wide = skarn::com::Utf8ToUtf16(text);
  return CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), clsid);
}

// Attach takes ownership of the newly allocated string, so it is freed once, together with the
// returned CComBSTR.
CComBSTR Bstr(const std::string& text) {
  CComBSTR b;
  b.Attach(skarn::com::AllocBstr(std::string_view(text)));
  return b;
}

}  // namespace

CAlarmManager::CAlarmManager() = default;

CAlarmManager::~CAlarmManager() {
  KillPollTimer();
  if (g_current == this) g_current = nullptr;
}

CAlarmManager* CAlarmManager::Current() {
  return g_current;
}

void CAlarmManager::SetCurrent(CAlarmManager* manager) {
  g_current = manager;
}

// ---- events

DWORD CAlarmManager::NewTaskId() {
  // Zero is skipped on wrap, and ids still held by an event are passed over; for example, after
  // 0xFFFFFFFF the next candidate is 1. This must run under the event lock, as AddEvent does.
  for (;;) {
    if (++m_lastTaskId == 0) m_lastTaskId = 1;
    bool used = std::any_of(m_events.begin(), m_events.end(),
                            [&](const CAlarmEvent& e) { return e.taskId == m_lastTaskId; });
    if (!used) return m_lastTaskId;
  }
}

HRESULT CAlarmManager::AddEvent(LONG idApp, LONG idKey, const std::string& user, DWORD dueTime) {
  DWORD taskId;
  {
    std::lock_guard lock(m_eventLock);
    taskId = NewTaskId();
    // A reload reports again the alarms it had already rung; those are kept, not rung twice.
    if (dueTime <= Now() && TakeRung(user, dueTime)) {
      m_events.push_back({idApp, idKey, user, dueTime, taskId, true});
      return S_OK;
    }
    m_events.push_back({idApp, idKey, user, dueTime, taskId});
  }
  // The event is kept even when no sink is connected. The caller then gets CO_E_OBJNOTCONNECTED,
  // but the record stays.
  if (!m_sink) return CO_E_OBJNOTCONNECTED;
  return m_sink->SetAlarmTask(static_cast<LONG>(taskId), static_cast<LONG>(dueTime));
}

// Under the event lock.
void CAlarmManager::RememberIfRung(const CAlarmEvent& event) {
  // Only a fired event leaves a rung record, keyed by user and due time, for TakeRung to match on
  // a later report.
  if (event.fired) m_rung.push_back({event.user, event.dueTime});
}

// Under the event lock.
bool CAlarmManager::TakeRung(const std::string& user, DWORD dueTime) {
  // Matches on user and due time only, not on source or key. The first matching record is
  // consumed.
  auto it = std::find_if(m_rung.begin(), m_rung.end(),
                         [&](const RungAlarm& r) { return r.dueTime == dueTime && r.user == user; });
  if (it == m_rung.end()) return false;
  m_rung.erase(it);
  return true;
}

void CAlarmManager::ForgetRungBefore(DWORD time) {
  std::lock_guard lock(m_eventLock);
  // Records older than the window's start cannot be reported again by a reload, because a reload
  // asks from that start.
  std::erase_if(m_rung, [&](const RungAlarm& r) { return r.dueTime < time; });
}

HRESULT CAlarmManager::RemoveEvent(LONG idApp, LONG idKey) {
  CAlarmEvent removed;
  {
    std::lock_guard lock(m_eventLock);
    auto it = std::find_if(m_events.begin(), m_events.end(),
                           [&](const CAlarmEvent& e) { return e.idApp == idApp && e.idKey == idKey; });
    // Removes only the first event with that source and key, and returns S_FALSE when there is
    // none.
    if (it == m_events.end()) return S_FALSE;
    removed = *it;
    RememberIfRung(removed);
    m_events.erase(it);
  }
  AlertTrace("AlertApp: Removing Task: AppId: %d, User = %s Key: %d.\n", static_cast<int>(idApp),
             removed.user.c_str(), static_cast<int>(idKey));
  if (!m_sink) return CO_E_OBJNOTCONNECTED;
  // The sink is called outside the lock, using the copied task id and due time.
  return m_sink->RemoveAlarmTask(static_cast<LONG>(removed.taskId), static_cast<LONG>(removed.dueTime));
}

std::vector<DWORD> CAlarmManager::TasksOf(LONG idApp, const std::string& user) const {
  std::lock_guard lock(m_eventLock);
  std::vector<DWORD> tasks;
  for (const CAlarmEvent& e : m_events)
    if (e.idApp == idApp && e.user == user) tasks.push_back(e.taskId);
  return tasks;
}

// Removes the source's events (of one user, or of every user; of those tasks only, when given)
// with their tasks.
void CAlarmManager::RemoveEventsWhere(LONG idApp, const std::string* user, const std::vector<DWORD>* tasks) {
  std::vector<CAlarmEvent> removed;
  {
    std::lock_guard lock(m_eventLock);
    auto matches = [&](const CAlarmEvent& e) {
      return e.idApp == idApp && (!user || e.user == *user) &&
             (!tasks || std::find(tasks->begin(), tasks->end(), e.taskId) != tasks->end());
    };
    // The matches are copied before they are erased, so their traces and sink calls can run after
    // the lock is released.
    std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(removed), matches);
    std::erase_if(m_events, matches);
    for (const CAlarmEvent& e : removed) RememberIfRung(e);
  }
  for (const CAlarmEvent& e : removed) {
    AlertTrace("AlertApp: Removing Task: AppId: %d, User = %s Key: %d.\n", static_cast<int>(e.idApp),
               e.user.c_str(), static_cast<int>(e.idKey));
    if (m_sink) m_sink->RemoveAlarmTask(static_cast<LONG>(e.taskId), static_cast<LONG>(e.dueTime));
  }
}

std::optional<CAlarmEvent> CAlarmManager::FindEventByTask(DWORD taskId) const {
  std::lock_guard lock(m_eventLock);
  for (const CAlarmEvent& e : m_events)
    if (e.taskId == taskId) return e;
  return std::nullopt;
}

// If the event was removed while its alarm rang, there is no record to mark. A rung record is then
// kept directly, so a later report with the same user and time does not ring again.
void CAlarmManager::NoteAlarmRung(const CAlarmEvent& event) {
  std::lock_guard lock(m_eventLock);
  for (CAlarmEvent& e : m_events)
    if (e.taskId == event.taskId) {
      e.fired = true;
      return;
    }
  m_rung.push_back({event.user, event.dueTime});
}

std::vector<CAlarmEvent> CAlarmManager::Events() const {
  std::lock_guard lock(m_eventLock);
  return m_events;
}

// ---- registry

std::shared_ptr<CAlarmAddinEntry> CAlarmManager::FindEntry(LONG idApp) const {
  std::lock_guard lock(m_addinLock);
  auto it = m_registry.find(idApp);
  // Returns a shared pointer, so the caller keeps the entry even if the registry replaces it
  // afterwards.
  return it == m_registry.end() ? nullptr : it->second;
}

// This snapshot is taken under the lock, so the loops that walk it call into sources without
// holding the registry lock.
std::vector<std::shared_ptr<CAlarmAddinEntry>> CAlarmManager::Entries() const {
  std::lock_guard lock(m_addinLock);
  std::vector<std::shared_ptr<CAlarmAddinEntry>> entries;
  for (const auto& [id, entry] : m_registry) entries.push_back(entry);
  return entries;
}

void CAlarmManager::ReadKnownUsers() {
  // Only the profile's desktop user is added, cut to 127 characters. An empty name is stored too,
  // and LoadUserEvents later disables it.
  CString user = ZOVGetProfileString("Preferences", "DesktopUser", "");
  std::string name(static_cast<LPCSTR>(user));
  if (name.size() > 127) name.resize(127);
  if (std::find(m_knownUsers.begin(), m_knownUsers.end(), name) == m_knownUsers.end())
    m_knownUsers.push_back(name);
}

void CAlarmManager::ReadAddinComponents() {
  auto text = [](const char* section, const char* key) {
    std::string value(static_cast<LPCSTR>(ZOVGetProfileString(section, key, "")));
    if (value.size() > 127) value.resize(127);
    return value;
  };
  // Reads sections AlarmComponent0 up to AlarmComponent<count-1>. A section whose ComponentID is 0
  // or missing is skipped, and a repeated id replaces the earlier entry.
  const int count = ZOVGetProfileInt("Alarms", "AlarmComponentCount", 0);
  for (int index = 0; index < count; ++index) {
    const std::string section = "AlarmComponent" + std::to_string(index);
    const LONG id = ZOVGetProfileInt(section.c_str(), "ComponentID", 0);
    if (id == 0) continue;
    auto entry = std::make_shared<CAlarmAddinEntry>();
    entry->id = id;
    entry->name = text(section.c_str(), "Name");
    entry->clsidAddin = text(section.c_str(), "Clsid_Addin");
    entry->clsidNotification = text(section.c_str(), "Clsid_Notification");
    std::lock_guard lock(m_addinLock);
    m_registry[id] = entry;
  }
}

bool CAlarmManager::LoadAddin(const std::shared_ptr<CAlarmAddinEntry>& entry, LONG startOption) {
  // A client-registered source already holds the object it supplied, so nothing is created.
  if (entry->clientRegistered) return true;
  CLSID clsid;
  if (FAILED(ClassIdOf(entry->clsidAddin, &clsid))) return false;
  CComPtr<IAlarmAddin> addin;
  if (FAILED(CoCreateInstance(clsid, nullptr, kAlarmClassContext, IAlarmAddin::kIID,
                              reinterpret_cast<void**>(&addin))))
    return false;
  CComPtr<IAlarmData> data;
  if (FAILED(MakeUncounted<CAlarmData>(&data))) return false;
  entry->addin = addin;
  entry->data = data;
  // Any notification object from an earlier load is released on the action-notify thread before
  // the new source starts.
  ReleaseNotification(entry.get());
  entry->clientNotification.Release();
  // Every known user joins with the given option and loaded set to 0. An existing user's values
  // are overwritten.
  for (const std::string& user : m_knownUsers) entry->AddUser(user, startOption, 0);
  // Only exactly S_OK counts as success. S_FALSE or any other result fails the load and releases
  // both objects.
  if (addin->Initialize(data, entry->id, 1) != S_OK) {
    entry->addin.Release();
    entry->data.Release();
    return false;
  }
  entry->initialized = true;
  entry->clientRegistered = false;
  return true;
}

void CAlarmManager::LoadAllAddins(bool loadEvents) {
  for (const auto& entry : Entries()) {
    // Without loadEvents, users join with option 0, so LoadUserEvents loads nothing for them.
    LoadAddin(entry, loadEvents ? 1 : 0);
    if (loadEvents) LoadUserEvents(entry);
  }
}

HRESULT CAlarmManager::InitializeNewAddin(LONG idApp, const std::string& name, IUnknown* addinUnknown,
                                          IUnknown* notifyUnknown) {
  // A source registering again (for example after its program crashed) replaces its entry: the
  // old entry's alarms and objects go first, so no old task fires into the new source.
  if (std::shared_ptr<CAlarmAddinEntry> old = FindEntry(idApp)) {
    // Removing the old events first records the rung ones, so the new source's reports of those
    // alarms are kept without ringing again.
    RemoveEventsWhere(idApp, nullptr);
    RevokeEntry(old);
  }
  auto entry = std::make_shared<CAlarmAddinEntry>();
  entry->id = idApp;
  entry->name = name;
  {
    std::lock_guard lock(m_addinLock);
    // The new entry is registered before Initialize is called. It stays registered, uninitialized,
    // if any later step fails.
    m_registry[idApp] = entry;
  }
  CComPtr<IAlarmData> data;
  HRESULT hr = MakeUncounted<CAlarmData>(&data);
  if (FAILED(hr)) return hr;
  CComPtr<IAlarmAddin> addin;
  // A missing IAlarmAddin returns E_NOINTERFACE, with the entry left in the registry.
  if (addinUnknown) addinUnknown->QueryInterface(IAlarmAddin::kIID, reinterpret_cast<void**>(&addin));
  if (!addin) return E_NOINTERFACE;
  CComPtr<IAlarmNotification> notify;
  if (notifyUnknown)
    notifyUnknown->QueryInterface(IAlarmNotification::kIID, reinterpret_cast<void**>(&notify));
  entry->addin = addin;
  entry->clientNotification = notify;
  entry->data = data;
  IStream* stream = nullptr;
  // The notification is marshalled here on the engine thread so the action-notify thread can
  // unmarshal its own proxy. If marshalling fails, stream stays null and nothing is attached.
  if (notify) CoMarshalInterThreadInterfaceInStream(IAlarmNotification::kIID, notify, &stream);
  hr = addin->Initialize(data, idApp, 1);
  if (hr != S_OK) {
    entry->addin.Release();
    entry->clientNotification.Release();
    entry->data.Release();
    if (stream) stream->Release();
    return hr;
  }
  entry->initialized = true;
  entry->clientRegistered = true;
  if (stream) {
    // SendMessage waits until the window has unmarshalled the object and released the stream.
    // Without the window, the stream is released here instead.
    if (m_actionNotifyWindow)
      SendMessage(m_actionNotifyWindow, WM_ACTION_ATTACH_NOTIFY, reinterpret_cast<WPARAM>(entry.get()),
                  reinterpret_cast<LPARAM>(stream));
    else
      stream->Release();
  }
  return S_OK;
}

HRESULT CAlarmManager::AddUserToAddin(LONG idApp, const std::string& user, LONG startOption) {
  std::shared_ptr<CAlarmAddinEntry> entry = FindEntry(idApp);
  if (!entry || !entry->addin) return S_FALSE;
  // A user loaded already is dropped first, so its alarms are not scheduled twice.
  if (CAlarmAddinUser* known = entry->FindUser(user); known && known->loaded && known->startOption)
    DropUserEvents(entry, user, false);
  // Whatever the option, the user's alarms are asked for from the window's start: an alarm that fell
  // due while the change was on its way rings late rather than never (one that rang already is not
  // rung again, see AddEvent).
  (void)startOption;
  const DWORD start = ReloadStart();
  LONG loaded = 0;
  CComPtr<IAlarmAddin> addin = entry->addin;
  // Asks for the user's alarms from ReloadStart to the window's end. The user is then recorded
  // with option 1 and the reported loaded value, even if LoadEvents failed.
  HRESULT hr = addin->LoadEvents(Bstr(user), static_cast<LONG>(start), static_cast<LONG>(m_pollEnd), &loaded);
  entry->AddUser(user, 1, loaded);
  return hr;
}

HRESULT CAlarmManager::DropUserFromAddin(LONG idApp, const std::string& user) {
  // Returns S_OK in every case, whether or not the source or user is known.
  if (std::shared_ptr<CAlarmAddinEntry> entry = FindEntry(idApp)) DropUserEvents(entry, user, true);
  return S_OK;
}

HRESULT CAlarmManager::RevokeAddin(LONG idApp) {
  std::shared_ptr<CAlarmAddinEntry> entry = FindEntry(idApp);
  if (!entry) return S_FALSE;
  // Users are dropped with clearOption set, so each has option 0 after the revocation.
  DropLoadedUsers(entry, true);
  RevokeEntry(entry);
  return S_OK;
}

void CAlarmManager::RevokeAllAddins() {
  for (const auto& entry : Entries()) RevokeEntry(entry);
}

void CAlarmManager::RevokeEntry(const std::shared_ptr<CAlarmAddinEntry>& entry) {
  // An entry that was never initialized, or was revoked already, is left alone, so a second revoke
  // does nothing.
  if (!entry->initialized) return;
  // A local reference keeps the object alive for Uninitialize while the entry's member is released
  // below.
  CComPtr<IAlarmAddin> addin = entry->addin;
  addin->Uninitialize();
  entry->data.Release();
  entry->addin.Release();
  ReleaseNotification(entry.get());
  entry->clientNotification.Release();
  entry->initialized = false;
}

void CAlarmManager::ReleaseNotification(CAlarmAddinEntry* entry) {
  // SendMessage waits until the action-notify thread, the only one allowed to touch the object,
  // has released it. Without that window nothing is released.
  if (m_actionNotifyWindow)
    SendMessage(m_actionNotifyWindow, WM_ACTION_RELEASE_NOTIFY, reinterpret_cast<WPARAM>(entry), 0);
}

void CAlarmManager::LoadUserEvents(const std::shared_ptr<CAlarmAddinEntry>& entry) {
  if (!entry->initialized) return;
  std::vector<std::string> names;
  for (CAlarmAddinUser& user : entry->users) {
    // An empty name is never loaded, and its option stays cleared.
    if (user.name.empty()) user.startOption = 0;
    if (user.startOption) names.push_back(user.name);
  }
  CComPtr<IAlarmAddin> addin = entry->addin;
  for (const std::string& name : names) {
    LONG loaded = 0;
    // Each enabled user is loaded for the current poll window, not from ReloadStart. The user is
    // looked up again after the call rather than through a pointer kept across it.
    addin->LoadEvents(Bstr(name), static_cast<LONG>(m_pollStart), static_cast<LONG>(m_pollEnd), &loaded);
    if (CAlarmAddinUser* user = entry->FindUser(name)) user->loaded = loaded;
  }
}

void CAlarmManager::DropUserEvents(const std::shared_ptr<CAlarmAddinEntry>& entry, const std::string& name,
                                   bool clearOption) {
  CAlarmAddinUser* user = entry->FindUser(name);
  // There is nothing to drop for an unknown, disabled or unloaded user.
  if (!user || user->startOption == 0 || !user->loaded) return;
  // Only what the source had reported when the drop began goes. A source that heard of the same
  // change itself may report its alarms again after it answered the drop and before that answer
  // is read here: those are its reports for the load that follows, which does not repeat them.
  const std::vector<DWORD> reported = TasksOf(entry->id, name);
  if (CComPtr<IAlarmAddin> addin = entry->addin) addin->OnDropUser(Bstr(name));
  // Only this source's alarms of the user go: the user's alarms of other sources stay scheduled.
  RemoveEventsWhere(entry->id, &name, &reported);
  // The user is looked up again after the source calls rather than through the earlier pointer.
  if ((user = entry->FindUser(name))) {
    user->loaded = 0;
    if (clearOption) user->startOption = 0;
  }
}

void CAlarmManager::DropLoadedUsers(const std::shared_ptr<CAlarmAddinEntry>& entry, bool clearOption) {
  if (!entry->initialized) return;
  std::vector<std::string> names;
  for (const CAlarmAddinUser& user : entry->users)
    if (user.startOption && user.loaded) names.push_back(user.name);
  for (const std::string& name : names) DropUserEvents(entry, name, clearOption);
}

// ---- poll window and timer

UINT CAlarmManager::PollTimerInterval(LONG periodSeconds) {
  // For example, 43200 s gives 43,200,000 ms, and a period of 0 or less gives 1000 ms. 3,000,000 s
  // is over the cap and gives 0x7FFFFFFF ms.
  const long long ms = static_cast<long long>(periodSeconds) * 1000;
  // A period too long for a 31-bit timer ticks at the longest interval there is; a 1-second tick
  // would move the window past every alarm before it could fall due.
  if (ms > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (ms < 11) return 1000;
  return static_cast<UINT>(ms);
}

namespace {
// With no window, the timer's callback runs on the thread that set it, when that thread dispatches
// its messages.
void CALLBACK AlarmPollTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (CAlarmManager* manager = CAlarmManager::Current()) manager->OnPollTick();
}
}  // namespace

void CAlarmManager::StartPollTimer() {
  // The profile defaults are a 12-hour period (43200 s) and a base time of now.
  m_pollPeriod = ZOVGetProfileInt("Alarms", "DefaultAlarmPeriod", 43200);
  const DWORD now = Now();
  DWORD base = static_cast<DWORD>(ZOVGetProfileInt("Alarms", "AlarmBaseTime", 0));
  // A saved base lets the first window start where the last run's window ended. A base in the
  // future is pulled back to now.
  if (base == 0) base = now;
  if (now < base) {
    AlertTrace("Current Time < BaseTime: Setting base time to current time\n");
    base = now;
  }
  m_pollStart = base;
  // For example, base 1000, now 5000 and period 43200 give the window 1000 to 48200.
  m_pollEnd = now + static_cast<DWORD>(m_pollPeriod);
  ForgetRungBefore(m_pollStart);
  KillPollTimer();
  // The old timer is killed first, so only one runs at a time. If SetTimer fails, m_pollTimer
  // stays 0.
  m_pollTimer = SetTimer(nullptr, 0, PollTimerInterval(m_pollPeriod), AlarmPollTimerProc);
}

void CAlarmManager::KillPollTimer() {
  if (m_pollTimer) KillTimer(nullptr, m_pollTimer);
  m_pollTimer = 0;
}

void CAlarmManager::OnPollTick() {
  // The current window's end is saved first as the base for a later start.
  SaveBaseTime(m_pollEnd);
  // Every loaded user of every source is dropped with its option kept, then loaded again for the
  // advanced window.
  for (const auto& entry : Entries()) DropLoadedUsers(entry, false);
  AdvancePollWindow();
  ForgetRungBefore(m_pollStart);
  for (const auto& entry : Entries()) LoadUserEvents(entry);
}

void CAlarmManager::AdvancePollWindow() {
  const DWORD now = Now();
  // A tick that comes before the window's end (the timer is capped) starts the new window now, so
  // the alarms still ahead in the old window are loaded again rather than skipped.
  m_pollStart = std::min(m_pollEnd, now);
  // For example, an end of 48200, a tick at 47000 and a period of 43200 give start 47000 and end
  // 90200.
  m_pollEnd = now + static_cast<DWORD>(m_pollPeriod);
}

void CAlarmManager::SaveBaseTime(DWORD time) {
  // Zero is replaced by the current time, so 0 is never written and StartPollTimer's "no base"
  // case means nothing was saved.
  ZOVWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(time ? time : Now()));
}

// The start of a reload's window: the base time the reload replaces, never the moment the reload
// happens to run, so that an alarm that fell due meanwhile is reported (and rings late).
DWORD CAlarmManager::ReloadStart() const {
  return m_pollStart ? m_pollStart : Now();
}

void CAlarmManager::OnTimeChange() {
  KillPollTimer();
  // The saved base is the current window's start, so after the clock change the window is asked
  // for again from there.
  SaveBaseTime(ReloadStart());
  for (const auto& entry : Entries()) DropLoadedUsers(entry, false);
  StartPollTimer();
  for (const auto& entry : Entries()) LoadUserEvents(entry);
}

void CAlarmManager::OnEngineCommand(WPARAM command) {
  // Stopping drops only the users of configured sources, so client-registered sources keep their
  // events. Both start commands restart the timer and reload those same sources.
  if (command == kEngineStopPolling) {
    KillPollTimer();
    SaveBaseTime(Now());
    for (const auto& entry : Entries())
      if (!entry->clientRegistered) DropLoadedUsers(entry, false);
  } else if (command == kEngineStartPolling || command == kEngineRestartPolling) {
    StartPollTimer();
    for (const auto& entry : Entries())
      if (!entry->clientRegistered) LoadUserEvents(entry);
  }
}

// ---- alarm dialogs (main thread)

void CAlarmManager::ShowAlarm(CAlarmFeedback* feedback) {
  // The manager owns the feedback record and frees it when this returns. The dialog keeps its own
  // copies of the fields it shows.
  std::unique_ptr<CAlarmFeedback> owned(feedback);
  PlayAlarmSound();
  const POINT at = NextAlarmDialogPosition();
  auto* dialog = new CAlarmDialog(this);
  m_dialogs.push_back(dialog);
  // The start animation runs when the first dialog opens, and DialogListEmptied stops it when the
  // last one closes.
  if (m_dialogs.size() == 1 && m_startAnimation) m_startAnimation();
  // If creation fails, the dialog is removed and deleted here, and an empty list stops the
  // animation again.
  if (!dialog->ShowAlarm(owned->startDate, owned->endDate, owned->description, owned->user, owned->isPrivate,
                         at.x, at.y)) {
    std::erase(m_dialogs, dialog);
    delete dialog;
    if (m_dialogs.empty()) DialogListEmptied();
  }
}

POINT CAlarmManager::NextAlarmDialogPosition() {
  // Places the dialog within the size of a full-screen window's client area.
  return m_cascade.Next(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
}

void CAlarmManager::OnAlarmDialogClosed(CAlarmDialog* dialog) {
  // The dialog is removed from the list before DestroyWindow, because destruction runs
  // PostNcDestroy, which deletes it.
  std::erase(m_dialogs, dialog);
  dialog->DestroyWindow();
  if (m_dialogs.empty()) DialogListEmptied();
}

void CAlarmManager::CloseAllAlarmDialogs() {
  std::vector<CAlarmDialog*> dialogs;
  // The member is emptied first, and each dialog is then destroyed (and deletes itself) from the
  // local copy.
  dialogs.swap(m_dialogs);
  for (CAlarmDialog* dialog : dialogs) dialog->DestroyWindow();
  // This runs even when no dialog was open, so the animation is stopped and the cascade reset all
  // the same.
  DialogListEmptied();
}

void CAlarmManager::DialogListEmptied() {
  if (m_stopAnimation) m_stopAnimation();
  m_cascade.Reset();
}

BOOL CAlarmManager::GoToEvent(const char* command, const char* startCommand) {
  const std::string text = command ? command : "";
  // A null command becomes empty, and a null start command falls back to the command.
  return GoToDesktopEvent(text, startCommand ? startCommand : text);
}
