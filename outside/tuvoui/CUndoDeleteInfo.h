// The undo store of a module document: the records of the last delete with the category that was
// shown. Adding a record marks it deleted in its table (and archived when asked); restoring gives
// the records back, last deleted first, with the status and archive bit they had before.
// The store owns the record objects it holds; Restore hands one back to the caller.
#pragma once

#include <memory>
#include <vector>

#include "outside/tabula50/CDbRecord.h"
#include "platform/base/Base.h"

class CUndoDeleteInfo {
 public:
  CUndoDeleteInfo() = default;
  virtual ~CUndoDeleteInfo();
  CUndoDeleteInfo(const CUndoDeleteInfo&) = delete;
  CUndoDeleteInfo& operator=(const CUndoDeleteInfo&) = delete;

  // Takes the record (owned from now on), marks it deleted and, with `archive`, archived. FALSE
  // (and the record untouched, still the caller's) for a null record or a record that cannot be
  // marked.
  BOOL Add(CDbRecord* record, BOOL archive);
  // The last record added, with its former status and archive bit back; the caller owns it. Null
  // when the store is empty.
  CDbRecord* Restore();
  // Frees the records held (they stay deleted in their table) and forgets the category.
  void Clear();
  BOOL IsEmpty() const { return m_entries.empty(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }

  int GetCategoryID() const { return m_nCategoryID; }
  void SetCategoryID(int id) { m_nCategoryID = id; }

 private:
  struct Entry {
    std::unique_ptr<CDbRecord> record;
    int status = 0;
    BOOL archived = FALSE;
  };
  std::vector<Entry> m_entries;
  int m_nCategoryID = -3;
};
