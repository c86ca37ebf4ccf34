#include "outside/tabula22/CBaseFieldArray.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "outside/tabula22/CBaseField.h"
#include "outside/tabula22/CBaseTable.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/CException.h"

namespace skarn::tabula22 {

CBaseField** SlotRuns::take(size_t count) {
  m_used += count;
  if (count > m_left) {
    if (count > kPage / 4) {  // a long run gets a page of its own; the current page goes on
      m_pages.push_back(std::make_unique_for_overwrite<CBaseField*[]>(count));
      return m_pages.back().get();
    }
    m_pages.push_back(std::make_unique_for_overwrite<CBaseField*[]>(kPage));
    m_cursor = m_pages.back().get();
    m_left = kPage;
  }
  CBaseField** run = m_cursor;
  m_cursor += count;
  m_left -= count;
  return run;
}

void SlotRuns::clear() {
  m_pages.clear();
  m_cursor = nullptr;
  m_left = m_used = m_abandoned = 0;
}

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

}  // namespace

const char CBaseFieldArray::s_blankAnchor = 0;

bool CBaseFieldArray::isField(const CBaseField* slot) {
  return slot && slot != blankMark();
}

void CBaseFieldArray::chooseWidth(size_t width) {
  m_width = width ? width : kDefaultWidth;
  m_maskWords = (m_width + 63) / 64;
}

size_t CBaseFieldArray::storedIn(size_t chunk) const {
  size_t blanks = 0;
  for (size_t w = 0; w < m_maskWords; ++w) blanks += size_t(std::popcount(m_blank[chunk * m_maskWords + w]));
  return m_width - blanks;
}

CBaseField** CBaseFieldArray::holdAll(size_t chunk) const {
  uint64_t* blank = &m_blank[chunk * m_maskWords];
  CBaseField** run = m_runs[chunk];
  bool whole = run != nullptr;
  for (size_t w = 0; w < m_maskWords && whole; ++w) whole = blank[w] == 0;
  if (whole) return run;
  const size_t stored = storedIn(chunk);
  CBaseField** all = m_store.take(m_width);
  CBaseField* const* from = run;
  for (size_t p = 0; p < m_width; ++p) {
    if (blank[p >> 6] >> (p & 63) & 1)
      all[p] = blankMark();
    else
      all[p] = from ? *from++ : nullptr;
  }
  if (run) m_store.giveUp(stored);
  std::fill(blank, blank + m_maskWords, uint64_t(0));
  m_runs[chunk] = all;
  return all;
}

void CBaseFieldArray::appendChunk(const uint64_t* blank, CBaseField* const* stored, size_t storedCount) {
  CBaseField** run = nullptr;
  if (std::any_of(stored, stored + storedCount, [](const CBaseField* f) { return f != nullptr; })) {
    run = m_store.take(storedCount);
    std::copy(stored, stored + storedCount, run);
  }
  m_blank.insert(m_blank.end(), blank, blank + m_maskWords);
  m_runs.push_back(run);
}

void CBaseFieldArray::appendSlots(const CBaseField* const* slots, size_t count) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  std::vector<uint64_t> blank(m_maskWords);
  std::vector<CBaseField*> stored;
  size_t i = 0;
  // Fill the slots kept one by one up to a whole chunk first.
  while (i < count && !m_tail.empty()) Add(const_cast<CBaseField*>(slots[i++]));
  for (; i + m_width <= count; i += m_width) {
    std::fill(blank.begin(), blank.end(), uint64_t(0));
    stored.clear();
    for (size_t p = 0; p < m_width; ++p) {
      CBaseField* slot = const_cast<CBaseField*>(slots[i + p]);
      if (slot == blankMark())
        blank[p >> 6] |= uint64_t(1) << (p & 63);
      else
        stored.push_back(slot);
    }
    appendChunk(blank.data(), stored.data(), stored.size());
  }
  for (; i < count; ++i) Add(const_cast<CBaseField*>(slots[i]));
}

void CBaseFieldArray::appendNullSlots(size_t count) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  while (count && !m_tail.empty()) {
    Add(nullptr);
    --count;
  }
  const size_t chunks = count / m_width;
  m_runs.insert(m_runs.end(), chunks, nullptr);
  m_blank.insert(m_blank.end(), chunks * m_maskWords, uint64_t(0));
  m_tail.insert(m_tail.end(), count - chunks * m_width, nullptr);
}

void CBaseFieldArray::packRuns() {
  skarn::tabula22::SlotRuns packed;
  for (size_t c = 0; c < m_runs.size(); ++c) {
    if (!m_runs[c]) continue;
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
  m_blank.insert(m_blank.end(), m_maskWords, uint64_t(0));
  CBaseField** run = m_store.take(m_width);
  std::copy(m_tail.begin(), m_tail.end(), run);
  m_runs.push_back(run);
  m_tail.clear();
}

void CBaseFieldArray::Reserve(int size) {
  if (!m_width) chooseWidth(m_owner ? size_t(m_owner->GetFieldCount()) : 0);
  const size_t chunks = size_t(std::max(size, 0)) / m_width;
  m_runs.reserve(chunks);
  m_blank.reserve(chunks * m_maskWords);
}

CBaseField*& CBaseFieldArray::ElementAt(int index) {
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

void CBaseFieldArray::SetSize(int size) {
  if (size < GetSize()) RemoveAt(size, GetSize() - size);
  if (size > GetSize()) appendNullSlots(size_t(size - GetSize()));
}

void CBaseFieldArray::RemoveAt(int index, int count) {
  if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
  if (count == 0) return;
  const size_t whole = m_runs.size() * m_width;
  const auto from = size_t(index), to = size_t(index) + size_t(count);
  if (from % m_width == 0 && to % m_width == 0 && to <= whole) {
    // Whole chunks: their runs are given up.
    const size_t first = from / m_width, last = to / m_width;
    for (size_t c = last; c-- > first;) {
      const size_t stored = storedIn(c);
      if (CBaseField** run = m_runs[c]) {
        for (size_t k = stored; k-- > 0;)
          if (isField(run[k])) delete run[k];
        m_store.giveUp(stored);
      }
    }
    m_runs.erase(m_runs.begin() + std::ptrdiff_t(first), m_runs.begin() + std::ptrdiff_t(last));
    m_blank.erase(m_blank.begin() + std::ptrdiff_t(first * m_maskWords),
                  m_blank.begin() + std::ptrdiff_t(last * m_maskWords));
  } else {
    // Anything else: the slots from the chunk of index on are taken out and put back without the
    // removed ones.
    const size_t firstChunk = std::min(from / m_width, m_runs.size());
    std::vector<CBaseField*> rest;
    rest.reserve(size_t(GetSize()) - firstChunk * m_width);
    for (size_t i = firstChunk * m_width; i < size_t(GetSize()); ++i) rest.push_back(peek(i));
    for (size_t c = firstChunk; c < m_runs.size(); ++c)
      if (m_runs[c]) m_store.giveUp(storedIn(c));
    m_runs.resize(firstChunk);
    m_blank.resize(firstChunk * m_maskWords);
    m_tail.clear();
    const size_t offset = firstChunk * m_width;
    for (size_t i = to; i-- > from;)
      if (isField(rest[i - offset])) delete rest[i - offset];
    rest.erase(rest.begin() + std::ptrdiff_t(from - offset), rest.begin() + std::ptrdiff_t(to - offset));
    appendSlots(rest.data(), rest.size());
  }
  if (m_store.abandoned() > m_store.used() / 2 + 4096) packRuns();
}

void CBaseFieldArray::RemoveAll() {
  // Last to first: the field pool hands freed storage out again in the order it was freed in
  // reverse, so the next table's fields come in rising address order.
  for (size_t i = m_tail.size(); i-- > 0;)
    if (isField(m_tail[i])) delete m_tail[i];
  for (size_t c = m_runs.size(); c-- > 0;) {
    CBaseField** run = m_runs[c];
    if (!run) continue;
    for (size_t k = storedIn(c); k-- > 0;)
      if (isField(run[k])) delete run[k];
  }
  m_runs.clear();
  m_blank.clear();
  m_tail.clear();
  m_store.clear();
  m_width = m_maskWords = 0;
  m_present.clear();
  m_presentCount = 0;
  m_arena.reset();
}

void CBaseFieldArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << uint32_t(GetSize());
    // In pieces: a large table's presence bytes need no array of their own.
    BYTE piece[4096];
    size_t used = 0;
    forEachSlot([&](const CBaseField* slot) {
      piece[used++] = slot ? 1 : 0;
      if (used == sizeof piece) {
        ar.Write(piece, UINT(used));
        used = 0;
      }
    });
    if (used) ar.Write(piece, UINT(used));
    return;
  }
  uint32_t count = 0;
  ar >> count;
  if (count > CBaseFieldArray::kMaxSlots) AfxThrowArchiveException(CArchiveException::badSchema);
  RemoveAll();
  // The presence bytes become a bit per slot; CBaseTable::ReadInFields then makes the slots.
  // In pieces, so that a count larger than the file never takes more memory than the file has.
  constexpr uint32_t kPiece = 1u << 16;
  BYTE bytes[kPiece];
  for (uint32_t done = 0; done < count;) {
    const uint32_t piece = std::min(kPiece, count - done);
    if (ar.Read(bytes, piece) != piece) {
      m_present.clear();
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    m_present.resize((done + piece + 63) / 64);
    for (uint32_t k = 0; k < piece; ++k) {
      const uint32_t i = done + k;
      if ((i & 63) == 0) m_present[i >> 6] = 0;
      m_present[i >> 6] |= uint64_t(bytes[k] != 0) << (i & 63);
    }
    done += piece;
  }
  m_presentCount = count;
}
