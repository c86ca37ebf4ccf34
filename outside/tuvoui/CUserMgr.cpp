/*
 * Loads the store's users into owned CUser objects. It offers lookup by index, by case-insensitive
 * name or by id, plus a cursor walk that can skip profiles.
 */
#include "outside/tuvoui/CUserMgr.h"

#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "outside/userstore/UserDatabase.h"

int CUserMgr::ReadUsers() {
  // Cleared first, so a failed read leaves an empty list and no stale problem text.
  DeleteAllUsers();
  m_problem.Empty();
  m_dataDirectory = TUIGetProfileString("Core", "Path", "");
  // An empty path stays empty, without a backslash.
  if (!m_dataDirectory.IsEmpty()) AppendBackslash(m_dataDirectory);
  skarn::UserDatabase database;
  switch (database.load()) {
    case skarn::UserDatabase::Status::missing:
      return kNoList;
    case skarn::UserDatabase::Status::ok:
      break;
    default:
      m_problem = database.problem().c_str();
      return kListDamaged;
  }
  for (const skarn::UserRecord& record : database.users()) m_users.push_back(std::make_unique<CUser>(record));
  // A store that loads but holds no users counts as kNoUsers.
  return m_users.empty() ? kNoUsers : kRead;
}

void CUserMgr::DeleteAllUsers() {
  m_users.clear();
  // Resets the cursor so GetNextUser returns null until GetFirstUser.
  m_next = 0;
}

CUser* CUserMgr::GetUser(int index) const {
  return index >= 0 && index < GetUserCount() ? m_users[static_cast<size_t>(index)].get() : nullptr;
}

CUser* CUserMgr::FindUser(LPCSTR name) const {
  if (name == nullptr) return nullptr;
  for (const auto& user : m_users)
    if (user->GetName().CompareNoCase(name) == 0) return user.get();
  return nullptr;
}

CUser* CUserMgr::FindUserById(DWORD id) const {
  for (const auto& user : m_users)
    if (user->GetUserId() == id) return user.get();
  return nullptr;
}

CUser* CUserMgr::GetFirstUser(int option) {
  m_option = option;
  m_next = 0;
  return GetNextUser();
}

CUser* CUserMgr::GetNextUser() {
  // The cursor moves past skipped profiles too. For example, with ids 3 and 300 under
  // kHandheldUser, the walk gives 300 and then null.
  while (m_next < m_users.size()) {
    CUser* user = m_users[m_next++].get();
    if (m_option != kHandheldUser || !user->IsProfile()) return user;
  }
  return nullptr;
}
