// The flat field array of a table: record r's fields are slots r x F ... r x F + F - 1. The
// array owns its fields. Serialises as: slot count (32 bits) and one byte per slot (1 when the
// slot holds a field); the fields themselves follow separately (CBaseTable::ReadInFields).
//
// A slot may be blank: the table file held an empty field there, and the field object is made
// (empty, by the owning table's ConstructProperField) only when the slot is first asked for, so
// a loaded table does not hold an object for each of its many empty fields.
//
// Storage: the slots are kept in chunks of W (the owner's field count when the first slot comes,
// so a chunk is a record). A chunk has a bit per slot that marks it blank and a run holding only
// its other slots; a chunk whose slots are asked for by reference (ElementAt) or made from blank
// holds a run of all W. The slots after the last whole chunk are kept one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "outside/tabula22/FieldArena.h"
#include "outside/tabula22/Tabula22Types.h"
#include "platform/base/CArchive.h"

class CBaseField;
class CBaseTable;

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

// The storage of the chunks' runs of slots: pages handed out front to back. A run given up stays
// where it is until the runs are packed again.
class SlotRuns {
 public:
  CBaseField** take(size_t count);
  void giveUp(size_t count) { m_abandoned += count; }
  size_t abandoned() const { return m_abandoned; }
  size_t used() const { return m_used; }
  void clear();
  void swap(SlotRuns& other) noexcept;

 private:
  static constexpr size_t kPage = size_t(1) << 16;  // slots
  std::vector<std::unique_ptr<CBaseField*[]>> m_pages;
  CBaseField** m_cursor = nullptr;
  size_t m_left = 0;
  size_t m_used = 0;
  size_t m_abandoned = 0;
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

  int GetSize() const { return int(m_runs.size() * m_width + m_tail.size()); }
  // The slot itself; an index outside the array raises the invalid-argument exception.
  CBaseField*& ElementAt(int index);
  CBaseField* GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    CBaseField* field = peek(size_t(index));
    return field == blankMark() ? materialise(size_t(index)) : field;
  }
  // Takes ownership of field.
  void Add(CBaseField* field);
  void SetSize(int size);
  void Reserve(int size);
  // Deletes count slots (and their fields) from index on.
  void RemoveAt(int index, int count = 1);
  void RemoveAll();
  void Serialize(CArchive& ar);
  // After reading: whether the file held a field for the slot.
  bool WasPresent(int index) const {
    return index >= 0 && size_t(index) < m_presentCount &&
           (m_present[size_t(index) >> 6] >> (index & 63) & 1);
  }
  // Whether the slot holds an empty field not made yet.
  bool IsBlank(int index) const {
    return index >= 0 && index < GetSize() && peek(size_t(index)) == blankMark();
  }

 private:
  friend class CBaseTable;
  static CBaseField* blankMark() { return reinterpret_cast<CBaseField*>(const_cast<char*>(&s_blankAnchor)); }
  CBaseField* materialise(size_t index) const;
  static bool isField(const CBaseField* slot);
  // The slot as it is: a field, null, or blankMark().
  CBaseField* peek(size_t index) const {
    const size_t whole = m_runs.size() * m_width;
    if (index >= whole) return m_tail[index - whole];
    const size_t chunk = index / m_width, p = index % m_width;
    const uint64_t* blank = &m_blank[chunk * m_maskWords];
    if (blank[p >> 6] >> (p & 63) & 1) return blankMark();
    CBaseField** run = m_runs[chunk];
    return run ? run[p - blanksBefore(blank, p)] : nullptr;
  }
  CBaseField* rawAt(int index) const { return peek(size_t(index)); }
  static size_t blanksBefore(const uint64_t* blank, size_t p) {
    size_t n = 0;
    for (size_t w = 0; w < (p >> 6); ++w) n += size_t(std::popcount(blank[w]));
    if (p & 63) n += size_t(std::popcount(blank[p >> 6] & ((uint64_t(1) << (p & 63)) - 1)));
    return n;
  }
  // Calls f with every slot as it is (a field, null, or blankMark()), in order.
  template <class F>
  void forEachSlot(F&& f) const {
    for (size_t c = 0; c < m_runs.size(); ++c) {
      const uint64_t* blank = &m_blank[c * m_maskWords];
      CBaseField* const* run = m_runs[c];
      for (size_t p = 0; p < m_width; ++p) {
        if (blank[p >> 6] >> (p & 63) & 1)
          f(blankMark());
        else
          f(run ? *run++ : nullptr);
      }
    }
    for (CBaseField* slot : m_tail) f(slot);
  }

  // Chunks.
  void chooseWidth(size_t width);
  size_t storedIn(size_t chunk) const;
  // Gives the chunk a run of all its slots (blank ones hold blankMark()): its slots' address.
  CBaseField** holdAll(size_t chunk) const;
  // Appends a whole chunk: the blank bits (m_maskWords words) and the other slots in order.
  void appendChunk(const uint64_t* blank, CBaseField* const* stored, size_t storedCount);
  void appendNullSlots(size_t count);
  // Appends slots as they are (blankMark() for a blank one), chunk by chunk.
  void appendSlots(const CBaseField* const* slots, size_t count);
  void packRuns();

  // After reading the presence bits, the slots the fields are then read into.
  size_t presentCount() const { return m_presentCount; }
  const uint64_t* presentBits() const { return m_present.data(); }

  static const char s_blankAnchor;
  CBaseTable* m_owner;
  // Where the fields read in (and the blank slots made later) are stored; made by the first
  // read, gone with RemoveAll.
  std::unique_ptr<skarn::tabula22::FieldArena> m_arena;
  size_t m_width = 0;                        // slots per chunk (0: none chosen yet)
  size_t m_maskWords = 0;                    // 64-bit words of blank bits per chunk
  mutable std::vector<CBaseField**> m_runs;  // per chunk; null: every slot that is not blank is null
  mutable std::vector<uint64_t, skarn::tabula22::UninitialisedAllocator<uint64_t>> m_blank;
  mutable skarn::tabula22::SlotRuns m_store;
  mutable std::vector<CBaseField*> m_tail;
  std::vector<uint64_t, skarn::tabula22::UninitialisedAllocator<uint64_t>> m_present;
  size_t m_presentCount = 0;
};
