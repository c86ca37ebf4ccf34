// The record tables' extra field types: a byte blob, three named-value maps (strings, 32-bit
// values, blobs) and an OLE date.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rectables/CQvFieldBase.h"

// A field holding an owned byte vector, with m_bEmpty set exactly when the vector is empty.
class CQvBlobField : public CQvFieldBase {
  DECLARE_SERIAL(CQvBlobField)

 public:
  CQvBlobField() : CQvFieldBase(kFieldBlob) {}
  // Copies the bytes; a size of 0 or null data gives an empty field.
  CQvBlobField(DWORD size, const BYTE* data);
  // Copies the byte vector together with the base part.
  CQvBlobField& operator=(const CQvBlobField& other) = default;

  DWORD GetSize() const { return static_cast<DWORD>(m_bytes.size()); }
  // Hands out the field's own buffer (null when empty).
  int GetData(DWORD* size, BYTE** data);
  int SetData(DWORD size, const BYTE* data);
  // Going through SetData keeps m_bEmpty set to TRUE.
  void Clear() { SetData(0, nullptr); }
  // 1 when the sizes differ, else -1/0/1 by the first differing byte.
  int CompareBytes(DWORD size, const BYTE* data) const;
  int Compare(const CQvFieldBase& other) const override;
  // A null pointer counts as different (1).
  int Compare(const CQvFieldBase* other) const { return other ? Compare(*other) : 1; }
  // Returns nonzero when the kinds and bytes match.
  int operator==(const CQvBlobField& other) const { return Compare(other) == 0; }
  int Assign(const CQvFieldBase& other) override;
  void Serialize(CArchive& ar) override;

 private:
  std::vector<BYTE> m_bytes;
};

// A date kept as a plain double; no calendar conversion happens in this class.
class CQvOleDateField : public CQvFieldBase {
  DECLARE_SERIAL(CQvOleDateField)

 public:
  CQvOleDateField() : CQvFieldBase(kFieldOleDate) {}
  explicit CQvOleDateField(double value) : CQvFieldBase(kFieldOleDate) { SetValue(value); }
  CQvOleDateField& operator=(const CQvOleDateField& other) = default;

  // A field never set gives 0.0 and still returns 0.
  int GetValue(double& value) const {
    value = m_value;
    return 0;
  }
  // Any value, including 0.0 or NaN, marks the field non-empty.
  int SetValue(double value) {
    m_value = value;
    m_bEmpty = FALSE;
    return 0;
  }
  // 1 for another kind, a greater value or values that cannot be ordered; -1 smaller; 0 equal.
  int Compare(const CQvFieldBase& other) const override;
  int Compare(const CQvFieldBase* other) const { return other ? Compare(*other) : 1; }
  int operator==(const CQvOleDateField& other) const { return Compare(other) == 0; }
  int Assign(const CQvFieldBase& other) override;
  void Serialize(CArchive& ar) override;

 private:
  double m_value = 0.0;
};

// Named string values held in a std::map, so they are serialized in key order.
class CQvStringMapField : public CQvFieldBase {
  DECLARE_SERIAL(CQvStringMapField)

 public:
  CQvStringMapField() : CQvFieldBase(kFieldStringMap) {}

  int SetData(LPCTSTR name, LPCTSTR value);
  int GetData(LPCTSTR name, CString& value) const;
  int RemoveData(LPCTSTR name);
  int IsDataDifferent(LPCTSTR name, LPCTSTR value) const;
  void Clear() {
    m_map.clear();
    m_bEmpty = TRUE;
  }
  // The entry count; it is 0 exactly when m_bEmpty is TRUE after any mutator.
  int GetCount() const { return static_cast<int>(m_map.size()); }
  int Assign(const CQvFieldBase& other) override;
  int Compare(const CQvFieldBase& other) const override;
  void Serialize(CArchive& ar) override;
  void TraceField() const {}

 private:
  // std::string keys compare byte by byte, so "Name" and "name" are separate entries.
  std::map<std::string, std::string> m_map;
};

class CQvDwordMapField : public CQvFieldBase {
  DECLARE_SERIAL(CQvDwordMapField)

 public:
  CQvDwordMapField() : CQvFieldBase(kFieldDwordMap) {}

  int SetData(LPCTSTR name, DWORD value);
  int GetData(LPCTSTR name, DWORD* value) const;
  int RemoveData(LPCTSTR name);
  int IsDataDifferent(LPCTSTR name, DWORD value) const;
  void Clear() {
    m_map.clear();
    m_bEmpty = TRUE;
  }
  int GetCount() const { return static_cast<int>(m_map.size()); }
  int Assign(const CQvFieldBase& other) override;
  int Compare(const CQvFieldBase& other) const override;
  void Serialize(CArchive& ar) override;
  void TraceField() const {}

 private:
  // The values round-trip through the archive as 32-bit words.
  std::map<std::string, DWORD> m_map;
};

// Named blobs, each held as an owned CQvBlobField.
class CQvBlobMapField : public CQvFieldBase {
  DECLARE_SERIAL(CQvBlobMapField)

 public:
  CQvBlobMapField() : CQvFieldBase(kFieldBlobMap) {}

  // A size of 0 removes the name.
  int SetData(LPCTSTR name, DWORD size, const BYTE* data);
  // The stored bytes, not a copy.
  int GetData(LPCTSTR name, DWORD* size, BYTE** data) const;
  int RemoveData(LPCTSTR name);
  int IsDataDifferent(LPCTSTR name, DWORD size, const BYTE* data) const;
  void Clear() {
    m_map.clear();
    m_bEmpty = TRUE;
  }
  int GetCount() const { return static_cast<int>(m_map.size()); }
  int Assign(const CQvFieldBase& other) override;
  int Compare(const CQvFieldBase& other) const override;
  void Serialize(CArchive& ar) override;
  void TraceField() const {}

 private:
  // The unique_ptr values make the map move-only, so field-to-field copies go through Assign,
  // which rebuilds every blob.
  std::map<std::string, std::unique_ptr<CQvBlobField>> m_map;
};
