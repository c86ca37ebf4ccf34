// A record object: bound to one table and standing on one of its records (positioned by an
// iterator or by AppendRecord), or not yet bound, when it keeps the fields set on it until it is
// appended. Every change to a bound record marks it modified (unless it is new) and the table
// dirty. Results are 0 on success and a negative code otherwise (README.md).
#pragma once

#include <concepts>
#include <type_traits>

#include "outside/tabula/RecordStore.h"
#include "outside/tabula/Row.h"
#include "outside/tabula50/CDbCatMemberField.h"
#include "outside/tabula50/TabulaTypes.h"
#include "platform/base/CString.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/OleDate.h"

class CDbTable;

class CDbRecord {
 public:
  CDbRecord(CDbTable* table, int mode = 1);
  CDbRecord(const CDbRecord&) = delete;
  CDbRecord& operator=(const CDbRecord&) = delete;
  virtual ~CDbRecord();

  CDbTable* GetTable() const { return m_table; }
  int GetMode() const { return m_mode; }
  BOOL IsAttached() const;
  // The record's position in its table; -1 when not bound.
  long GetOffset() const { return locate() ? m_index : -1; }
  DWORD GetRecordID() const;
  int SetRecordID(DWORD id);

  // Fields. A read of an absent field answers kNotFound and leaves the out value unchanged.
  int GetField(int field, CString& text) const;
  int GetField(int field, DWORD& size, BYTE*& data) const;  // blob; data borrowed until the next change
  template <std::integral T>
  int GetField(int field, T& value) const {
    __int64 v = 0;
    int rc = getNumber(field, v);
    if (rc == 0) value = static_cast<T>(v);
    return rc;
  }
  int SetField(int field, LPCTSTR text, int notify = 0);
  int SetField(int field, const CString& text, int notify = 0) {
    return SetField(field, text.GetString(), notify);
  }
  int SetField(int field, DWORD size, const BYTE* data);  // blob
  template <typename T>
  requires std::integral<T> || std::is_enum_v<T>
  int SetField(int field, T value, int /*notify*/ = 0) {
    return setNumber(field, static_cast<__int64>(value));
  }
  int SetBool(int field, BOOL value, int notify = 0);
  BOOL IsTrue(int field) const;
  int ResetField(int field);
  BOOL IsStringFieldEmpty(int field) const;
  // An empty (zero-length) blob.
  int SetEmptyBlobField(int field) { return SetField(field, DWORD(0), nullptr); }
  // Date fields as automation dates (0 when absent).
  int GetOleDateTime(int field, DATE& date) const;
  int GetOleDateTime(int field, COleDateTime& date) const {
    DATE d = 0;
    int rc = GetOleDateTime(field, d);
    if (rc == 0) date = d;
    return rc;
  }
  int SetOleDateTime(int field, DATE date);
  int GetNote(CString& note) const { return GetField(eDbNote, note); }
  int SetNote(LPCTSTR note) { return SetField(eDbNote, note); }
  int SetNote(const CString& note) { return SetField(eDbNote, note); }

  // Status flags (eRecordStatus) and the separate archive bit.
  int GetStatus() const;
  int SetStatus(int status);
  BOOL IsStatus(int flag) const { return (GetStatus() & flag) != 0; }
  int SetArchiveBit(BOOL archived);
  BOOL IsArchived() const;
  int GetPlacement() const;
  int SetPlacement(int placement);

  // Categories.
  int GetCatIDCount() const;
  // Name of category id; id 0 gives the unfiled name. kNotFound for an unknown id.
  int GetCatNameByID(int id, CString& name) const;
  // Replaces category oldId by newId; oldId 0 adds newId. A record is either unfiled or in some
  // categories: adding a category never adds id 0.
  int ReplaceCatID(int oldId, int newId, int notify = 1);
  int SetCatMemberField(const CDbCatMemberField& field);
  // The record's categories (a copy, read anew at each call).
  CDbCatMemberField& GetCatMemberField();
  // True when the record is in the category; -3 (all) is always true, 0 means unfiled.
  BOOL IsInCategory(int id) const;
  // Name of the first category ("Unfiled" when none) and all names joined by ", ".
  int GetFirstCatName(CString& name) const;
  int GetAllCatName(CString& names) const;

  // The record in a clipboard block of records (README.md, "Clipboard entries"): the bytes its
  // entry takes, -1 when it has none (a record without a table). WriteClipboard writes the entry
  // into `room` bytes at dest and answers its size, or -1 when it does not fit (nothing written).
  // ReadClipboard sets the record's fields (id, status, archive bit and placement kept) from the
  // entry at source and answers its size, or -1 for an entry that is short, of another table kind
  // or malformed (the record unchanged).
  virtual LONG GetClipboardSize() const;
  virtual LONG WriteClipboard(BYTE* dest, DWORD room) const;
  virtual LONG ReadClipboard(const BYTE* source, DWORD available);

  // Copies every field but id, status and placement from source (same table kind); with
  // withHeader also those. 0 or kBadArgument.
  virtual int Assign(const CDbRecord& source, BOOL withHeader = FALSE);
  // Copies one field (not id, status or placement) from source, of the same table kind: the field
  // then holds what source's holds, or nothing when source's is absent. 0, kBadArgument or
  // kBadField.
  int CopyField(const CDbRecord& source, int field);
  // True when both hold the same fields (id, status and placement aside).
  virtual BOOL IsEqual(const CDbRecord& other) const;
  BOOL operator==(const CDbRecord& other) const { return IsEqual(other); }

  // Binding, for the table and its iterators.
  void attach(size_t index);
  void detach();
  skarn::tabula::Row takePending();

 protected:
  // The index the record was last bound to (-1 when not bound), without the check that the row
  // is still there: for callers that know the table has not changed since.
  long boundIndex() const { return m_index; }
  // The row the record stands on (its own pending row when not bound).
  skarn::tabula::Row& row();
  const skarn::tabula::Row& row() const;
  const skarn::tabula::Schema& schema() const;
  // Marks the record modified (unless new) and the table dirty.
  void touched();
  int getNumber(int field, __int64& value) const;
  int setNumber(int field, __int64 value);
  std::vector<int> catIds() const;
  int setCatIds(const std::vector<int>& ids);

 private:
  // True when the record stands on a table row (m_index then points at it).
  bool locate() const {
    return (m_index >= 0 && size_t(m_index) < m_store->size() && m_store->row(size_t(m_index)).id == m_id) ||
           relocate();
  }
  bool relocate() const;

  CDbTable* m_table;
  const skarn::tabula::RecordStore* m_store;
  int m_mode;
  mutable long m_index = -1;
  DWORD m_id = 0;
  skarn::tabula::Row m_pending;
  CDbCatMemberField m_catField;
};
