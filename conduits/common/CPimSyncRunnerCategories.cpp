// Merging the handheld's categories with the desktop's.
#include <algorithm>
#include <vector>

#include "conduits/common/CPimSyncRunner.h"

namespace {

// A copy of one category, so that a list can be walked while the manager it came from gains, loses
// or renames categories.
struct CategoryCopy {
  int id;
  CString name;
  int status;
  COLORREF colour;
};

// Category id 0 is left out of the list, so neither the merge loops nor setAllStatus ever touch
// it.
std::vector<CategoryCopy> categoriesOf(CDbCatMgr& manager) {
  std::vector<CategoryCopy> out;
  for (CDbCategory* c = manager.GetFirst(TRUE); c; c = manager.GetNext(TRUE))
    if (c->GetID() != 0) out.push_back({c->GetID(), c->GetName(), c->GetStatus(), c->GetColor()});
  return out;
}

void setAllStatus(CDbCatMgr& manager, int status) {
  for (const auto& c : categoriesOf(manager))
    if (CDbCategory* category = manager.GetByID(c.id)) category->SetStatus(status);
}

}  // namespace

// Adds the name as a new handheld category and maps desktopId to the id the handheld gave it. When
// the add fails, no id comes back, or the map cannot claim that id, the added category is removed
// again, desktopId maps to 0 and the overflow is logged.
void CPimSyncRunner::AddCategoryToHandheld(int desktopId, const CString& name, COLORREF colour) {
  CDbCatMgr& handheld = *m_handheldCategories;
  CCategoryMap& map = m_converter->CategoryMap();
  int rc = handheld.Add(name, 0, 1, colour);
  int id = rc == 0 ? handheld.GetIDbyName(name) : -1;
  if (id > 0 && map.Claim(id)) {
    map.Push(desktopId, id);
    return;
  }
  if (id > 0) handheld.Remove(id);
  map.Push(desktopId, 0);
  m_log.TooManyCategories(name);
}

// First moves the handheld's records from this category's map index to index 0. A failed move
// leaves the category and the map as they were and returns the link's code.
int CPimSyncRunner::DeleteHandheldCategory(int id) {
  CDbCatMgr& handheld = *m_handheldCategories;
  CCategoryMap& map = m_converter->CategoryMap();
  CString name = handheld.GetNameByID(id);
  int index = map.IndexOf(id);
  if (LONG rc = SyncChangeCategory(m_handle, BYTE(index), 0)) {
    m_log.MoveFailed(name);
    return rc;
  }
  map.Set(index, 0);
  handheld.Remove(id);
  m_log.CategoryDeleted(true, name);
  return 0;
}

int CPimSyncRunner::SyncCategories() {
  CDbCatMgr* desktop = m_main ? m_main->GetCategoryManager() : nullptr;
  if (!desktop || !m_handheldCategories) return 0;
  CDbCatMgr& d = *desktop;
  CDbCatMgr& h = *m_handheldCategories;
  CCategoryMap& map = m_converter->CategoryMap();
  DWORD type = m_properties.syncType;
  int result = 0;

  // In every branch the statuses are cleared before CopyCatMgr, so the copied manager carries no
  // marks into the next run.
  if (type == kSyncHandheldOverwrites) {
    setAllStatus(h, 0);
    d.CopyCatMgr(h);
  } else if (type == kSyncDesktopOverwrites) {
    setAllStatus(d, 0);
    // The map has indexes 1 to 15. With 17 desktop categories, the first 15 get an index and the
    // last two get none; with 10, indexes 11 to 15 are set to 0.
    int index = 1;
    for (const auto& c : categoriesOf(d)) {
      if (index > 15) break;
      map.Set(index++, c.id);
    }
    for (; index <= 15; ++index) map.Set(index, 0);
    h.CopyCatMgr(d);
    h.SetDirty(TRUE);
  } else {
    DWORD mode = m_properties.firstSyncMode;
    // A first sync mode of 1, or a slow run, marks every handheld category with status 1; mode 2
    // marks every desktop category. The first loop skips marked handheld categories.
    bool markH = mode == 1 || (type == kSyncSlow);
    bool markD = mode == 2;
    if (markH) setAllStatus(h, 1);
    if (markD) setAllStatus(d, 1);

    // Categories the desktop holds by id come first, so a desktop rename is seen before a
    // name match can take the renamed category.
    auto handheldList = categoriesOf(h);
    std::stable_partition(handheldList.begin(), handheldList.end(),
                          [&](const CategoryCopy& c) { return d.GetByID(c.id) != nullptr; });
    // Each desktop category that this loop settles is removed from the desktop manager. The second
    // loop therefore only meets desktop categories that were not matched here.
    for (const auto& hc : handheldList) {
      if (hc.status != 0 || !h.GetByID(hc.id)) continue;
      CDbCategory* dc = d.GetByID(hc.id);
      if (dc) {
        CString dName = dc->GetName();
        int dStatus = dc->GetStatus();
        COLORREF dColour = dc->GetColor();
        if (dName != hc.name) {
          if (dStatus == 1) {
            AddCategoryToHandheld(hc.id, dName, dColour);
          } else if (dStatus == 2) {
            // Another handheld category already holding the new name has its records moved into
            // this category's index and is dropped before the rename. A failed move keeps it and
            // records the failure in result.
            CDbCategory* other = h.GetByName(dName);
            if (other && other->GetID() != hc.id) {
              int otherId = other->GetID();
              CString otherName = other->GetName();
              if (LONG rc =
                      SyncChangeCategory(m_handle, BYTE(map.IndexOf(otherId)), BYTE(map.IndexOf(hc.id)))) {
                m_log.MoveFailed(otherName);
                result = rc;
              } else {
                map.Set(map.IndexOf(otherId), 0);
                m_log.CategoryDeleted(true, otherName);
                h.Remove(otherId);
              }
            }
            h.Rename(hc.id, dName);
          } else if (dStatus == 4) {
            DeleteHandheldCategory(hc.id);
          }
        } else if (dStatus == 4) {
          DeleteHandheldCategory(hc.id);
        }
        d.Remove(hc.id);
      } else if (CDbCategory* same = d.GetByName(hc.name)) {
        // A desktop category matched only by name maps its id to the handheld's id, unless its
        // status is 4.
        if (same->GetStatus() != 4) map.Push(same->GetID(), hc.id);
        d.Remove(same->GetID());
      }
    }

    for (const auto& dc : categoriesOf(d)) {
      CDbCategory* q = h.GetByID(dc.id);
      CDbCategory* byName = h.GetByName(dc.name);
      if (!q && !byName) {
        if (dc.status == 0) {
          map.Push(dc.id, 0);
          m_log.CategoryDeleted(false, dc.name);
        } else if (dc.status == 1 || dc.status == 2) {
          if (map.Claim(dc.id) && h.Add(dc.name, dc.id, 1, dc.colour) == 0) continue;
          map.Push(dc.id, 0);
          m_log.TooManyCategories(dc.name);
        }
      } else if (!q) {
        // A match by name only is mapped just when the handheld category was marked and the
        // desktop one is not being deleted.
        if (byName->GetStatus() != 0 && dc.status != 4) map.Push(dc.id, byName->GetID());
      } else if (q->GetStatus() != 0) {
        bool sameName = q->GetName().CompareNoCase(dc.name) == 0;
        if (sameName && dc.status == 4)
          DeleteHandheldCategory(dc.id);
        else if (!sameName && dc.status == 1)
          AddCategoryToHandheld(dc.id, dc.name, dc.colour);
      }
    }

    setAllStatus(h, 0);
    d.CopyCatMgr(h);
    // Only each record's first category is remapped. Remap gives -1 for an id with no new value,
    // and records that cannot be found again by id are skipped.
    if (map.HasRemaps()) {
      std::unique_ptr<CDbRecord> record(m_main->ConstructRecord());
      CDbIterator it(m_main.get());
      for (DWORD id : RecordIds(m_main.get())) {
        if (it.FindByRecordID(id, record.get()) != 0) continue;
        int first = record->GetCatMemberField().GetFirst();
        if (first == 0) continue;
        int to = map.Remap(first);
        if (to != -1) record->ReplaceCatID(first, to, FALSE);
      }
    }
  }

  // The application-info block is written only when the handheld's categories changed. The write's
  // code replaces any failure recorded earlier in result.
  if (h.IsDirty()) {
    m_converter->EncodeCategories(m_appInfo, h);
    result = SyncWriteAppInfoBlock(m_handle, &m_appInfo);
    h.SetDirty(FALSE);
    d.SetDirty(FALSE);
  }
  return result;
}
