// The alarm application's manager: the registry of alarm sources and their users, the event table,
// the poll window and timer. One instance lives in the application object; tests make their own
// and make it current.
//
// Threads: the engine thread changes the registry, the user lists, the poll window and the timer,
// and makes every call into the sources. The action-notify thread looks entries and events up
// (FindEntry, FindEventByTask) under the locks. No lock is held while a source is called.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "alerts/alertapp/CAlarmAddinEntry.h"
#include "alerts/alertapp/CAlarmDialogCascade.h"

class CAlarmDialog;

class CAlarmManager {
 public:
  CAlarmManager();
  ~CAlarmManager();
  CAlarmManager(const CAlarmManager&) = delete;
  CAlarmManager& operator=(const CAlarmManager&) = delete;

  // The manager the application's COM objects forward to.
  static CAlarmManager* Current();
  static void SetCurrent(CAlarmManager* manager);

  // Wiring (engine thread before use). The sink may stay null: calls to it then fail.
  void SetSink(IAlarmSink* sink) { m_sink = sink; }
  IAlarmSink* Sink() const { return m_sink; }
  void SetActionNotifyWindow(HWND hwnd) { m_actionNotifyWindow = hwnd; }
  HWND ActionNotifyWindow() const { return m_actionNotifyWindow; }
  void SetExitWhenUnused(bool on) { m_exitWhenUnused = on; }
  bool ExitWhenUnused() const { return m_exitWhenUnused; }

  // Events.
  HRESULT AddEvent(LONG idApp, LONG idKey, const std::string& user, DWORD dueTime);
  HRESULT RemoveEvent(LONG idApp, LONG idKey);
  std::optional<CAlarmEvent> FindEventByTask(DWORD taskId) const;
  // The event's alarm rang (action-notify thread): it is marked so, or, when it has left the table
  // meanwhile, remembered as rung.
  void NoteAlarmRung(const CAlarmEvent& event);
  std::vector<CAlarmEvent> Events() const;

  // Registry.
  std::shared_ptr<CAlarmAddinEntry> FindEntry(LONG idApp) const;
  std::vector<std::shared_ptr<CAlarmAddinEntry>> Entries() const;
  void ReadKnownUsers();
  void ReadAddinComponents();
  const std::vector<std::string>& KnownUsers() const { return m_knownUsers; }
  bool LoadAddin(const std::shared_ptr<CAlarmAddinEntry>& entry, LONG startOption);
  void LoadAllAddins(bool loadEvents);
  HRESULT InitializeNewAddin(LONG idApp, const std::string& name, IUnknown* addin, IUnknown* notify);
  HRESULT AddUserToAddin(LONG idApp, const std::string& user, LONG startOption);
  HRESULT DropUserFromAddin(LONG idApp, const std::string& user);
  HRESULT RevokeAddin(LONG idApp);
  void RevokeAllAddins();
  void LoadUserEvents(const std::shared_ptr<CAlarmAddinEntry>& entry);
  void DropUserEvents(const std::shared_ptr<CAlarmAddinEntry>& entry, const std::string& user,
                      bool clearOption);
  void DropLoadedUsers(const std::shared_ptr<CAlarmAddinEntry>& entry, bool clearOption);
  const std::string& CurrentDesktopUser() const { return m_currentDesktopUser; }
  void SetCurrentDesktopUser(const std::string& user) { m_currentDesktopUser = user; }

  // Poll window and timer.
  static UINT PollTimerInterval(LONG periodSeconds);
  void StartPollTimer();
  void KillPollTimer();
  void OnPollTick();
  void AdvancePollWindow();
  void SaveBaseTime(DWORD time);
  void OnTimeChange();
  void OnEngineCommand(WPARAM command);
  DWORD PollWindowStart() const { return m_pollStart; }
  DWORD PollWindowEnd() const { return m_pollEnd; }
  UINT_PTR PollTimerId() const { return m_pollTimer; }

  // Alarm dialogs (main thread, Part of firing).
  void ShowAlarm(struct CAlarmFeedback* feedback);
  POINT NextAlarmDialogPosition();
  void OnAlarmDialogClosed(CAlarmDialog* dialog);
  void CloseAllAlarmDialogs();
  const std::vector<CAlarmDialog*>& AlarmDialogs() const { return m_dialogs; }
  void SetAnimationHooks(void (*start)(), void (*stop)()) {
    m_startAnimation = start;
    m_stopAnimation = stop;
  }
  // The desktop forward (command null) or to the event; startCommand: what a desktop that has to
  // be started gets (the command when null).
  static BOOL GoToEvent(const char* command, const char* startCommand = nullptr);

 private:
  DWORD NewTaskId();
  DWORD ReloadStart() const;
  void RememberIfRung(const CAlarmEvent& event);
  bool TakeRung(const std::string& user, DWORD dueTime);
  void ForgetRungBefore(DWORD time);
  std::vector<DWORD> TasksOf(LONG idApp, const std::string& user) const;
  void RemoveEventsWhere(LONG idApp, const std::string* user, const std::vector<DWORD>* tasks = nullptr);
  void ReleaseNotification(CAlarmAddinEntry* entry);
  void RevokeEntry(const std::shared_ptr<CAlarmAddinEntry>& entry);
  void DialogListEmptied();

  mutable std::mutex m_eventLock;
  std::vector<CAlarmEvent> m_events;
  DWORD m_lastTaskId = 0;
  // Alarms that rang and have left the table since (under the event lock): a reload that reports
  // one of them again, already due, does not ring it a second time.
  struct RungAlarm {
    std::string user;
    DWORD dueTime = 0;
  };
  std::vector<RungAlarm> m_rung;

  mutable std::mutex m_addinLock;
  std::map<LONG, std::shared_ptr<CAlarmAddinEntry>> m_registry;

  std::vector<std::string> m_knownUsers;
  DWORD m_pollStart = 0;
  DWORD m_pollEnd = 0;
  LONG m_pollPeriod = 0;
  UINT_PTR m_pollTimer = 0;
  std::string m_currentDesktopUser;

  IAlarmSink* m_sink = nullptr;
  HWND m_actionNotifyWindow = nullptr;
  bool m_exitWhenUnused = false;

  std::vector<CAlarmDialog*> m_dialogs;
  CAlarmDialogCascade m_cascade;
  void (*m_startAnimation)() = nullptr;
  void (*m_stopAnimation)() = nullptr;
};
