/*
 * Keeps a table's field pointers, one slot per record and field position, in chunks of m_width
 * slots plus a partial tail; the width is the owner's field count, or 64 without one. Each whole
 * chunk has a pattern holding a rank per position: -1 for a blank mark, otherwise its index among
 * the chunk's stored pointers, with pattern 0 meaning every position is stored in order. Each
 * chunk also has a run: null when no stored pointer is set, a copy in SlotRuns pages, or the first
 * field's address tagged with bit 0 when the fields sit at offsets recorded for the pattern.
 * ElementAt expands a chunk into full form with holdAll and turns blank marks into real fields
 * through the owner. Loading records only presence bits, from which CBaseTable::ReadInFields
 * builds the slots.
 */
#include "outside/tabula22/CBaseFieldArray.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "outside/tabula22/CBaseField.h"
#include "outside/tabula22/CBaseTable.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/CException.h"

namespace skarn::tabula22 {

namespace {

// Freed pages of the standard size, kept for the next table up to a bound.
class PageCache {
 public:
  // Returns any cached page whatever size is asked for; only standard-size pages are ever given
  // back, so every cached page has that size. The lock is released before a fresh allocation,
  // whose slots are left uninitialised for the caller to fill.
  std::unique_ptr<CBaseField* []> take(size_t size) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (!m_free.empty()) {
        auto page = std::move(m_free.back());
        m_free.pop_back();
        return page;
      }
    }
    return std::make_unique_for_overwrite<CBaseField*[]>(size);
  } void give(std::unique_ptr<CBaseField*[]> page) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Beyond kKept cached pages, the page is freed when the unique_ptr goes out of scope.
    if (m_free.size() < kKept) m_free.push_back(std::move(page));
  }

 private:
  static constexpr size_t kKept = 1024;  // 512 MiB of pages
  std::mutex m_lock;
  std::vector<std::unique_ptr<CBaseField*[]>> m_free;
};

PageCache& pageCache() {
  // Never deleted, so tables torn down during static destruction can still give pages back.
  static auto* cache = new PageCache;  // outlives every table
  return *cache;
}

}  // namespace

// m_used counts every slot handed out. A run longer than a quarter page gets an exact-size page
// and leaves the current page's cursor alone. A shorter run that does not fit abandons the rest of
// the current page and starts a page from the cache.
CBaseField** SlotRuns::take(size_t count) {
  m_used += count;
  if (count > m_left) {
    if (count > kPage / 4) {  // a long run gets a page of its own; the current page goes on
      m_pages.push_back({std::make_unique_for_overwrite<CBaseField*[]>(count), count});
      return m_pages.back().slots.get();
    }
    m_pages.push_back({pageCache().take(kPage), kPage});
    m_cursor = m_pages.back().slots.get();
    m_left = kPage;
  }
  CBaseField** run = m_cursor;
  m_cursor += count;
  m_left -= count;
  return run;
}

void SlotRuns::clear() {
  // Only standard pages go back to the cache; exact-size pages are freed along with m_pages.
  for (Page& page : m_pages)
    if (page.size == kPage) pageCache().give(std::move(page.slots));
  m_pages.clear();
  m_cursor = nullptr;
  m_left = m_used = m_abandoned = 0;
}

// Swaps member by member; packRuns uses it to install a freshly packed store.
void SlotRuns::swap(SlotRuns& other) noexcept {
  std::swap(m_pages, other.m_pages);
  std::swap(m_cursor, other.m_cursor);
  std::swap(m_left, other.m_left);
  std::swap(m_used, other.m_used);
  std::swap(m_abandoned, other.m_abandoned);
}

}  // namespace skarn::tabula22

namespace {

// Chunks of an array without an owning table's field count.
constexpr size_t kDefaultWidth = 64;

// Packs presence bytes into bits (bit k of a word: byte k not 0), eight bytes at a time.
void packPresence(const BYTE* bytes, size_t count, uint64_t* bits) {
  // Per byte, (x & 0x7F) + 0x7F sets bit 7 when any low bit is set, and it cannot carry into the
  // next byte because the most it reaches is 0xFE. Or-ing in x adds the byte's own bit 7. So byte
  // 0x80 gives 0x7F | 0x80, with bit 7 set, while byte 0 gives 0x7F, with bit 7 clear.
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kGather = 0x0102040810204080ULL;  // byte k's low bit to bit 56 + k
  // Assigns one output word per 64 input bytes; a final partial group leaves its high bits zero.
  for (size_t from = 0; from < count; from += 64) {
    const size_t n = std::min<size_t>(64, count - from);
    uint64_t word = 0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      uint64_t x;
      std::memcpy(&x, bytes + from + k, sizeof x);
      const uint64_t set = ((((x & kLow7) + kLow7) | x) >> 7) & kOnes;  // 1 in each byte not 0
      word |= ((set * kGather) >> 56) << k;
    }
    for (; k < n; ++k) word |= uint64_t(bytes[from + k] != 0) << k;
    bits[from / 64] = word;
  }
}

}  // namespace

const char CBaseFieldArray::s_blankAnchor = 0;

// Resets the pattern tables to pattern 0 alone, with ranks 0..width-1 and width stored, registered
// under its raw rank bytes. It also empties the per-pattern offsets and both recent-pattern hints.
void CBaseFieldArray::chooseWidth(size_t width) {
  m_width = width ? width : kDefaultWidth;
  m_ranks.resize(m_width);
  for (size_t p = 0; p < m_width; ++p) m_ranks[p] = int32_t(p);
  m_patternStored.assign(1, uint32_t(m_width));
  m_patternIds.clear();
  m_offsets.clear();
  m_hasOffsets.clear();
  m_patternIds.emplace(std::string(reinterpret_cast<const char*>(m_ranks.data()), m_width * sizeof(int32_t)),
                       0);
  m_lastPattern = m_otherPattern = 0;
}

// Pattern ids are keyed by the raw bytes of the rank row. A new row gets the next id, and its rank
// row and stored count are appended at that index.
uint32_t CBaseFieldArray::patternOf(const int32_t* ranks, size_t stored) {
  const size_t bytes = m_width * sizeof(int32_t);
  // Neighbouring records mostly have the same blank positions, or take turns between two sets.
  if (std::memcmp(ranks, ranksOf(m_lastPattern), bytes) == 0) return m_lastPattern;
  // Swapping makes the hit the most recent pattern, so records alternating A, B, A, B hit one of
  // the two checks every time without a map lookup.
  if (std::memcmp(ranks, ranksOf(m_otherPattern), bytes) == 0) {
    std::swap(m_lastPattern, m_otherPattern);
    return m_lastPattern;
  }
  const auto [it, added] = m_patternIds.emplace(std::string(reinterpret_cast<const char*>(ranks), bytes),
                                                uint32_t(m_patternStored.size()));
  if (added) {
    m_ranks.insert(m_ranks.end(), ranks, ranks + m_width);
    m_patternStored.push_back(uint32_t(stored));
  }
  // The previous most recent pattern becomes the second candidate.
  m_otherPattern = m_lastPattern;
  m_lastPattern = it->second;
  return it->second;
}

// Returns the chunk as width slots, with blank positions holding blankMark(). A chunk already in
// pattern 0 whose run passes isRun is returned as it is. Otherwise a new run is built, the old
// run's storage is counted as abandoned, and the chunk switches to pattern 0. Although const, it
// changes the chunk's representation.
CBaseField** CBaseFieldArray::holdAll(size_t chunk) const {
  CBaseField** run = m_runs[chunk];
  const uint32_t pattern = m_patternOf[chunk];
  if (pattern == 0 && isRun(run)) return run;
  CBaseField** all = m_store.take(m_width);
  const int32_t* ranks = &m_ranks[size_t(pattern) * m_width];
  for (size_t p = 0; p < m_width; ++p) {
    if (ranks[p] < 0)
      all[p] = blankMark();
    else
      all[p] = storedAt(chunk, size_t(ranks[p]));
  }
  if (isRun(run)) m_store.giveUp(m_patternStored[pattern]);
  m_patternOf[chunk] = 0;
  m_runs[chunk] = all;
  return all;
}

uint32_t CBaseFieldArray::appendChunk(const int32_t* ranks, CBaseField* const* stored, size_t storedCount) {
  const uint32_t pattern = patternOf(ranks, storedCount);
  appendChunkOf(pattern, stored, storedCount);
  return pattern;
}

// Produces one of three run forms: the tagged first-field address when liesCompact accepts the
// fields; no run when there are no stored pointers or all are null; otherwise a copy in m_store.
// The pattern is recorded in every case.
void CBaseFieldArray::appendChunkOf(uint32_t pattern, CBaseField* const* stored, size_t storedCount) {
  CBaseField** run = nullptr;
  if (storedCount && liesCompact(pattern, stored, storedCount)) {
    // Bit 0 is free as a tag because liesCompact rejects a first pointer that already has it set.
    run = reinterpret_cast<CBaseField**>(reinterpret_cast<uintptr_t>(stored[0]) | 1);
  } else if (std::any_of(stored, stored + storedCount, [](const CBaseField* f) { return f != nullptr; })) {
    run = m_store.take(storedCount);
    std::copy(stored, stored + storedCount, run);
  }
  m_patternOf.push_back(pattern);
  m_runs.push_back(run);
}

bool CBaseFieldArray::liesCompact(uint32_t pattern, CBaseField* const* stored, size_t storedCount) {
  const auto first = reinterpret_cast<uintptr_t>(stored[0]);
  if (!stored[0] || first & 1) return false;
  const size_t at = size_t(pattern) * m_width;
  // On first use for a pattern, the offset tables are grown to cover it, zero-filled and with
  // hasOffsets 0.
  if (m_hasOffsets.size() <= pattern) {
    m_hasOffsets.resize(pattern + 1, 0);
    m_offsets.resize((size_t(pattern) + 1) * m_width, 0);
  }
  int32_t* offsets = &m_offsets[at];
  // Later chunks of the pattern must place each field at exactly the recorded offset from the
  // first.
  if (m_hasOffsets[pattern]) {
    for (size_t k = 1; k < storedCount; ++k)
      if (reinterpret_cast<uintptr_t>(stored[k]) != first + uintptr_t(intptr_t(offsets[k]))) return false;
    return true;
  }
  // The first such chunk of the pattern sets the offsets, when its fields lie close together in
  // rising order (one block of the arena).
  constexpr uintptr_t kNear = skarn::tabula22::FieldArena::kBlockBytes;
  // Fields at first, first + 48 and first + 96 give offsets 0, 48 and 96. A null, a field at or
  // below first, or one a whole arena block away refuses compaction.
  for (size_t k = 1; k < storedCount; ++k) {
    const auto here = reinterpret_cast<uintptr_t>(stored[k]);
    if (!stored[k] || here <= first || here - first >= kNear) return false;
  }
  offsets[0] = 0;
  for (size_t k = 1; k < storedCount; ++k)
    offsets[k] = int32_t(reinterpret_cast<uintptr_t>(stored[k]) - first);
  m_hasOffsets[pattern] = 1;
  return true;
}

// Blank marks become rank -1 and are not stored; everything else, nulls included, is stored in
// order, so a rank indexes into stored.
void CBaseFieldArray::appendSlots(const CBaseField* const* slots, size_t count) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  std::vector<int32_t> ranks(m_width);
  std::vector<CBaseField*> stored;
  size_t i = 0;
  // Fill the slots kept one by one up to a whole chunk first.
  while (i < count && !m_tail.empty()) Add(const_cast<CBaseField*>(slots[i++]));
  // Add empties m_tail once it completes a chunk, so this loop starts on a chunk boundary unless
  // count ran out first.
  for (; i + m_width <= count; i += m_width) {
    stored.clear();
    for (size_t p = 0; p < m_width; ++p) {
      CBaseField* slot = const_cast<CBaseField*>(slots[i + p]);
      if (slot == blankMark()) {
        ranks[p] = -1;
      } else {
        ranks[p] = int32_t(stored.size());
        stored.push_back(slot);
      }
    }
    appendChunk(ranks.data(), stored.data(), stored.size());
  }
  // The remainder, fewer than width slots, goes to the tail.
  for (; i < count; ++i) Add(const_cast<CBaseField*>(slots[i]));
}

void CBaseFieldArray::appendNullSlots(size_t count) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  while (count && !m_tail.empty()) {
    Add(nullptr);
    --count;
  }
  // Whole null chunks need no storage, just a null run under pattern 0; what is left after topping
  // up the tail extends the tail.
  const size_t chunks = count / m_width;
  m_runs.insert(m_runs.end(), chunks, nullptr);
  m_patternOf.insert(m_patternOf.end(), chunks, 0);
  m_tail.insert(m_tail.end(), count - chunks * m_width, nullptr);
}

// Copies each run that passes isRun contiguously into a new store and swaps it in, dropping
// abandoned space. Compact and null chunks keep their run values.
void CBaseFieldArray::packRuns() {
  skarn::tabula22::SlotRuns packed;
  for (size_t c = 0; c < m_runs.size(); ++c) {
    if (!isRun(m_runs[c])) continue;
    const size_t stored = storedIn(c);
    CBaseField** run = packed.take(stored);
    std::copy(m_runs[c], m_runs[c] + stored, run);
    m_runs[c] = run;
  }
  m_store.swap(packed);
}

void CBaseFieldArray::Add(CBaseField* field) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  m_tail.push_back(field);
  if (m_tail.size() < m_width) return;
  // A whole chunk: every slot kept in its run.
  m_patternOf.push_back(0);
  CBaseField** run = m_store.take(m_width);
  std::copy(m_tail.begin(), m_tail.end(), run);
  m_runs.push_back(run);
  m_tail.clear();
}

void CBaseFieldArray::Reserve(int size) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  // Reserves only whole chunks' worth; a negative size reserves room for no chunks.
  const size_t chunks = size_t(std::max(size, 0)) / m_width;
  m_runs.reserve(chunks);
  m_patternOf.reserve(chunks);
}

CBaseField*& CBaseFieldArray::ElementAt(int index) {
  // An out-of-range index throws. The returned reference points into the tail or into a full-form
  // run from holdAll, which is why a compact or patterned chunk is expanded first. A blank mark is
  // replaced before returning, so callers never receive the mark here.
  if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
  const size_t whole = m_runs.size() * m_width;
  if (size_t(index) >= whole) {
    CBaseField*& slot = m_tail[size_t(index) - whole];
    if (slot == blankMark()) materialise(size_t(index));
    return slot;
  }
  CBaseField*& slot = holdAll(size_t(index) / m_width)[size_t(index) % m_width];
  if (slot == blankMark()) materialise(size_t(index));
  return slot;
}

// Takes the field class from the schema type at index % field count, which is the position within
// the record: with 5 fields, index 12 gives position 2. With an arena, the Scope places the new
// field in it for the call. With no owner or no fields, the slot is set to null.
CBaseField* CBaseFieldArray::materialise(size_t index) const {
  CBaseField* field = nullptr;
  const int count = m_owner ? m_owner->GetFieldCount() : 0;
  std::optional<skarn::tabula22::FieldArena::Scope> scope;
  if (m_arena) scope.emplace(*m_arena);
  if (count > 0)
    m_owner->ConstructProperField(m_owner->GetMySchema()->GetFieldType(int(index % size_t(count))), &field);
  const size_t whole = m_runs.size() * m_width;
  if (index >= whole)
    m_tail[index - whole] = field;
  else
    holdAll(index / m_width)[index % m_width] = field;
  return field;
}

// Shrinking deletes the removed fields through RemoveAt; growing adds null slots, not blank marks.
void CBaseFieldArray::SetSize(int size) {
  if (size < GetSize()) RemoveAt(size, GetSize() - size);
  if (size > GetSize()) appendNullSlots(size_t(size - GetSize()));
}

// For the general path, take width 4, size 10 and RemoveAt(5, 2). firstChunk is 1 and rest holds
// slots 4..9; slots 6 and 5 are deleted, leaving 4 entries in rest. appendSlots turns those back
// into one whole chunk with an empty tail, for a size of 8.
void CBaseFieldArray::RemoveAt(int index, int count) {
  if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
  if (count == 0) return;
  const size_t whole = m_runs.size() * m_width;
  const auto from = size_t(index), to = size_t(index) + size_t(count);
  // The fast path needs both ends on chunk boundaries inside the whole chunks, and it leaves the
  // tail untouched.
  if (from % m_width == 0 && to % m_width == 0 && to <= whole) {
    // Whole chunks: their runs are given up.
    const size_t first = from / m_width, last = to / m_width;
    for (size_t c = last; c-- > first;) {
      const size_t stored = storedIn(c);
      // A null run stores nothing, so it has no fields to delete and no storage to give up.
      if (!m_runs[c]) continue;
      for (size_t k = stored; k-- > 0;)
        if (CBaseField* field = storedAt(c, k); isField(field)) delete field;
      if (isRun(m_runs[c])) m_store.giveUp(stored);
    }
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    m_patternOf.erase(m_patternOf.begin() + std::ptrdiff_t(first),
                      m_patternOf.begin() + std::ptrdiff_t(last));
  } else {
    // Anything else: the slots from the chunk of index on are taken out and put back without the
    // removed ones.
    const size_t firstChunk = std::min(from / m_width, m_runs.size());
    std::vector<CBaseField*> rest;
    rest.reserve(size_t(GetSize()) - firstChunk * m_width);
    for (size_t i = firstChunk * m_width; i < size_t(GetSize()); ++i) rest.push_back(peek(i));
    for (size_t c = firstChunk; c < m_runs.size(); ++c)
      if (isRun(m_runs[c])) m_store.giveUp(storedIn(c));
    m_runs.resize(firstChunk);
    m_patternOf.resize(firstChunk);
    // The tail has already been copied into rest; clearing it lets appendSlots start at a chunk
    // boundary.
    m_tail.clear();
    const size_t offset = firstChunk * m_width;
    // Deletes fields last to first, as RemoveAll does, before their slots are spliced out of rest.
    for (size_t i = to; i-- > from;)
      if (isField(rest[i - offset])) delete rest[i - offset];
    rest.erase(rest.begin() + std::ptrdiff_t(from - offset), rest.begin() + std::ptrdiff_t(to - offset));
    appendSlots(rest.data(), rest.size());
  }
  // Packs when abandoned space exceeds half the used space plus 4096 slots. With used 20000,
  // abandoned 15000 packs because 15000 > 14096, while abandoned 14000 does not.
  if (m_store.abandoned() > m_store.used() / 2 + 4096) packRuns();
}

void CBaseFieldArray::RemoveAll() {
  // Either the arena frees all fields at once, or each field is deleted. Afterwards the width is
  // zero, so the next append picks it again from the owner.
  if (!releaseArenaFields()) {
    // Last to first: the field pool hands freed storage out again in the order it was freed in
    // reverse, so the next table's fields come in rising address order.
    for (size_t i = m_tail.size(); i-- > 0;)
      if (isField(m_tail[i])) delete m_tail[i];
    for (size_t c = m_runs.size(); c-- > 0;) {
      if (!m_runs[c]) continue;
      for (size_t k = storedIn(c); k-- > 0;)
        if (CBaseField* field = storedAt(c, k); isField(field)) delete field;
    }
  }
  m_runs.clear();
  m_patternOf.clear();
  m_tail.clear();
  m_store.clear();
  m_width = 0;
  m_ranks.clear();
  m_patternStored.clear();
  m_patternIds.clear();
  m_offsets.clear();
  m_hasOffsets.clear();
  m_lastPattern = m_otherPattern = 0;
  m_present.clear();
  m_presentCount = 0;
  m_arena.reset();
}

bool CBaseFieldArray::releaseArenaFields() {
  if (!m_arena) return false;
  // Only when the slots hold every field of the arena still living (none was taken out to live on
  // elsewhere): counted without touching the fields.
  size_t held = 0, fields = 0;
  forEachField([&](CBaseField* f) {
    held += m_arena->Holds(f);
    ++fields;
  });
  // A live arena field missing from the slots would lose its storage to ReleaseAll, so any
  // mismatch falls back to deleting field by field.
  if (held != m_arena->LiveCount()) return false;
  if (held == fields) {
    // Only destructors run here; the memory goes back in one ReleaseAll rather than through
    // operator delete.
    forEachField([](CBaseField* f) { f->~CBaseField(); });
  } else {
    forEachField([&](CBaseField* f) {
      if (m_arena->Holds(f))
        f->~CBaseField();
      else
        delete f;
    });
  }
  m_arena->ReleaseAll();
  return true;
}

// The stored form is a 32-bit slot count, then one presence byte per slot: 1 for a field or a
// blank mark, 0 for a null.
void CBaseFieldArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << uint32_t(GetSize());
    // In pieces: a large table's presence bytes need no array of their own.
    constexpr size_t kPiece = 64 * 1024;
    std::vector<BYTE> piece;
    piece.reserve(kPiece + m_width);
    for (size_t c = 0; c < m_runs.size(); ++c) {
      CBaseField* const* run = m_runs[c];
      const size_t stored = storedIn(c);
      // Compact chunks, and runs with no null stored pointer, are present throughout, so a whole
      // chunk of ones is added without consulting the pattern.
      if (isCompact(run) || (run && std::find(run, run + stored, nullptr) == run + stored)) {
        piece.resize(piece.size() + m_width, 1);  // blank slots and fields alike
      } else {
        const int32_t* ranks = &m_ranks[size_t(m_patternOf[c]) * m_width];
        for (size_t p = 0; p < m_width; ++p) piece.push_back(ranks[p] < 0 || (run && run[ranks[p]]) ? 1 : 0);
      }
      // Flushing once the buffer passes 64 KiB keeps it near one piece plus one chunk.
      if (piece.size() >= kPiece) {
        ar.Write(piece.data(), UINT(piece.size()));
        piece.clear();
      }
    }
    for (const CBaseField* slot : m_tail) piece.push_back(slot ? 1 : 0);
    if (!piece.empty()) ar.Write(piece.data(), UINT(piece.size()));
    return;
  }
  uint32_t count = 0;
  ar >> count;
  // The count is bounded before anything is cleared or allocated.
  if (count > CBaseFieldArray::kMaxSlots) AfxThrowArchiveException(CArchiveException::badSchema);
  RemoveAll();
  // The presence bytes become a bit per slot; CBaseTable::ReadInFields then makes the slots.
  // In pieces, so that a count larger than the file never takes more memory than the file has.
  constexpr uint32_t kPiece = 1u << 16;
  BYTE bytes[kPiece];
  // Pieces of 65536 bytes are multiples of 64, so every piece but the last starts on a fresh word.
  // A count of 70000 reads 65536 bytes into words 0..1023, then 4464 bytes into words 1024..1093.
  for (uint32_t done = 0; done < count;) {
    const uint32_t piece = std::min(kPiece, count - done);
    if (ar.Read(bytes, piece) != piece) {
      // A short read drops the partial bits and leaves m_presentCount at the 0 set by RemoveAll.
      m_present.clear();
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    m_present.resize((done + piece + 63) / 64);
    packPresence(bytes, piece, &m_present[done / 64]);
    done += piece;
  }
  m_presentCount = count;
}
