// The categories of a classic table: up to 16, each with an index 0-15 and a name of up to 15
// bytes (unique without regard to ASCII case). Serialises as: count (8 bits), then per category
// its index (8 bits) and name (archive string).
#pragma once

#include <vector>

#include "outside/tabula22/Tabula22Types.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"

class CCategory {
 public:
  CCategory(int index = 0, LPCTSTR name = "") : m_index(index), m_name(name) {}
  const CString& GetName() const { return m_name; }
  void SetName(LPCTSTR name) { m_name = name; }
  int GetIndex() const { return m_index; }

 private:
  int m_index;
  CString m_name;
};

class CCategoryMgr {
 public:
  static constexpr int MAX_CATEGORIES = 16;
  static constexpr int MAX_NAME = 15;

  CCategoryMgr() = default;
  CCategoryMgr& operator=(const CCategoryMgr& other);

  int GetCount() const { return int(m_items.size()); }
  const CCategory* GetAt(int i) const { return i >= 0 && i < GetCount() ? &m_items[size_t(i)] : nullptr; }
  // Adds a category at index (-1: the lowest free index). 0, or TD_TABLE_FULL (16 already),
  // TD_FIELD_UNAVAILABLE for a bad name or an index in use or out of 0-15.
  int Add(LPCTSTR name, int index = -1);
  int Remove(int index);
  void DeleteAllCategories();
  // 0 and the name of the category at index, or TD_NOT_FOUND.
  int FindIndex(int index, CString& name) const;
  // 0 and the index of the category of that name, or TD_NOT_FOUND.
  int FindName(LPCTSTR name, int& index) const;

  BOOL IsDirty() const { return m_bDirty; }
  void SetDirty(BOOL dirty) { m_bDirty = dirty; }
  void Serialize(CArchive& ar);

 private:
  std::vector<CCategory> m_items;
  BOOL m_bDirty = FALSE;
};
