// The layout of a classic table: the type code of each field position and where the record id,
// status, category and placement are (-1 when absent). Serialises as: field count (32 bits),
// the type codes (16 bits each), the four positions (32 bits each).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "outside/tabula22/CBaseFieldArray.h"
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
