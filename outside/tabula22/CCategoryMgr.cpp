/*
 * Keeps a list of categories, each an index and a name, with a dirty flag that every change sets
 * and loading clears. Add rejects empty, overlong or already used names, matched without case, and
 * picks the lowest free index when given a negative one; Serialize writes a byte count, then byte
 * index and name pairs.
 */
#include "outside/tabula22/CCategoryMgr.h"

#include <algorithm>

#include "platform/base/CArchiveException.h"

CCategoryMgr& CCategoryMgr::operator=(const CCategoryMgr& other) {
  if (this != &other) {
    m_items = other.m_items;
    m_bDirty = TRUE;
  }
  return *this;
}

int CCategoryMgr::Add(LPCTSTR name, int index) {
  if (GetCount() >= MAX_CATEGORIES) return TD_TABLE_FULL;
  CString n(name ? name : "");
  int existing = 0;
  // FindName returning 0 means the name already exists.
  if (n.IsEmpty() || n.GetLength() > MAX_NAME || FindName(n, existing) == 0) return TD_FIELD_UNAVAILABLE;
  CString dummy;
  // With indexes 0 and 1 taken, the loop stops at 2.
  if (index < 0)
    for (index = 0; FindIndex(index, dummy) == 0; ++index) {
    }
  // A given index that is out of range or already used is refused.
  if (index >= MAX_CATEGORIES || FindIndex(index, dummy) == 0) return TD_FIELD_UNAVAILABLE;
  m_items.emplace_back(index, n);
  m_bDirty = TRUE;
  return 0;
}

int CCategoryMgr::Remove(int index) {
  auto it =
      std::find_if(m_items.begin(), m_items.end(), [&](const CCategory& c) { return c.GetIndex() == index; });
  if (it == m_items.end()) return TD_NOT_FOUND;
  m_items.erase(it);
  m_bDirty = TRUE;
  return 0;
}

void CCategoryMgr::DeleteAllCategories() {
  if (!m_items.empty()) m_bDirty = TRUE;
  m_items.clear();
}

int CCategoryMgr::FindIndex(int index, CString& name) const {
  for (const CCategory& c : m_items)
    if (c.GetIndex() == index) {
      name = c.GetName();
      return 0;
    }
  return TD_NOT_FOUND;
}

int CCategoryMgr::FindName(LPCTSTR name, int& index) const {
  for (const CCategory& c : m_items)
    if (c.GetName().CompareNoCase(name ? name : "") == 0) {
      index = c.GetIndex();
      return 0;
    }
  return TD_NOT_FOUND;
}

void CCategoryMgr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << BYTE(m_items.size());
    for (const CCategory& c : m_items) ar << BYTE(c.GetIndex()) << c.GetName();
    return;
  }
  BYTE count = 0;
  ar >> count;
  // Throwing before the clear leaves the old categories in place.
  if (count > MAX_CATEGORIES) AfxThrowArchiveException(CArchiveException::badSchema);
  m_items.clear();
  for (int i = 0; i < count; ++i) {
    BYTE index = 0;
    CString name;
    ar >> index >> name;
    m_items.emplace_back(index, name);
  }
  m_bDirty = FALSE;
}
