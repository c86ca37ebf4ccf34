// The layout of a classic table: the type code of each field position and where the record id,
// status, category and placement are (-1 when absent). Serialises as: field count (32 bits),
// the type codes (16 bits each), the four positions (32 bits each).
#pragma once

#include <vector>

#include "outside/tabula22/Tabula22Types.h"
#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"

class CBaseSchema : public CObject {
  DECLARE_SERIAL(CBaseSchema)
 public:
  CBaseSchema() = default;
  explicit CBaseSchema(int schemaId) : m_schemaId(schemaId) {}

  int GetSchemaId() const { return m_schemaId; }
  int GetFieldCount() const { return int(m_types.size()); }
  WORD GetFieldType(int position) const;
  const std::vector<WORD>& GetFieldTypes() const { return m_types; }
  // Appends a field of a type; answers its position.
  int AddField(WORD type);
  void SetFieldTypes(std::vector<WORD> types) { m_types = std::move(types); }

  int GetRecordIdPos() const { return m_recordIdPos; }
  int GetRecordStatusPos() const { return m_statusPos; }
  int GetCategoryPos() const { return m_categoryPos; }
  int GetPlacementPos() const { return m_placementPos; }
  void SetRecordIdPos(int p) { m_recordIdPos = p; }
  void SetRecordStatusPos(int p) { m_statusPos = p; }
  void SetCategoryPos(int p) { m_categoryPos = p; }
  void SetPlacementPos(int p) { m_placementPos = p; }

  // No fields, every position -1.
  void Empty();
  void Serialize(CArchive& ar) override;

 private:
  int m_schemaId = 0;
  std::vector<WORD> m_types;
  int m_recordIdPos = -1, m_statusPos = -1, m_categoryPos = -1, m_placementPos = -1;
};

class CBaseField;

// The flat field array of a table: record r's fields are slots r x F ... r x F + F - 1. The
// array owns its fields. Serialises as: slot count (32 bits) and one byte per slot (1 when the
// slot holds a field); the fields themselves follow separately (CBaseTable::ReadInFields).
class CBaseFieldArray {
 public:
  CBaseFieldArray() = default;
  ~CBaseFieldArray() { RemoveAll(); }
  CBaseFieldArray(const CBaseFieldArray&) = delete;
  CBaseFieldArray& operator=(const CBaseFieldArray&) = delete;

  int GetSize() const { return int(m_slots.size()); }
  // The slot itself; an index outside the array raises the invalid-argument exception.
  CBaseField*& ElementAt(int index);
  CBaseField* GetAt(int index) const;
  // Takes ownership of field.
  void Add(CBaseField* field) { m_slots.push_back(field); }
  void SetSize(int size);
  void Reserve(int size) { m_slots.reserve(size_t(size)); }
  // Deletes count slots (and their fields) from index on.
  void RemoveAt(int index, int count = 1);
  void RemoveAll();
  void Serialize(CArchive& ar);
  // After reading: whether the file held a field for the slot.
  bool WasPresent(int index) const { return size_t(index) < m_present.size() && m_present[size_t(index)]; }

 private:
  std::vector<CBaseField*> m_slots;
  std::vector<BYTE> m_present;
};
