/*
 * Keeps the desktop's user list, its current user and a record of which user each component's data
 * was loaded for. Start-up reads the list through ChooseUserAtStart and picks a name through
 * GetDefaultUserName. A switch then goes SwitchUser, SaveAll, ReloadAll, ReloadExtensions.
 * ReloadAll and ReloadExtensions rebuild m_loadedFor: one copied CUser per component that loaded.
 * SaveAll and SaveComponent write only components found there, into the copied user's folder.
 * QuickReread and FullReread re-read the list, and they must re-point m_pCurrentUser and the
 * module documents because ReadUsers rebuilds the user objects.
 */
#include "deskapp/CDesktopUsers.h"

#include "conduits/common/CSyncRunMark.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CDesktopApplication.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "sharekit/HostMessages.h"

#include <vector>

namespace {

constexpr const char* kPreferences = "Preferences";

}  // namespace

// "DesktopUser" wins over "LastUserName"; FindUser returns the list's own object, so the name
// comes back as the list spells it.
CString CDesktopUsers::GetDefaultUserName() {
  CString stored = TUIGetProfileString(kPreferences, "DesktopUser", "");
  if (stored.IsEmpty()) stored = TUIGetProfileString(kPreferences, "LastUserName", "");
  if (CUser* user = m_users.FindUser(stored)) return user->GetName();
  if (CUser* first = m_users.GetFirstUser(CUserMgr::kHandheldUser)) return first->GetName();
  return stored;
}

// Cleared first so every FALSE path leaves *out null.
BOOL CDesktopUsers::ChooseUserAtStart(CUser** out, const NewUserPrompt& askNewUser) {
  if (out) *out = nullptr;
  CString dataPath = TUIGetProfileString("Core", "Path", "");
  if (dataPath.IsEmpty()) return FALSE;
  // A data folder that is missing is created; a creation race that reports ERROR_ALREADY_EXISTS
  // still counts as success.
  if (::GetFileAttributes(dataPath) == INVALID_FILE_ATTRIBUTES && !::CreateDirectory(dataPath, nullptr) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS)
    return FALSE;
  const int read = m_users.ReadUsers();
  if ((read == CUserMgr::kNoList || read == CUserMgr::kNoUsers) && askNewUser) {
    CString name;
    // The prompt is expected to have created the user, so the list is read again and must now read
    // cleanly.
    if (!askNewUser(&name) || m_users.ReadUsers() != CUserMgr::kRead) return FALSE;
    // No user is current yet, so nothing is saved and the caller loads the new user's data itself.
    m_pCurrentUser = nullptr;
    if (out) *out = m_users.FindUser(name);
    NotifyChanged();
    return TRUE;
  }
  if (read != CUserMgr::kRead) return FALSE;
  NotifyChanged();
  // Succeeds only when at least one entry is not a profile and a handheld user exists; a list
  // holding only profiles gives FALSE.
  for (int i = 0; i < m_users.GetUserCount(); ++i)
    if (!m_users.GetUser(i)->IsProfile()) return m_users.GetFirstUser(CUserMgr::kHandheldUser) != nullptr;
  return FALSE;
}

void CDesktopUsers::BindOptions(CTuvoDesktopOptions& options, CUser* user) {
  try {
    options.SetUser(user);
    options.LoadOptions();
  } catch (CArchiveException* e) {
    // A damaged per-user file: the app-wide values were read; the user's own flag is unknown and
    // takes its default, never the flag of the user shown before.
    e->Delete();
    // Replaces whatever per-user flag the partial load left with the default.
    options.SetDefaultUserOptions();
  }
}

BOOL CDesktopUsers::SwitchUser(CUser* user, BOOL saveFirst) {
  if (!user) return FALSE;
  // The save comes before any state changes, so a failed save leaves the current user and its data
  // as they were.
  if (saveFirst && !SaveAll()) return FALSE;
  CStringArray names;
  // names[0] is the old user ("" when none) and names[1] the new one; the broadcast and
  // RaiseUserChange both get this pair.
  names.Add(m_pCurrentUser ? m_pCurrentUser->GetName() : CString());
  names.Add(user->GetName());
  m_pCurrentUser = user;
  // Stored before the modules hear of the change: the alarm application takes a user the Date Book
  // adds while it reloads only when the stored desktop user already names it.
  TUIWriteProfileString(kPreferences, "DesktopUser", user->GetName());
  NotifyChanged();
  m_components.BroadcastHint(DESKTOP_HINT_USER_CHANGED, &names);
  // The new user stays current even when this returns FALSE; the caller only learns that some data
  // did not load.
  BOOL loaded = ReloadAll();
  // Options are bound after the modules have reloaded, and a damaged options file never aborts the
  // switch.
  BindOptions(m_options, user);
  if (CDesktopApplication* application = CDesktopApplication::GetCurrent())
    application->RaiseUserChange(names[0], names[1]);
  return loaded;
}

BOOL CDesktopUsers::SelectUserByName(const CString& name, BOOL saveFirst) {
  CUser* user = m_users.FindUser(name);
  if (!user) user = m_users.GetFirstUser(CUserMgr::kAnyUser);
  if (!user) return FALSE;
  // A user who is already current is not reloaded; the preference is still rewritten below.
  if (user != m_pCurrentUser && !SwitchUser(user, saveFirst)) return FALSE;
  TUIWriteProfileString(kPreferences, "DesktopUser", m_pCurrentUser->GetName());
  return TRUE;
}

BOOL CDesktopUsers::QuickReread() {
  const CString name = m_pCurrentUser ? m_pCurrentUser->GetName() : CString();
  // Cleared before ReadUsers because the old pointer may refer to an object the re-read destroys.
  m_pCurrentUser = nullptr;
  m_users.ReadUsers();
  if (CUser* same = m_users.FindUser(name)) {
    m_pCurrentUser = same;
    PointDocumentsAt(same);
    NotifyChanged();
    return TRUE;
  }
  // SwitchUser is called without a save, because the records in m_loadedFor are what decide where
  // data is written.
  if (CUser* first = m_users.GetFirstUser(CUserMgr::kAnyUser)) SwitchUser(first, FALSE);
  return FALSE;
}

void CDesktopUsers::PointDocumentsAt(CUser* user) {
  for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_MODULE); ++i)
    if (auto* document = dynamic_cast<CTuvoUICompDoc*>(
            static_cast<CComponentDLL*>(m_components.GetAt(COMPONENT_KIND_MODULE, i))->m_pDocument))
      document->m_pUser = user;
}

CDesktopUsers::Reread CDesktopUsers::FullReread(const DeletedUserPrompt& askUser) {
  const CString name = m_pCurrentUser ? m_pCurrentUser->GetName() : CString();
  const DWORD id = m_pCurrentUser ? m_pCurrentUser->GetUserId() : 0;
  m_pCurrentUser = nullptr;
  m_users.ReadUsers();
  // An empty name, meaning no current user, must not match anything in the list.
  if (CUser* same = name.IsEmpty() ? nullptr : m_users.FindUser(name)) {
    m_pCurrentUser = same;
    PointDocumentsAt(same);
    NotifyChanged();
    return Reread::same;
  }
  // An id of 0 means there was no user, so there is no look-up by id.
  if (CUser* renamed = id ? m_users.FindUserById(id) : nullptr) {
    m_pCurrentUser = renamed;
    PointDocumentsAt(renamed);
    for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_MODULE); ++i)
      m_components.GetAt(COMPONENT_KIND_MODULE, i)->SendDataPath(&m_users, renamed);
    NotifyChanged();
    return Reread::renamed;
  }
  // The user is gone: its data are not saved anywhere; the chosen user's data are loaded.
  m_loadedFor.clear();
  PointDocumentsAt(nullptr);
  if (!askUser) {  // no user is current until the caller asks for one
    NotifyChanged();
    return Reread::none;
  }
  const CString chosen = askUser();
  // The prompt may have changed the list (a new user, for example), so it is read again before the
  // chosen name is looked up.
  m_users.ReadUsers();
  // SelectUserByName falls back to the first user when the chosen name is not found.
  return SelectUserByName(chosen, FALSE) ? Reread::replaced : Reread::none;
}

BOOL CDesktopUsers::SaveComponent(CComponent* component) {
  auto loaded = m_loadedFor.find(component);
  if (loaded == m_loadedFor.end()) return TRUE;  // nothing loaded, nothing to save
  // The copy stored at load time is passed, not the current user, so a save always goes to the
  // folder the data came from.
  return component->SaveData(&m_users, &loaded->second);
}

BOOL CDesktopUsers::SaveAll() {
  BOOL saved = TRUE;
  // Extensions are saved after modules; one failure does not stop the rest.
  for (int kind : {COMPONENT_KIND_MODULE, COMPONENT_KIND_EXTENSION})
    for (int i = 0; i < m_components.GetCount(kind); ++i)
      if (!SaveComponent(m_components.GetAt(kind, i))) saved = FALSE;
  return saved;
}

BOOL CDesktopUsers::ReloadComponent(CComponent* component) {
  if (!m_pCurrentUser) return FALSE;
  // The record is erased before loading so that a failed load leaves no record and the component's
  // stale data is never saved.
  m_loadedFor.erase(component);
  if (!component->LoadData(&m_users, m_pCurrentUser, 1)) return FALSE;
  m_loadedFor.emplace(component, *m_pCurrentUser);
  return component->InitialDisplay();
}

// A module whose data file is damaged goes on without its data (it saves nothing over the file)
// while the others load: one damaged file does not stop the desktop. The user is told.
BOOL CDesktopUsers::ReportUnreadableData(CComponent* component) {
  // An empty description means the load failed for some other reason, which counts as a real
  // failure.
  const CString text = component->DescribeUnreadableData();
  if (text.IsEmpty()) return FALSE;
  if (CComponentHost* host = m_components.GetHost()) host->ReportError(text);
  return TRUE;
}

void CDesktopUsers::PutBackUnfinishedSynchronisations() {
  // While a run goes on its mark is the live run's.
  if (!CDesktopApp::RunningSyncManagers().empty()) return;
  CString folder = m_users.GetDataDirectory();
  if (folder.IsEmpty()) return;
  if (folder[folder.GetLength() - 1] != '\\') folder += "\\";
  // m_pCurrentUser is not checked here; ReloadAll, the only caller shown, returns early when it is
  // null.
  folder += m_pCurrentUser->GetFolderName() + "\\";
  WIN32_FIND_DATA found;
  HANDLE search = ::FindFirstFile(folder + "*.sync-run", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<CString> marks;
  // Paths are gathered first and the search handle closed, so putting back and removing marks
  // never runs while the folder is being enumerated.
  do marks.push_back(folder + found.cFileName);
  while (::FindNextFile(search, &found));
  ::FindClose(search);
  for (const CString& path : marks) {
    CSyncRunMark mark(path);
    // A run that reached the handheld's end is skipped. A mark is removed only after it loaded and
    // was put back, so a failed put-back is tried again on the next reload.
    if (!mark.HandheldEnd() && mark.Load() && mark.PutBack()) mark.Remove();
  }
}

BOOL CDesktopUsers::ReloadAll() {
  if (!m_pCurrentUser) return FALSE;
  // Interrupted runs are put back before any module reads the user's files.
  PutBackUnfinishedSynchronisations();
  BOOL loaded = TRUE;
  const int count = m_components.GetCount(COMPONENT_KIND_MODULE);
  for (int i = 0; i < count; ++i) {
    CComponent* component = m_components.GetAt(COMPONENT_KIND_MODULE, i);
    m_loadedFor.erase(component);
    // A module whose data failed to load gets no record, so it is neither displayed below nor
    // saved later.
    if (component->LoadData(&m_users, m_pCurrentUser, 1))
      m_loadedFor.emplace(component, *m_pCurrentUser);
    else if (!ReportUnreadableData(component))
      loaded = FALSE;
  }
  // The outer loop sets the order: every loaded module of priority 0 is displayed, then those of
  // 1, and so on up to MODULE_DEFAULT_PRIORITY.
  for (UINT priority = 0; priority <= MODULE_DEFAULT_PRIORITY; ++priority)
    for (int i = 0; i < count; ++i) {
      auto* module = static_cast<CComponentDLL*>(m_components.GetAt(COMPONENT_KIND_MODULE, i));
      if (module->m_nPriority == priority && m_loadedFor.count(module)) module->InitialDisplay();
    }
  if (!ReloadExtensions()) loaded = FALSE;
  return loaded;
}

int CDesktopUsers::BringUpExtension(CComponentExt* extension) {
  if (!m_pCurrentUser) return EXTENSION_NO_DATA;
  // Taken before the call, because the call may set the flag.
  const BOOL hadData = extension->m_bDataLoaded;
  const int result = m_components.BringUpExtension(extension, &m_users, m_pCurrentUser);
  // Recorded only on the first successful load; an extension that already held data keeps the user
  // it was loaded for.
  if (result == EXTENSION_UP && !hadData) m_loadedFor.insert_or_assign(extension, *m_pCurrentUser);
  return result;
}

BOOL CDesktopUsers::ReloadExtensions() {
  BOOL loaded = TRUE;
  for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_EXTENSION); ++i) {
    auto* extension = static_cast<CComponentExt*>(m_components.GetAt(COMPONENT_KIND_EXTENSION, i));
    m_loadedFor.erase(extension);
    // Clearing the flag makes a later BringUpExtension load this user's data, not the old user's.
    extension->m_bDataLoaded = FALSE;  // a new user's data are loaded again
    // Extensions that do not load with a reload stay unloaded and unrecorded until they are
    // brought up.
    if (!extension->LoadsWithReload()) continue;
    if (m_components.BringUpExtension(extension, &m_users, m_pCurrentUser) == EXTENSION_UP)
      m_loadedFor.emplace(extension, *m_pCurrentUser);
    else
      loaded = FALSE;
  }
  return loaded;
}

const CUser* CDesktopUsers::GetLoadedUser(CComponent* component) const {
  auto loaded = m_loadedFor.find(component);
  // The pointer refers to the map entry; it stays valid until that component's record is erased or
  // cleared.
  return loaded == m_loadedFor.end() ? nullptr : &loaded->second;
}
