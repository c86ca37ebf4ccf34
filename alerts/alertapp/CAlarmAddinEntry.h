// An alarm source known to the application, its users and one reported alarm.
#pragma once

#include <string>
#include <vector>

#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"
#include "platform/com/ComPtr.h"

struct CAlarmEvent {
  LONG idApp = 0;
  LONG idKey = 0;
  std::string user;
  DWORD dueTime = 0;   // seconds since 1970 GMT
  DWORD taskId = 0;    // identifies the record while it exists
  bool fired = false;  // its alarm rang
};

struct CAlarmAddinUser {
  std::string name;
  LONG startOption = 0;  // 0: the user's events are not loaded
  LONG loaded = 0;       // what the source reported from LoadEvents
};

// Owned by the registry through a shared pointer, so a thread that looked it up keeps it while
// the registry replaces it.
struct CAlarmAddinEntry {
  LONG id = 0;
  std::string name;
  std::string clsidAddin;         // empty for client-registered sources
  std::string clsidNotification;  // empty for client-registered sources

  // Engine thread.
  CComPtr<IAlarmAddin> addin;
  CComPtr<IAlarmData> data;
  CComPtr<IAlarmNotification> clientNotification;
  std::vector<CAlarmAddinUser> users;
  bool initialized = false;
  bool clientRegistered = false;

  // Action-notify thread only.
  CComPtr<IAlarmNotification> notification;

  // The user with exactly that name gets the new option and loaded flag; a new name is appended.
  void AddUser(const std::string& user, LONG startOption, LONG loaded);
  CAlarmAddinUser* FindUser(const std::string& user);
};
