// A record view of a record table: the older record with the fields of the record tables (blobs,
// OLE dates, three named-value maps, the device blob, primary key and base index).
#pragma once

#include "outside/tabula22/CBaseRecord.h"
#include "rectables/QvFields.h"

class CQvBaseTable;
class CQvBaseSchema;

class CQvBaseRecord : public CBaseRecord {
 public:
  CQvBaseRecord(CQvBaseTable& table, WORD mode = 1);
  ~CQvBaseRecord() override = default;

  CQvBaseTable* GetQvTable() const;
  CQvBaseSchema* GetQvSchema() const;

  int GetBlobField(int position, DWORD* size, BYTE** data) const;
  int SetBlobField(int position, DWORD size, const BYTE* data, LONG notify = 0);
  int SetOleDateField(int position, double value, LONG notify = 0);
  int GetOleDateField(int position, double& value) const;

  virtual int SerializeRecord(CArchive& ar, int withoutIds, int withDeviceBlob, LONG unused = 0);
  // archive != 0 sets the archive bit, else the status becomes deleted.
  virtual int MarkRecordDeleted(int archive);

  // Named values kept in a map field at a position.
  virtual int SetNamedStringFieldHelper(int position, LPCTSTR name, LPCTSTR value, LONG notify);
  virtual int GetNamedStringFieldHelper(int position, LPCTSTR name, CString& value) const;
  virtual int RemoveNamedStringFieldHelper(int position, LPCTSTR name);
  virtual int SetNamedDwordFieldHelper(int position, LPCTSTR name, DWORD value, LONG notify);
  virtual int GetNamedDwordFieldHelper(int position, LPCTSTR name, DWORD* value) const;
  virtual int RemoveNamedDwordFieldHelper(int position, LPCTSTR name);
  virtual int SetNamedBlobFieldHelper(int position, LPCTSTR name, DWORD size, const BYTE* data, LONG notify);
  virtual int GetNamedBlobFieldHelper(int position, LPCTSTR name, DWORD* size, BYTE** data) const;
  virtual int RemoveNamedBlobFieldHelper(int position, LPCTSTR name);

  // The record's own named values (positions 8, 9 and 10).
  virtual int SetNamedStringField(LPCTSTR name, LPCTSTR value);
  virtual int GetNamedStringField(LPCTSTR name, CString& value) const;
  virtual int RemoveNamedStringField(LPCTSTR name);
  virtual int SetNamedDwordField(LPCTSTR name, DWORD value);
  virtual int GetNamedDwordField(LPCTSTR name, DWORD* value) const;
  virtual int RemoveNamedDwordField(LPCTSTR name);
  virtual int SetNamedBlobField(LPCTSTR name, DWORD size, const BYTE* data);
  virtual int GetNamedBlobField(LPCTSTR name, DWORD* size, BYTE** data) const;
  virtual int RemoveNamedBlobField(LPCTSTR name);

  virtual int SetPrivate(int isPrivate);
  virtual int IsPrivate() const;
  virtual int SetDeviceBlobInfo(DWORD size, const BYTE* data);
  virtual int GetDeviceBlobInfo(DWORD* size, BYTE** data) const;
  virtual int GetRecordBaseIndex(DWORD& baseIndex) const;
  virtual int GetPrimaryKey(DWORD& key) const;
  // Copies the application fields (the application records say which).
  virtual int AssignFields(const CQvBaseRecord& source, int withIds);
  // Copies positions first..last but the primary key and base index.
  virtual int AssignRecordFields(const CBaseRecord& source, int first, int last);
  virtual int CompareByDevice(const CQvBaseRecord& other, DWORD device) const;
  virtual int CompareFieldsByDeviceHelper(const CQvBaseRecord& other, DWORD device, int first,
                                          int last) const;
  virtual int IsFieldValidForDevice(int position, DWORD device) const;
  void TraceNamedFields() const {}

 protected:
  // The field at a position when it is of that class (null otherwise or when not attached).
  template <class Field>
  Field* fieldAt(int position) const {
    return dynamic_cast<Field*>(GetFieldPtr(position));
  }
  // The map field of a record's own named values: null when the record's layout has no such
  // field there (the generic table's records are shorter and hold other fields at those places).
  template <class Field>
  Field* namedMapAt(int position) const {
    return position < GetFieldCount() ? fieldAt<Field>(position) : nullptr;
  }
  // Status modified (mode 1, not new) and the table told of the change.
  void noteChange(LONG notify) { changed(notify); }
};
