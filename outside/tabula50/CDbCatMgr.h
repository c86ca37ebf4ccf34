// The categories of a table: "Unfiled" (id 0) and up to 15 more. CDbCategory objects are views
// the manager hands out; they stay valid until the manager's list changes.
//
// Each category has a status that tells the next synchronisation what the desktop did to it:
// STATUS_ADDED, STATUS_RENAMED, STATUS_DELETED (else STATUS_UNCHANGED). A category marked deleted
// stays in the list until a synchronisation has deleted it on the handheld too, but for the desktop
// it is gone: the walks, counts and look-ups leave it out unless asked for it (withDeleted), which
// only the synchronisation does. MarkDeleted and MarkRenamed are the edits a person makes; Add with
// STATUS_ADDED the categories the desktop makes; Remove and Rename change the list without a mark.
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
  static constexpr int STATUS_UNCHANGED = 0;
  static constexpr int STATUS_ADDED = 1;
  static constexpr int STATUS_RENAMED = 2;
  static constexpr int STATUS_DELETED = skarn::tabula::CategoryList::kDeleted;

  int GetCount(BOOL withDeleted = FALSE) const;
  // Walks the categories in list order ("Unfiled" first unless skipUnfiled); null at the end.
  CDbCategory* GetFirst(BOOL skipUnfiled = FALSE, BOOL withDeleted = FALSE);
  CDbCategory* GetNext(BOOL skipUnfiled = FALSE, BOOL withDeleted = FALSE);
  CDbCategory* GetByID(int id, BOOL withDeleted = FALSE);
  CDbCategory* GetByName(LPCTSTR name, BOOL withDeleted = FALSE);
  // -1 when there is no such category.
  int GetIDbyName(LPCTSTR name, BOOL withDeleted = FALSE) const;
  // 0 and the name, or -13 (the name is then emptied); a category marked deleted has no name.
  int GetNameByID(int id, CString& name) const;
  CString GetNameByID(int id) const;
  BOOL IsValidID(int id) const { return find(id, FALSE) >= 0; }
  // 0 on success; id 0 picks a free id (read it back with GetIDbyName).
  int Add(LPCTSTR name, int id = 0, int status = STATUS_UNCHANGED, COLORREF colour = 0);
  int Remove(int id);
  int Rename(int id, LPCTSTR name);
  void RemoveAll() { m_list->clear(); }
  // A person deletes the category: one added since the last synchronisation goes at once, any other
  // is marked deleted. "Unfiled" cannot be deleted.
  int MarkDeleted(int id);
  // A person renames the category: it is marked renamed unless it is still marked added.
  int MarkRenamed(int id, LPCTSTR name);
  // Drops the categories marked deleted.
  void RemoveDeleted();
  // Makes this list a copy of source's.
  int CopyCatMgr(const CDbCatMgr& source);

  BOOL IsDirty() const { return m_list->dirty(); }
  void SetDirty(BOOL dirty) { m_list->setDirty(dirty != FALSE); }

  skarn::tabula::CategoryList& list() { return *m_list; }
  const skarn::tabula::CategoryList& list() const { return *m_list; }

 private:
  CDbCategory* view(int index);
  // Index of the category in the list, -1 when none (or marked deleted, unless withDeleted).
  int find(int id, BOOL withDeleted) const;
  int findName(LPCTSTR name, BOOL withDeleted) const;
  std::unique_ptr<skarn::tabula::CategoryList> m_own;
  skarn::tabula::CategoryList* m_list;
  std::vector<std::unique_ptr<CDbCategory>> m_views;
  int m_cursor = 0;
};
