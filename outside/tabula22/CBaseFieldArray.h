// The flat field array of a table: record r's fields are slots r x F ... r x F + F - 1. The
// array owns its fields. Serialises as: slot count (32 bits) and one byte per slot (1 when the
// slot holds a field); the fields themselves follow separately (CBaseTable::ReadInFields).
//
// A slot may be blank: the table file held an empty field there, and the field object is made
// (empty, by the owning table's ConstructProperField) only when the slot is first asked for, so
// a loaded table does not hold an object for each of its many empty fields.
//
// Storage: the slots are kept in chunks of W (the owner's field count when the first slot comes,
// so a chunk is a record). A chunk has a run holding only its slots that are not blank, and a
// pattern (shared by every chunk with the same blank positions) that tells where each slot is; a
// chunk whose slots are asked for by reference (ElementAt) or made from blank holds a run of all
// W. The slots after the last whole chunk are kept one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/tabula22/FieldArena.h"
#include "outside/tabula22/Tabula22Types.h"
#include "platform/base/CArchive.h"
#include "platform/base/HugePageAllocator.h"

class CBaseField;
class CBaseTable;

namespace skarn::tabula22 {

// Leaves the elements of resize() uninitialised, for arrays that are written in full right after
// (a whole table's slots: zero-filling them first would be a pass over memory of its own); a large
// array is mapped apart from the heap (HugePages).
template <class T>
struct UninitialisedAllocator : HugePageAllocator<T> {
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
// where it is until the runs are packed again. Pages come from a process-wide cache that keeps
// freed ones (up to a bound) for the next table, so reloading a table touches no fresh memory.
class SlotRuns {
 public:
  SlotRuns() = default;
  ~SlotRuns() { clear(); }
  SlotRuns(const SlotRuns&) = delete;
  SlotRuns& operator=(const SlotRuns&) = delete;

  CBaseField** take(size_t count);
  void giveUp(size_t count) { m_abandoned += count; }
  size_t abandoned() const { return m_abandoned; }
  size_t used() const { return m_used; }
  void clear();
  void swap(SlotRuns& other) noexcept;

 private:
  static constexpr size_t kPage = size_t(1) << 16;  // slots
  struct Page {
    std::unique_ptr<CBaseField*[]> slots;
    size_t size;
  };
  std::vector<Page> m_pages;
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
  static bool isField(const CBaseField* slot) { return slot && slot != blankMark(); }
  CBaseField* materialise(size_t index) const;
  // The slot as it is: a field, null, or blankMark().
  CBaseField* peek(size_t index) const {
    const size_t whole = m_runs.size() * m_width;
    if (index >= whole) return m_tail[index - whole];
    const size_t chunk = index / m_width;
    const int32_t rank = m_ranks[size_t(m_patternOf[chunk]) * m_width + index % m_width];
    if (rank < 0) return blankMark();
    return storedAt(chunk, size_t(rank));
  }
  // A chunk's stored slot of the given place (a field or null).
  CBaseField* storedAt(size_t chunk, size_t rank) const {
    CBaseField* const* run = m_runs[chunk];
    if (!isCompact(run)) return run ? run[rank] : nullptr;
    return fieldAt(run, m_offsets[size_t(m_patternOf[chunk]) * m_width + rank]);
  }
  CBaseField* rawAt(int index) const { return peek(size_t(index)); }
  // Calls f with every slot as it is (a field, null, or blankMark()), in order.
  template <class F>
  void forEachSlot(F&& f) const {
    for (size_t c = 0; c < m_runs.size(); ++c) {
      const size_t at = size_t(m_patternOf[c]) * m_width;
      const int32_t* ranks = &m_ranks[at];
      CBaseField* const* run = m_runs[c];
      const bool compact = isCompact(run);
      const int32_t* offsets = compact ? &m_offsets[at] : nullptr;
      for (size_t p = 0; p < m_width; ++p) {
        const int32_t rank = ranks[p];
        f(rank < 0 ? blankMark() : compact ? fieldAt(run, offsets[rank]) : run ? run[rank] : nullptr);
      }
    }
    for (CBaseField* slot : m_tail) f(slot);
  }

  // Calls f with every field (not null, not blank) of the slots.
  template <class F>
  void forEachField(F&& f) const {
    for (size_t c = 0; c < m_runs.size(); ++c) {
      CBaseField* const* run = m_runs[c];
      if (!run) continue;
      const size_t n = storedIn(c);
      const int32_t* offsets = isCompact(run) ? &m_offsets[size_t(m_patternOf[c]) * m_width] : nullptr;
      for (size_t k = 0; k < n; ++k) {
        CBaseField* field = offsets ? fieldAt(run, offsets[k]) : run[k];
        if (isField(field)) f(field);
      }
    }
    for (CBaseField* slot : m_tail)
      if (isField(slot)) f(slot);
  }
  // Destroys the fields and gives the arena's blocks back at once, when the slots hold every
  // field of the arena still living; whether it did.
  bool releaseArenaFields();

  // Chunks. A pattern gives each position of a chunk its place in the chunk's run (-1: blank), and
  // is shared by every chunk with the same blank positions; pattern 0 keeps every slot in the run.
  //
  // A chunk read whole from a file, whose fields lie one after another in the arena as every such
  // chunk of its pattern before it, keeps no run: its entry in m_runs is its first field's address
  // marked in the lowest bit, and the pattern's offsets tell where each of its fields lies.
  static bool isCompact(CBaseField* const* run) { return reinterpret_cast<uintptr_t>(run) & 1; }
  static bool isRun(CBaseField* const* run) { return run && !isCompact(run); }
  static CBaseField* fieldAt(CBaseField* const* compact, int32_t offset) {
    return reinterpret_cast<CBaseField*>(reinterpret_cast<uintptr_t>(compact) - 1 +
                                         uintptr_t(intptr_t(offset)));
  }
  // Whether the stored fields lie as the pattern's offsets say (taking them from these when the
  // pattern has none yet).
  bool liesCompact(uint32_t pattern, CBaseField* const* stored, size_t storedCount);
  void chooseWidth(size_t width);
  size_t storedIn(size_t chunk) const { return m_patternStored[m_patternOf[chunk]]; }
  uint32_t patternOf(const int32_t* ranks, size_t stored);
  // Gives the chunk a run of all its slots (blank ones hold blankMark()): its slots' address.
  CBaseField** holdAll(size_t chunk) const;
  // Appends a whole chunk: each position's place among stored (-1: blank) and the stored slots.
  // Answers the chunk's pattern.
  uint32_t appendChunk(const int32_t* ranks, CBaseField* const* stored, size_t storedCount);
  // The same for a chunk of a pattern known already.
  void appendChunkOf(uint32_t pattern, CBaseField* const* stored, size_t storedCount);
  const int32_t* ranksOf(uint32_t pattern) const { return &m_ranks[size_t(pattern) * m_width]; }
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
  size_t m_width = 0;  // slots per chunk (0: none chosen yet)
  // Per chunk (mapped apart from the heap when large, see HugePages): its run of slots (null:
  // every slot that is not blank is null) and its pattern.
  mutable std::vector<CBaseField**, skarn::HugePageAllocator<CBaseField**>> m_runs;
  mutable std::vector<uint32_t, skarn::HugePageAllocator<uint32_t>> m_patternOf;
  std::vector<int32_t> m_ranks;           // per pattern, a place for each position
  std::vector<uint32_t> m_patternStored;  // per pattern, the slots its chunks' runs hold
  std::unordered_map<std::string, uint32_t> m_patternIds;
  uint32_t m_lastPattern = 0;
  uint32_t m_otherPattern = 0;        // the last one before m_lastPattern
  std::vector<int32_t> m_offsets;     // per pattern, each stored field's offset from the first
  std::vector<uint8_t> m_hasOffsets;  // per pattern
  mutable skarn::tabula22::SlotRuns m_store;
  mutable std::vector<CBaseField*> m_tail;
  std::vector<uint64_t, skarn::tabula22::UninitialisedAllocator<uint64_t>> m_present;
  size_t m_presentCount = 0;
};
