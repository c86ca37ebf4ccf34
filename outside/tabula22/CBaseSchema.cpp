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
  if (count > kMaxFields) AfxThrowArchiveException(CArchiveException::badSchema);
  m_types.assign(count, 0);
  for (WORD& t : m_types) ar >> t;
  int32_t p[4];
  for (int32_t& v : p) ar >> v;
  for (int32_t v : p)
    if (v < -1 || v >= int32_t(count)) AfxThrowArchiveException(CArchiveException::badSchema);
  m_recordIdPos = p[0];
  m_statusPos = p[1];
  m_categoryPos = p[2];
  m_placementPos = p[3];
}

const char CBaseFieldArray::s_blankAnchor = 0;

CBaseField*& CBaseFieldArray::ElementAt(int index) {
  if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
  if (m_slots[size_t(index)] == blankMark()) materialise(size_t(index));
  return m_slots[size_t(index)];
}

CBaseField* CBaseFieldArray::materialise(size_t index) const {
  CBaseField* field = nullptr;
  const int count = m_owner ? m_owner->GetFieldCount() : 0;
  std::optional<skarn::tabula22::FieldArena::Scope> scope;
  if (m_arena) scope.emplace(*m_arena);
  if (count > 0)
    m_owner->ConstructProperField(m_owner->GetMySchema()->GetFieldType(int(index % size_t(count))), &field);
  m_slots[index] = field;
  return field;
}

void CBaseFieldArray::SetSize(int size) {
  if (size < GetSize()) RemoveAt(size, GetSize() - size);
  m_slots.resize(size_t(size), nullptr);
}

void CBaseFieldArray::RemoveAt(int index, int count) {
  if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
  for (int i = index + count - 1; i >= index; --i)
    if (m_slots[size_t(i)] != blankMark()) delete m_slots[size_t(i)];
  m_slots.erase(m_slots.begin() + index, m_slots.begin() + index + count);
}

void CBaseFieldArray::RemoveAll() {
  // Last to first: the field pool hands freed storage out again in the order it was freed in
  // reverse, so the next table's fields come in rising address order.
  for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
    if (*it != blankMark()) delete *it;
  m_slots.clear();
  m_present.clear();
  m_arena.reset();
}

void CBaseFieldArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << uint32_t(m_slots.size());
    // In pieces: a large table's presence bytes need no array of their own.
    BYTE piece[4096];
    size_t used = 0;
    for (CBaseField* slot : m_slots) {
      piece[used++] = slot ? 1 : 0;
      if (used == sizeof piece) {
        ar.Write(piece, UINT(used));
        used = 0;
      }
    }
    if (used) ar.Write(piece, UINT(used));
    return;
  }
  uint32_t count = 0;
  ar >> count;
  if (count > CBaseFieldArray::kMaxSlots) AfxThrowArchiveException(CArchiveException::badSchema);
  RemoveAll();
  // The presence bytes become placeholders; ReadInFields puts the fields in. Neither array is
  // zero-filled first: the read and ReadInFields write every element.
  // In pieces, so that a count larger than the file never takes more memory than the file has.
  constexpr uint32_t kPiece = 1u << 20;
  for (uint32_t done = 0; done < count;) {
    const uint32_t piece = std::min(kPiece, count - done);
    m_present.resize(done + piece);
    if (ar.Read(m_present.data() + done, piece) != piece) {
      m_present.clear();
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    done += piece;
  }
  m_slots.resize(count);  // uninitialised: CBaseTable::ReadInFields fills every slot next
}
