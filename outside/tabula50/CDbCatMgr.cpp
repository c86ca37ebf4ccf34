#include "outside/tabula50/CDbCatMgr.h"

#include "outside/tabula/Result.h"

using skarn::tabula::CategoryList;

CString CDbCategory::GetName() const {
  return m_manager->GetNameByID(m_id);
}

int CDbCategory::SetName(LPCTSTR name) {
  return m_manager->Rename(m_id, name);
}

int CDbCategory::GetStatus() const {
  int i = m_manager->list().indexOfId(m_id);
  return i < 0 ? 0 : m_manager->list().at(i).flags;
}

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

CDbCatMgr::CDbCatMgr(CategoryList* list) {
  if (!list) {
    m_own = std::make_unique<CategoryList>();
    list = m_own.get();
  }
  m_list = list;
}

CDbCategory* CDbCatMgr::view(int index) {
  if (index < 0 || index >= m_list->count()) return nullptr;
  int id = m_list->at(index).id;
  for (auto& v : m_views)
    if (v->GetID() == id) return v.get();
  m_views.push_back(std::make_unique<CDbCategory>(this, id));
  return m_views.back().get();
}

CDbCategory* CDbCatMgr::GetFirst(BOOL skipUnfiled) {
  m_cursor = 0;
  return GetNext(skipUnfiled);
}

CDbCategory* CDbCatMgr::GetNext(BOOL skipUnfiled) {
  if (skipUnfiled && m_cursor < m_list->count() && m_list->at(m_cursor).id == CategoryList::kUnfiled)
    ++m_cursor;
  if (m_cursor >= m_list->count()) return nullptr;
  return view(m_cursor++);
}

CDbCategory* CDbCatMgr::GetByID(int id) {
  return view(m_list->indexOfId(id));
}

CDbCategory* CDbCatMgr::GetByName(LPCTSTR name) {
  return view(m_list->indexOfName(name ? name : ""));
}

int CDbCatMgr::GetIDbyName(LPCTSTR name) const {
  int i = m_list->indexOfName(name ? name : "");
  return i < 0 ? -1 : m_list->at(i).id;
}

int CDbCatMgr::GetNameByID(int id, CString& name) const {
  int i = m_list->indexOfId(id);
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
  return rc > 0 ? 0 : rc;
}

int CDbCatMgr::Remove(int id) {
  return m_list->remove(id);
}

int CDbCatMgr::Rename(int id, LPCTSTR name) {
  return m_list->rename(id, name ? name : "");
}

int CDbCatMgr::CopyCatMgr(const CDbCatMgr& source) {
  if (&source == this) return 0;
  m_list->assign(source.list().items());
  m_list->setDirty(true);
  return 0;
}
