// The user box of the main frame's rebar: a drop-down list of the users, profiles marked
// " (profile)", sorted by the user's locale, with "Edit Users..." always last.
#pragma once

#include "outside/tuvoui/CTuvoComboBox.h"
#include "outside/tuvoui/CUserMgr.h"

class CDesktopUserBox : public CTuvoComboBox {
 public:
  // The drop-down list (200 x 120) with its "Edit Users..." entry.
  BOOL CreateBox(CWnd* parent, UINT id);

  // Adds a user in sort order before "Edit Users..."; empty names and "Edit Users..." itself are
  // not added.
  void AddUser(const CString& name, DWORD userId);
  void RemoveUser(const CString& name, DWORD userId);
  // Only "Edit Users..." remains.
  void RemoveAllUsers();
  // Empties the box and lists every user of the manager.
  void Fill(const CUserMgr& users);
  // The selected entry without the profile suffix ("" without a selection).
  CString GetCurrentName() const;
  // Selects the first entry that is the name, or the name with the profile suffix; FALSE when none.
  BOOL SelectName(const CString& name);

  static CString EditUsersEntry();
  static CString EntryText(const CString& name, DWORD userId);
};
