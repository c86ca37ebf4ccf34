// The desktop's user list, read from the user store, with the data directory: the profile value
// "Core" "Path" with a trailing backslash (a user's data lies in the data directory followed by
// the user's folder name).
#pragma once

#include <memory>
#include <vector>

#include "outside/tuvoui/CUser.h"
#include "platform/base/CString.h"

class CUserMgr {
 public:
  // Results of ReadUsers.
  enum { kRead = 0, kListDamaged = 1, kNoList = 2, kNoUsers = 3 };
  // Options of GetFirstUser.
  enum { kAnyUser = 0, kHandheldUser = 1 };

  CUserMgr() = default;
  CUserMgr(const CUserMgr&) = delete;
  CUserMgr& operator=(const CUserMgr&) = delete;

  // Replaces the list with the store's users (in the store's order) and reads the data
  // directory. kNoList or kNoUsers: there is no user list yet; kListDamaged: the store cannot be
  // read (the list is then empty).
  int ReadUsers();
  void DeleteAllUsers();

  int GetUserCount() const { return static_cast<int>(m_users.size()); }
  CUser* GetUser(int index) const;
  // By name without regard to letter case (names are unique so), or by id; null when none.
  CUser* FindUser(LPCSTR name) const;
  CUser* FindUserById(DWORD id) const;
  // Iteration: option kAnyUser walks every user, kHandheldUser only ids of 256 and above.
  CUser* GetFirstUser(int option);
  CUser* GetNextUser();

  const CString& GetDataDirectory() const { return m_dataDirectory; }
  // After kListDamaged: the list's file and what is wrong with it ("<path>: line <n>: <what>").
  const CString& GetProblem() const { return m_problem; }

 private:
  std::vector<std::unique_ptr<CUser>> m_users;
  CString m_dataDirectory;
  CString m_problem;
  int m_option = kAnyUser;
  size_t m_next = 0;
};
