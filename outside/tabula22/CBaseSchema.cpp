/*
 * Serialises a schema as its field count, its type codes and its four special positions. On load,
 * a count above 4096, or any position outside -1 to count-1, raises badSchema.
 */
#include "outside/tabula22/CBaseSchema.h"

#include <optional>

#include "outside/tabula22/CBaseField.h"
#include "outside/tabula22/CBaseTable.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/CException.h"

IMPLEMENT_SERIAL(CBaseSchema, CObject, 1)

namespace {
constexpr uint32_t kMaxFields = 4096;
}  // namespace

WORD CBaseSchema::GetFieldType(int position) const {
  return position >= 0 && position < GetFieldCount() ? m_types[size_t(position)] : WORD(0);
}

int CBaseSchema::AddField(WORD type) {
  m_types.push_back(type);
  return GetFieldCount() - 1;
}

void CBaseSchema::Empty() {
  m_types.clear();
  m_recordIdPos = m_statusPos = m_categoryPos = m_placementPos = -1;
}

void CBaseSchema::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << uint32_t(m_types.size());
    for (WORD t : m_types) ar << t;
    ar << int32_t(m_recordIdPos) << int32_t(m_statusPos) << int32_t(m_categoryPos) << int32_t(m_placementPos);
    return;
  }
  uint32_t count = 0;
  ar >> count;
  // The count is checked before assign, so a corrupt count cannot size the vector.
  if (count > kMaxFields) AfxThrowArchiveException(CArchiveException::badSchema);
  m_types.assign(count, 0);
  for (WORD& t : m_types) ar >> t;
  int32_t p[4];
  for (int32_t& v : p) ar >> v;
  // All four positions are read before any is checked. With count 3, a position of 3 is rejected,
  // leaving the old positions but the new type codes.
  for (int32_t v : p)
    if (v < -1 || v >= int32_t(count)) AfxThrowArchiveException(CArchiveException::badSchema);
  m_recordIdPos = p[0];
  m_statusPos = p[1];
  m_categoryPos = p[2];
  m_placementPos = p[3];
}
