/*
 * Holds a record's category ids in a list walked with a cursor: GetFirst restarts it, and GetNext
 * gives the ids in order, then 0 past the end.
 */
#include "outside/tabula50/CDbCatMemberField.h"

#include <algorithm>

#include "outside/tabula/Result.h"

CDbCatMemberField::CDbCatMemberField(std::vector<int> ids) : m_ids(std::move(ids)) {}

int CDbCatMemberField::GetFirst() {
  m_cursor = 0;
  return GetNext();
}

int CDbCatMemberField::GetNext() {
  return m_cursor < m_ids.size() ? m_ids[m_cursor++] : 0;
}

int CDbCatMemberField::Find(int id) const {
  return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end() ? 0 : -1;
}

int CDbCatMemberField::Replace(int oldId, int newId) {
  // Ids must lie in 0-255. An oldId of 0 adds newId; a newId of 0 or one already present removes
  // oldId; otherwise oldId is renamed in place, so the list gets no duplicate.
  if (newId < 0 || newId > 255 || oldId < 0 || oldId > 255) return skarn::tabula::kBadArgument;
  auto old = std::find(m_ids.begin(), m_ids.end(), oldId);
  if (oldId != 0 && old == m_ids.end()) return -1;
  bool present = newId != 0 && Find(newId) == 0;
  if (oldId == 0) {
    if (newId != 0 && !present) m_ids.push_back(newId);
  } else if (newId == 0 || present) {
    m_ids.erase(old);
  } else {
    *old = newId;
  }
  return 0;
}
