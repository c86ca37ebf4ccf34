/*
 * Implements the category manager and its category views on top of a CategoryList, either borrowed
 * from a table or owned when none is given. A view holds only the manager and an id and looks the
 * category up on each call. Look-ups go through find and findName, which hide categories marked
 * deleted unless withDeleted is set. GetFirst resets the cursor that GetNext advances. Views are
 * made on first request and cached by id.
 */
#include "outside/tabula50/CDbCatMgr.h"

#include "outside/tabula/Result.h"

using skarn::tabula::CategoryList;

// The category is looked up by id on every call, so a rename through the manager shows at once; an
// unknown id gives an empty name.
CString CDbCategory::GetName() const {
  int i = m_manager->list().indexOfId(m_id);
  return i < 0 ? CString() : CString(m_manager->list().at(i).name.c_str());
}

int CDbCategory::SetName(LPCTSTR name) {
  return m_manager->Rename(m_id, name);
}

int CDbCategory::GetStatus() const {
  int i = m_manager->list().indexOfId(m_id);
  return i < 0 ? 0 : m_manager->list().at(i).flags;
}

// The status is cut to a byte and stored as given, without the rules MarkDeleted and MarkRenamed
// apply.
int CDbCategory::SetStatus(int status) {
  return m_manager->list().setFlags(m_id, uint8_t(status));
}

COLORREF CDbCategory::GetColor() const {
  int i = m_manager->list().indexOfId(m_id);
  return i < 0 ? 0 : m_manager->list().at(i).colour;
}

int CDbCategory::SetColor(COLORREF colour) {
  return m_manager->list().setColour(m_id, colour);
}

// With no list given, the manager owns one, and m_list points into m_own.
CDbCatMgr::CDbCatMgr(CategoryList* list) {
  if (!list) {
    m_own = std::make_unique<CategoryList>();
    list = m_own.get();
  }
  m_list = list;
}

// An out-of-range index, such as the -1 from find, gives null; this is how GetByID and GetByName
// report a miss. Views are matched by id, not index.
CDbCategory* CDbCatMgr::view(int index) {
  if (index < 0 || index >= m_list->count()) return nullptr;
  int id = m_list->at(index).id;
  for (auto& v : m_views)
    if (v->GetID() == id) return v.get();
  m_views.push_back(std::make_unique<CDbCategory>(this, id));
  return m_views.back().get();
}

int CDbCatMgr::find(int id, BOOL withDeleted) const {
  int i = m_list->indexOfId(id);
  return i >= 0 && (withDeleted || !m_list->isDeleted(i)) ? i : -1;
}

int CDbCatMgr::findName(LPCTSTR name, BOOL withDeleted) const {
  int i = m_list->indexOfName(name ? name : "");
  return i >= 0 && (withDeleted || !m_list->isDeleted(i)) ? i : -1;
}

int CDbCatMgr::GetCount(BOOL withDeleted) const {
  return withDeleted ? m_list->count() : m_list->liveCount();
}

CDbCategory* CDbCatMgr::GetFirst(BOOL skipUnfiled, BOOL withDeleted) {
  m_cursor = 0;
  return GetNext(skipUnfiled, withDeleted);
}

// Example: for the list [Unfiled, A marked deleted, B], with skipUnfiled and no withDeleted,
// GetFirst skips indices 0 and 1 and returns B. The cursor is left at 3, so the next call gives
// null.
CDbCategory* CDbCatMgr::GetNext(BOOL skipUnfiled, BOOL withDeleted) {
  auto skipped = [&](int i) {
    return (skipUnfiled && m_list->at(i).id == CategoryList::kUnfiled) ||
           (!withDeleted && m_list->isDeleted(i));
  };
  while (m_cursor < m_list->count() && skipped(m_cursor)) ++m_cursor;
  if (m_cursor >= m_list->count()) return nullptr;
  return view(m_cursor++);
}

CDbCategory* CDbCatMgr::GetByID(int id, BOOL withDeleted) {
  return view(find(id, withDeleted));
}

CDbCategory* CDbCatMgr::GetByName(LPCTSTR name, BOOL withDeleted) {
  return view(findName(name, withDeleted));
}

int CDbCatMgr::GetIDbyName(LPCTSTR name, BOOL withDeleted) const {
  int i = findName(name, withDeleted);
  return i < 0 ? -1 : m_list->at(i).id;
}

int CDbCatMgr::GetNameByID(int id, CString& name) const {
  int i = find(id, FALSE);
  if (i < 0) {
    name.Empty();
    return skarn::tabula::kNotFound;
  }
  name = m_list->at(i).name;
  return 0;
}

CString CDbCatMgr::GetNameByID(int id) const {
  CString name;
  GetNameByID(id, name);
  return name;
}

int CDbCatMgr::Add(LPCTSTR name, int id, int status, COLORREF colour) {
  int rc = m_list->add(name ? name : "", id, uint8_t(status), colour);
  // A positive result from add is reported as 0; zero or negative results pass through.
  return rc > 0 ? 0 : rc;
}

int CDbCatMgr::Remove(int id) {
  return m_list->remove(id);
}

int CDbCatMgr::Rename(int id, LPCTSTR name) {
  return m_list->rename(id, name ? name : "");
}

// Categories already marked deleted are not found, so a second delete answers kNotFound.
int CDbCatMgr::MarkDeleted(int id) {
  int i = find(id, FALSE);
  if (i < 0) return skarn::tabula::kNotFound;
  if (id == CategoryList::kUnfiled) return skarn::tabula::kBadArgument;
  if (m_list->at(i).flags == STATUS_ADDED) return m_list->remove(id);
  return m_list->setFlags(id, STATUS_DELETED);
}

int CDbCatMgr::MarkRenamed(int id, LPCTSTR name) {
  int i = find(id, FALSE);
  if (i < 0) return skarn::tabula::kNotFound;
  if (id == CategoryList::kUnfiled) return skarn::tabula::kBadArgument;
  // An unchanged name sets no mark. The added flag is read before the rename so that an added
  // category stays added.
  if (m_list->at(i).name == (name ? name : "")) return 0;
  const bool added = m_list->at(i).flags == STATUS_ADDED;
  if (int rc = m_list->rename(id, name ? name : ""); rc != 0) return rc;
  return added ? 0 : m_list->setFlags(id, STATUS_RENAMED);
}

void CDbCatMgr::RemoveDeleted() {
  // The walk runs backwards so that a removal does not shift the indices still to visit.
  for (int i = m_list->count() - 1; i >= 0; --i)
    if (m_list->isDeleted(i)) m_list->remove(m_list->at(i).id);
}

int CDbCatMgr::CopyCatMgr(const CDbCatMgr& source) {
  if (&source == this) return 0;
  m_list->assign(source.list().items());
  // The list is marked dirty even when the copied items match.
  m_list->setDirty(true);
  return 0;
}
