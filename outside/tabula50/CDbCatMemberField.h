// The categories of one record: a list of category ids (no id 0: a record without ids is
// unfiled) with a read cursor.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

class CDbCatMemberField {
 public:
  CDbCatMemberField() = default;
  explicit CDbCatMemberField(std::vector<int> ids);

  int GetCount() const { return int(m_ids.size()); }
  // The first or next id; 0 when there is none.
  int GetFirst();
  int GetNext();
  // 0 when id is a member, -1 when not.
  int Find(int id) const;
  // Replaces old by new; old 0 adds new, new 0 removes old. 0 on success, -1 when old is not a
  // member, -17 for an id outside 1..255.
  int Replace(int oldId, int newId);
  int Add(int id) { return Replace(0, id); }
  int Remove(int id) { return Replace(id, 0); }
  void RemoveAll() { m_ids.clear(); }

  const std::vector<int>& ids() const { return m_ids; }
  bool operator==(const CDbCatMemberField& o) const { return m_ids == o.m_ids; }

 private:
  std::vector<int> m_ids;
  size_t m_cursor = 0;
};
