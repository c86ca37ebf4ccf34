/*
 * Runs the category step of a synchronisation. Run picks the mode. A merge walks the handheld's
 * unchanged categories, then every desktop category including deleted ones, editing the handheld
 * manager and the shared CCategoryMap as it goes. It ends by copying the handheld list onto the
 * desktop and renumbering desktop records by the collected remaps. Moves and deletes of handheld
 * records go through the link handle at once, and the first failure stops the app-info write.
 */
#include "conduits/common/CCategorySync.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "outside/tabula50/CDbIterator.h"

namespace {

constexpr int kUnchanged = CDbCatMgr::STATUS_UNCHANGED, kAdded = CDbCatMgr::STATUS_ADDED,
              kRenamed = CDbCatMgr::STATUS_RENAMED, kDeleted = CDbCatMgr::STATUS_DELETED;
constexpr int kLastIndex = 15;

// Category values are copied out so a list stays usable while the managers add and remove
// categories.
struct CategoryCopy {
  int id;
  CString name;
  int status;
  COLORREF colour;
};

// The categories of a side; those the desktop marked deleted only when asked for.
std::vector<CategoryCopy> categoriesOf(CDbCatMgr& manager, BOOL withDeleted = FALSE) {
  std::vector<CategoryCopy> out;
  for (CDbCategory* c = manager.GetFirst(TRUE, withDeleted); c; c = manager.GetNext(TRUE, withDeleted))
    if (c->GetID() != 0) out.push_back({c->GetID(), c->GetName(), c->GetStatus(), c->GetColor()});
  return out;
}

void setAllStatus(CDbCatMgr& manager, int status) {
  for (const auto& c : categoriesOf(manager))
    if (CDbCategory* category = manager.GetByID(c.id)) category->SetStatus(status);
}

}  // namespace

CCategorySync::CCategorySync(CDbTable& desktopTable, CDbCatMgr& handheld, CRecordConverter& converter,
                             CSyncLog& log, BYTE handle)
    : m_table(desktopTable),
      m_desktop(*desktopTable.GetCategoryManager()),
      m_handheld(handheld),
      m_converter(converter),
      m_map(converter.CategoryMap()),
      m_log(log),
      m_handle(handle) {}

// Only a dirty handheld manager is written back; both dirty flags are cleared after the write,
// whatever it answered.
int CCategorySync::Run(Mode mode, bool handheldAllAdded, bool desktopAllAdded,
                       HandheldAppInfoBlock& appInfo) {
  int result = 0;
  if (mode == Mode::HandheldOverwrites) {
    setAllStatus(m_handheld, kUnchanged);
    m_desktop.CopyCatMgr(m_handheld);
  } else if (mode == Mode::DesktopOverwrites) {
    DesktopOverwrites();
  } else {
    result = Merge(handheldAllAdded, desktopAllAdded);
  }
  // A category the handheld could not move fails the run, which leaves both sides as they were.
  if (result == 0 && m_handheld.IsDirty()) {
    m_converter.EncodeCategories(appInfo, m_handheld);
    result = SyncWriteAppInfoBlock(m_handle, &appInfo);
    m_handheld.SetDirty(FALSE);
    m_desktop.SetDirty(FALSE);
  }
  return result;
}

// Renumbers the map in the desktop's order: desktop ids 5 and 9 take indexes 1 and 2, and indexes
// 3-15 are cleared, each keeping its earlier id. Desktop categories past the fifteenth get no
// index.
void CCategorySync::DesktopOverwrites() {
  m_desktop.RemoveDeleted();
  setAllStatus(m_desktop, kUnchanged);
  int index = 1;
  for (const auto& c : categoriesOf(m_desktop)) {
    if (index > kLastIndex) break;
    m_map.Set(index++, c.id);
  }
  for (; index <= kLastIndex; ++index) m_map.Set(index, 0);
  m_handheld.CopyCatMgr(m_desktop);
  m_handheld.SetDirty(TRUE);
}

int CCategorySync::Merge(bool handheldAllAdded, bool desktopAllAdded) {
  // The statuses the handheld gave, before a slow synchronisation takes every category as changed.
  auto handheldList = categoriesOf(m_handheld);
  if (handheldAllAdded) setAllStatus(m_handheld, kAdded);
  if (desktopAllAdded) setAllStatus(m_desktop, kAdded);

  // Categories the desktop holds by id come first, so a desktop rename is seen before a name
  // match can take the renamed category.
  std::stable_partition(handheldList.begin(), handheldList.end(),
                        [&](const CategoryCopy& c) { return m_desktop.GetByID(c.id, TRUE) != nullptr; });
  for (const auto& hc : handheldList) {
    // The status tested is the one the handheld gave, so a category the handheld added or renamed
    // waits for the desktop pass; one removed earlier in this loop is skipped.
    if (hc.status != kUnchanged || !m_handheld.GetByID(hc.id)) continue;
    if (handheldAllAdded && !DesktopRenamedOrDeleted(hc.id)) continue;
    MergeHandheldCategory(hc.id, hc.name);
  }
  for (const auto& dc : categoriesOf(m_desktop, TRUE))
    MergeDesktopCategory(dc.id, dc.name, dc.status, dc.colour);

  setAllStatus(m_handheld, kUnchanged);
  m_desktop.CopyCatMgr(m_handheld);
  if (m_map.HasRemaps()) RemapRecords();
  return m_moveFailure;
}

// A category the handheld did not change, taken as changed by a slow synchronisation, still takes
// the desktop's rename or delete: otherwise the desktop's edit would be lost.
bool CCategorySync::DesktopRenamedOrDeleted(int id) {
  CDbCategory* dc = m_desktop.GetByID(id, TRUE);
  return dc && (dc->GetStatus() == kRenamed || dc->GetStatus() == kDeleted);
}

// Each desktop category handled here is removed from the desktop manager, so the desktop pass
// never meets it again. With no desktop category of that id, a same-named desktop category is
// dropped, and unless it was deleted its records follow the handheld id.
int CCategorySync::MergeHandheldCategory(int id, const CString& name) {
  CDbCategory* dc = m_desktop.GetByID(id, TRUE);
  if (!dc) {
    if (CDbCategory* same = m_desktop.GetByName(name, TRUE)) {
      if (same->GetStatus() != kDeleted) m_map.Push(same->GetID(), id);
      m_desktop.Remove(same->GetID());
    }
    return 0;
  }
  CString dName = dc->GetName();
  int dStatus = dc->GetStatus();
  COLORREF dColour = dc->GetColor();
  int result = 0;
  if (dName != name) {
    if (dStatus == kAdded) {
      AddToHandheld(id, dName, dColour);
    } else if (dStatus == kRenamed) {
      result = MoveRenamedOnto(id, dName);
      m_handheld.Rename(id, dName);
    } else if (dStatus == kDeleted) {
      DeleteFromHandheld(id);
    }
  } else if (dStatus == kDeleted) {
    DeleteFromHandheld(id);
  }
  m_desktop.Remove(id);
  return result;
}

// Nothing moves when no other handheld category holds the new name. Otherwise that category's
// records move to id's index, its index is cleared and it leaves the handheld; on failure it stays
// and the code is kept.
int CCategorySync::MoveRenamedOnto(int id, const CString& name) {
  CDbCategory* other = m_handheld.GetByName(name);
  if (!other || other->GetID() == id) return 0;
  int otherId = other->GetID();
  CString otherName = other->GetName();
  if (LONG rc = SyncChangeCategory(m_handle, BYTE(m_map.IndexOf(otherId)), BYTE(m_map.IndexOf(id)))) {
    m_log.MoveFailed(otherName);
    return MoveFailed(rc);
  }
  m_map.Set(m_map.IndexOf(otherId), 0);
  m_log.CategoryDeleted(true, otherName);
  m_handheld.Remove(otherId);
  return 0;
}

// With neither id nor name on the handheld, an unchanged category was deleted there, so its
// records go to category 0; an added or renamed one takes a free index, or its records go to 0
// when none is left. A name-only match sends records to the handheld id when the handheld changed
// it. A same-id match the handheld changed is deleted when the desktop deleted it under the same
// name, ignoring case, or added anew when the desktop added it under another name.
void CCategorySync::MergeDesktopCategory(int id, const CString& name, int status, COLORREF colour) {
  CDbCategory* q = m_handheld.GetByID(id);
  CDbCategory* byName = m_handheld.GetByName(name);
  if (!q && !byName) {
    if (status == kUnchanged) {
      m_map.Push(id, 0);
      m_log.CategoryDeleted(false, name);
    } else if (status == kAdded || status == kRenamed) {
      if (m_map.Claim(id) && m_handheld.Add(name, id, 1, colour) == 0) return;
      m_map.Push(id, 0);
      m_log.TooManyCategories(name);
    }
  } else if (!q) {
    if (byName->GetStatus() != kUnchanged && status != kDeleted) m_map.Push(id, byName->GetID());
  } else if (q->GetStatus() != kUnchanged) {
    bool sameName = q->GetName().CompareNoCase(name) == 0;
    if (sameName && status == kDeleted)
      DeleteFromHandheld(id);
    else if (!sameName && status == kAdded)
      AddToHandheld(id, name, colour);
  }
}

void CCategorySync::RemapRecords() {
  std::unique_ptr<CDbRecord> record(m_table.ConstructRecord());
  CDbIterator it(&m_table);
  for (int rc = it.FindFirst(record.get()); rc == 0; rc = it.FindNext(record.get())) {
    // Only a record's first category is remapped; -1 from Remap means its id stays.
    int first = record->GetCatMemberField().GetFirst();
    if (first == 0) continue;
    int to = m_map.Remap(first);
    if (to != -1) record->ReplaceCatID(first, to, FALSE);
  }
}

// The handheld manager picks the new id, which is read back by name. When no index is free, the
// added category is removed again and the desktop records go to category 0.
void CCategorySync::AddToHandheld(int desktopId, const CString& name, COLORREF colour) {
  int rc = m_handheld.Add(name, 0, 1, colour);
  int id = rc == 0 ? m_handheld.GetIDbyName(name) : -1;
  if (id > 0 && m_map.Claim(id)) {
    m_map.Push(desktopId, id);
    return;
  }
  if (id > 0) m_handheld.Remove(id);
  m_map.Push(desktopId, 0);
  m_log.TooManyCategories(name);
}

int CCategorySync::MoveFailed(LONG code) {
  if (m_moveFailure == 0) m_moveFailure = code;
  return code;
}

int CCategorySync::DeleteFromHandheld(int id) {
  CString name = m_handheld.GetNameByID(id);
  int index = m_map.IndexOf(id);
  // Moves the category's handheld records to index 0 before the category is dropped; on failure
  // the category stays.
  if (LONG rc = SyncChangeCategory(m_handle, BYTE(index), 0)) {
    m_log.MoveFailed(name);
    return MoveFailed(rc);
  }
  m_map.Set(index, 0);
  m_handheld.Remove(id);
  m_log.CategoryDeleted(true, name);
  return 0;
}
