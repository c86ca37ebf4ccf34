/*
 * Keeps a source's user list free of duplicate names: AddUser updates the first entry with the
 * exact name or appends a new one. FindUser returns a pointer into the vector, which a later
 * append may invalidate.
 */
#include "alerts/alertapp/CAlarmAddinEntry.h"

void CAlarmAddinEntry::AddUser(const std::string& user, LONG startOption, LONG loaded) {
  if (CAlarmAddinUser* known = FindUser(user)) {
    known->startOption = startOption;
    known->loaded = loaded;
    return;
  }
  users.push_back({user, startOption, loaded});
}

CAlarmAddinUser* CAlarmAddinEntry::FindUser(const std::string& user) {
  for (CAlarmAddinUser& known : users)
    if (known.name == user) return &known;
  return nullptr;
}
