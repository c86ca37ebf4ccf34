/*
 * Walks a table's RecordStore, either in store order or in a sorted snapshot of record ids. Each
 * sort builds a permutation of row indices, stable-sorts it and stores the resulting ids in
 * m_order. nextPosition maps each id back to its current store index and skips ids that are no
 * longer present. The Find and GetAt methods bind a CDbRecord to the index they get by calling
 * attach. The to-do subclass sorts by key pairs of priority and due date, read once per row.
 */
#include "outside/tabula50/CDbIterator.h"

#include <algorithm>
#include <limits>
#include <numeric>

using namespace skarn::tabula;

namespace {

// Only ASCII A–Z are folded, and bytes compare unsigned. When the folded texts tie, the shorter
// one comes first. At equal length, a case-sensitive compare breaks the tie. Example: a="abc" and
// b="ABC" fold equal, and 'a' (97) > 'A' (65), so the result is 1.
int compareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0;
}

}  // namespace

CDbIterator::CDbIterator(CDbTable* table) : m_table(table) {}

CDbIterator::~CDbIterator() = default;

// Ids are stored rather than indices, so the order survives later removals. An empty store gives
// -2, but m_sorted is still set, so the walk is just empty.
int CDbIterator::sortBy(const Less& less) {
  const RecordStore& s = m_table->store();
  std::vector<size_t> order(s.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(s.row(a), s.row(b)); });
  m_order.clear();
  m_order.reserve(order.size());
  for (size_t i : order) m_order.push_back(s.row(i).id);
  m_sorted = true;
  m_cursor = 0;
  return s.size() == 0 ? -2 : 0;
}

int CDbIterator::sortByKey(const Key& key) {
  // Each row's key is read once; the sort then compares the keys alone.
  const RecordStore& s = m_table->store();
  std::vector<std::pair<std::pair<int64_t, int64_t>, size_t>> keyed;
  keyed.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) keyed.emplace_back(key(s.row(i)), i);
  // The pairs compare lexicographically: by the first element, then by the second.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m_order.clear();
  m_order.reserve(keyed.size());
  for (const auto& k : keyed) m_order.push_back(s.row(k.second).id);
  m_sorted = true;
  m_cursor = 0;
  return s.size() == 0 ? -2 : 0;
}

int CDbIterator::SortByField(int field, BOOL descending) {
  if (!m_table) return kBadArgument;
  const RecordStore& store = m_table->store();
  const Schema& schema = store.schema();
  FieldType type = schema.type(field);
  if (type == FieldType::None) return kBadField;
  // Each record's key is read once; the sort then compares keys.
  const size_t n = store.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  // For descending, the arguments are swapped rather than the result negated, so ties still keep
  // table order.
  auto sortByKeys = [&](const auto& keys, auto less) {
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return descending ? less(keys[b], keys[a]) : less(keys[a], keys[b]);
    });
  };
  if (type == FieldType::String) {
    std::vector<std::string_view> keys(n);
    // An absent text sorts as empty.
    for (size_t i = 0; i < n; ++i) keys[i] = RowCodec::getBytes(schema, store.row(i), field).value_or("");
    sortByKeys(keys, [](std::string_view a, std::string_view b) { return compareNoCase(a, b) < 0; });
  } else {
    std::vector<int64_t> keys(n);
    for (size_t i = 0; i < n; ++i) {
      const Row& r = store.row(i);
      if (field == kStatusField) {
        // The archived bit is shifted to bit 3. Example: status 2 unarchived gives key 2, and
        // status 0 archived gives key 8.
        keys[i] = r.status | int64_t(r.archived) << 3;
      } else if (type == FieldType::Categories) {
        auto ids = RowCodec::getCategories(schema, r, field);
        // A record sorts by its first category id; a record with no ids (unfiled) gets key 0.
        keys[i] = ids.empty() ? 0 : ids.front();
      } else {
        // An absent number takes the smallest int64, which puts it first ascending and last
        // descending.
        keys[i] = RowCodec::getNumber(schema, r, field).value_or(std::numeric_limits<int64_t>::min());
      }
    }
    sortByKeys(keys, std::less<int64_t>());
  }
  m_order.clear();
  m_order.reserve(n);
  for (size_t i : order) m_order.push_back(store.row(i).id);
  m_sorted = true;
  m_cursor = 0;
  return n == 0 ? -2 : 0;
}

void CDbIterator::UnSort() {
  m_sorted = false;
  m_order.clear();
  m_cursor = 0;
}

// When unsorted, the cursor is the store index itself. When sorted, ids whose record is gone since
// the sort are skipped, so no stale index is returned.
long CDbIterator::nextPosition() {
  if (!m_table) return -1;
  const RecordStore& s = m_table->store();
  if (!m_sorted) return m_cursor < s.size() ? long(m_cursor++) : -1;
  while (m_cursor < m_order.size()) {
    long index = s.indexOfId(m_order[m_cursor++]);
    if (index >= 0) return index;
  }
  return -1;
}

int CDbIterator::FindFirst(CDbRecord* record, int flag) {
  restart();
  return FindNext(record, flag);
}

// The flag is ignored.
int CDbIterator::FindNext(CDbRecord* record, int) {
  if (!record || record->GetTable() != m_table) return kBadArgument;
  long index = nextPosition();
  if (index < 0) return TABULA_NO_MORE;
  record->attach(size_t(index));
  return 0;
}

// The offset is used as a store position directly, whatever the sort order, and the walk cursor
// does not move.
int CDbIterator::GetAt(CDbRecord* record, long offset) {
  if (!record || record->GetTable() != m_table) return kBadArgument;
  if (offset < 0 || offset >= GetCount()) return TABULA_NO_MORE;
  record->attach(size_t(offset));
  return 0;
}

int CDbIterator::FindByRecordID(DWORD id, CDbRecord* record) {
  if (!record || record->GetTable() != m_table) return kBadArgument;
  long index = m_table->store().indexOfId(id);
  if (index < 0) return TABULA_NO_MORE;
  record->attach(size_t(index));
  return 0;
}

namespace {

// Absent values are replaced by TABULA_NO_DATE and by 5, so that every row has a key.
int64_t dueOf(const Schema& s, const Row& r) {
  return RowCodec::getNumber(s, r, eTodoDueDate).value_or(TABULA_NO_DATE);
}
int64_t priorityOf(const Schema& s, const Row& r) {
  return RowCodec::getNumber(s, r, eTodoPriority).value_or(5);
}

}  // namespace

// The priority is the first key and the due date breaks ties; the stable sort keeps table order
// for equal pairs.
int CTodoIterator::SortByPriorityDueDate() {
  const Schema& s = GetTable()->store().schema();
  return sortByKey([&s](const Row& r) { return std::pair(priorityOf(s, r), dueOf(s, r)); });
}

int CTodoIterator::SortByDueDatePriority() {
  const Schema& s = GetTable()->store().schema();
  return sortByKey([&s](const Row& r) { return std::pair(dueOf(s, r), priorityOf(s, r)); });
}
