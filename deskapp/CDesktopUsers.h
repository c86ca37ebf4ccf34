// The desktop's users and their data: the user list, the current user, choosing a user at start,
// switching users, and saving and reloading every component's data.
//
// The current user and the loaded data never diverge: each component's data is saved only into
// the folder of the user it was loaded for (kept as a copy, so re-reading the user list cannot
// redirect a save), a switch stops when the save before it fails, and ReloadAll says whether every
// component loaded.
#pragma once

#include <functional>
#include <map>

#include "deskapp/CComponentManager.h"
#include "outside/tuvoui/CUserMgr.h"
#include "sharekit/CTuvoDesktopOptions.h"

class CComponentExt;

class CDesktopUsers {
 public:
  CDesktopUsers(CComponentManager& components, CTuvoDesktopOptions& options)
      : m_components(components), m_options(options) {}
  CDesktopUsers(const CDesktopUsers&) = delete;
  CDesktopUsers& operator=(const CDesktopUsers&) = delete;

  CUserMgr& GetUserManager() { return m_users; }
  // Called after the user list was read or the current user changed (the frame's user box).
  void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
  CUser* GetCurrentUser() const { return m_pCurrentUser; }

  // "Preferences" "DesktopUser", else "LastUserName", as a user of the list spells it; else the
  // first handheld user; else the stored name as it is.
  CString GetDefaultUserName();
  // Asks for the first user's name (the New User dialog); FALSE when the user cancelled.
  using NewUserPrompt = std::function<BOOL(CString* name)>;
  // Reads the user list from the data folder ("Core" "Path", made when missing). FALSE when there
  // is no data folder or no usable user list. *out stays null: the default user is taken later.
  // Without a user list (none, or no users in it) the prompt, when given, names a first user: the
  // list is read again and that user is *out.
  BOOL ChooseUserAtStart(CUser** out, const NewUserPrompt& askNewUser = {});
  // Makes the user current and loads its data (after saving the current data when saveFirst).
  // "Preferences" "DesktopUser" names the user before the modules hear of the change.
  // FALSE for no user, when the save fails (nothing changes) or when the new data does not load.
  BOOL SwitchUser(CUser* user, BOOL saveFirst);
  // The user of that name (else the first user) through SwitchUser; the current one is only kept.
  // Writes "Preferences" "DesktopUser" after a successful choice.
  BOOL SelectUserByName(const CString& name, BOOL saveFirst);

  // Re-reads the user list (after a synchronisation run) and keeps the current user by name. When
  // that user is gone, the first user becomes current with its data loaded (a user is never
  // current without its data). FALSE when the current user was gone.
  BOOL QuickReread();

  // The outcome of a full re-read of the user list.
  enum class Reread { same, renamed, replaced, none };
  // Asks which user to open when the current one was deleted (the user picker); the name.
  using DeletedUserPrompt = std::function<CString()>;
  // Re-reads the user list (WM_DESKTOP_USERS_CHANGED) and keeps the current user by name, else by
  // id (renamed: the documents get their paths again). When it is gone, the prompt names the user
  // to open (nothing of the deleted user's data is saved) and that user is opened with its data;
  // without a prompt no user is current (Reread::none) until the caller reads again with one.
  Reread FullReread(const DeletedUserPrompt& askUser);

  // Saves every module's data into the folder of the user it was loaded for. FALSE when one failed
  // (every module is still tried).
  BOOL SaveAll();
  // Loads every module's data for the current user, then shows it (priority 0 first, then 1, 2).
  // FALSE when a module did not load; a module whose data file is damaged is reported and goes on
  // without its data (saving nothing over the file), which is no failure.
  BOOL ReloadAll();
  // Extensions of load time 2, and those brought up before, load the current user's data again.
  BOOL ReloadExtensions();
  // Brings the extension up with the current user's data (EXTENSION_UP ... EXTENSION_NO_DATA);
  // EXTENSION_NO_DATA without a current user.
  int BringUpExtension(CComponentExt* extension);
  BOOL SaveComponent(CComponent* component);
  BOOL ReloadComponent(CComponent* component);
  // The user whose data a component holds, null when none was loaded.
  const CUser* GetLoadedUser(CComponent* component) const;
  // The current user was deleted: its data are saved nowhere from now on.
  void ForgetLoadedData() { m_loadedFor.clear(); }

  // Binds the option set to the user and loads it. A damaged per-user file leaves what could be
  // read (no password flag: none required) rather than stopping the caller.
  static void BindOptions(CTuvoDesktopOptions& options, CUser* user);

 private:
  // Reports a module's damaged data file to the host; FALSE when the load failed otherwise.
  BOOL ReportUnreadableData(CComponent* component);
  // A synchronisation that ended before it wrote the handheld (its manager killed, the power lost)
  // may have left the current user's files half replaced: they get back what they held before it,
  // before any module reads them. One that got as far as the handheld's close is left to the next
  // run, which alone can tell whether the handheld kept it.
  void PutBackUnfinishedSynchronisations();
  // The module documents point at the user object the list now holds.
  void PointDocumentsAt(CUser* user);

  CComponentManager& m_components;
  CTuvoDesktopOptions& m_options;
  CUserMgr m_users;
  CUser* m_pCurrentUser = nullptr;
  std::map<CComponent*, CUser> m_loadedFor;
  std::function<void()> m_changed;
  void NotifyChanged() {
    if (m_changed) m_changed();
  }
};
