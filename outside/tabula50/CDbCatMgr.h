// The categories of a table: "Unfiled" (id 0) and up to 15 more. CDbCategory objects are views
// the manager hands out; they stay valid until the manager's list changes.
#pragma once

#include <memory>
#include <vector>

#include "outside/tabula/CategoryList.h"
#include "platform/base/CString.h"

class CDbCatMgr;

class CDbCategory {
 public:
  CDbCategory(CDbCatMgr* manager, int id) : m_manager(manager), m_id(id) {}

  int GetID() const { return m_id; }
  CString GetName() const;
  int SetName(LPCTSTR name);
  int GetStatus() const;
  int SetStatus(int status);
  COLORREF GetColor() const;
  int SetColor(COLORREF colour);

 private:
  CDbCatMgr* m_manager;
  int m_id;
};

class CDbCatMgr {
 public:
  // A manager over a table's list; a manager of its own when list is null.
  explicit CDbCatMgr(skarn::tabula::CategoryList* list = nullptr);
  CDbCatMgr(const CDbCatMgr&) = delete;
  CDbCatMgr& operator=(const CDbCatMgr&) = delete;

  static constexpr int ALL_CATEGORIES = -3;

  int GetCount() const { return m_list->count(); }
  // Walks the categories in list order ("Unfiled" first unless skipUnfiled); null at the end.
  CDbCategory* GetFirst(BOOL skipUnfiled = FALSE);
  CDbCategory* GetNext(BOOL skipUnfiled = FALSE);
  CDbCategory* GetByID(int id);
  CDbCategory* GetByName(LPCTSTR name);
  // -1 when there is no such category.
  int GetIDbyName(LPCTSTR name) const;
  // 0 and the name, or -13 (the name is then emptied).
  int GetNameByID(int id, CString& name) const;
  CString GetNameByID(int id) const;
  BOOL IsValidID(int id) const { return m_list->indexOfId(id) >= 0; }
  // 0 on success; id 0 picks a free id (read it back with GetIDbyName).
  int Add(LPCTSTR name, int id = 0, int status = 0, COLORREF colour = 0);
  int Remove(int id);
  int Rename(int id, LPCTSTR name);
  void RemoveAll() { m_list->clear(); }
  // Makes this list a copy of source's.
  int CopyCatMgr(const CDbCatMgr& source);

  BOOL IsDirty() const { return m_list->dirty(); }
  void SetDirty(BOOL dirty) { m_list->setDirty(dirty != FALSE); }

  skarn::tabula::CategoryList& list() { return *m_list; }
  const skarn::tabula::CategoryList& list() const { return *m_list; }

 private:
  CDbCategory* view(int index);
  std::unique_ptr<skarn::tabula::CategoryList> m_own;
  skarn::tabula::CategoryList* m_list;
  std::vector<std::unique_ptr<CDbCategory>> m_views;
  int m_cursor = 0;
};
