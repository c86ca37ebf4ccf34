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

#include "outside/tabula22/FieldArena.h"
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
class CBaseTable;

// The flat field array of a table: record r's fields are slots r x F ... r x F + F - 1. The
// array owns its fields. Serialises as: slot count (32 bits) and one byte per slot (1 when the
// slot holds a field); the fields themselves follow separately (CBaseTable::ReadInFields).
//
// A slot may be blank: the table file held an empty field there, and the field object is made
// (empty, by the owning table's ConstructProperField) only when the slot is first asked for, so
// a loaded table does not hold an object for each of its many empty fields.
namespace skarn::tabula22 {
// Leaves the elements of resize() uninitialised, for arrays that are written in full right after
// (a whole table's slots: zero-filling them first would be a pass over memory of its own).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
}  // namespace skarn::tabula22

class CBaseFieldArray {
 public:
  explicit CBaseFieldArray(CBaseTable* owner = nullptr) : m_owner(owner) {}
  ~CBaseFieldArray() { RemoveAll(); }
  CBaseFieldArray(const CBaseFieldArray&) = delete;
  CBaseFieldArray& operator=(const CBaseFieldArray&) = delete;

  // The most slots a table holds (a million records of more than a hundred fields).
  static constexpr uint32_t kMaxSlots = 1u << 27;

  int GetSize() const { return int(m_slots.size()); }
  // The slot itself; an index outside the array raises the invalid-argument exception.
  CBaseField*& ElementAt(int index);
  CBaseField* GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    CBaseField* field = m_slots[size_t(index)];
    return field == blankMark() ? materialise(size_t(index)) : field;
  }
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
  // Whether the slot holds an empty field not made yet.
  bool IsBlank(int index) const {
    return index >= 0 && index < GetSize() && m_slots[size_t(index)] == blankMark();
  }

 private:
  friend class CBaseTable;
  static CBaseField* blankMark() { return reinterpret_cast<CBaseField*>(const_cast<char*>(&s_blankAnchor)); }
  CBaseField* materialise(size_t index) const;
  // The slot as it is: a field, null, or blankMark().
  CBaseField* rawAt(int index) const { return m_slots[size_t(index)]; }

  static const char s_blankAnchor;
  CBaseTable* m_owner;
  // Where the fields read in (and the blank slots made later) are stored; made by the first
  // read, gone with RemoveAll.
  std::unique_ptr<skarn::tabula22::FieldArena> m_arena;
  // After reading the presence bytes the slots are uninitialised until ReadInFields fills each.
  mutable std::vector<CBaseField*, skarn::tabula22::UninitialisedAllocator<CBaseField*>> m_slots;
  std::vector<BYTE, skarn::tabula22::UninitialisedAllocator<BYTE>> m_present;
  // Nulls the slots from index on (those ReadInFields did not reach).
  void clearSlotsFrom(size_t index) {
    std::fill(m_slots.begin() + std::ptrdiff_t(index), m_slots.end(), nullptr);
  }
};
