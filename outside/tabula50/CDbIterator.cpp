#include "outside/tabula50/CDbIterator.h"

#include <algorithm>
#include <limits>
#include <numeric>

using namespace skarn::tabula;

namespace {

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

int CDbIterator::SortByField(int field, BOOL descending) {
  if (!m_table) return kBadArgument;
  const Schema& schema = m_table->store().schema();
  FieldType type = schema.type(field);
  if (type == FieldType::None) return kBadField;
  Less less;
  if (field == kStatusField) {
    less = [](const Row& a, const Row& b) {
      return (a.status | a.archived << 3) < (b.status | b.archived << 3);
    };
  } else if (type == FieldType::String) {
    less = [&schema, field](const Row& a, const Row& b) {
      return compareNoCase(RowCodec::getBytes(schema, a, field).value_or(""),
                           RowCodec::getBytes(schema, b, field).value_or("")) < 0;
    };
  } else if (type == FieldType::Categories) {
    less = [&schema, field](const Row& a, const Row& b) {
      auto x = RowCodec::getCategories(schema, a, field), y = RowCodec::getCategories(schema, b, field);
      return (x.empty() ? 0 : x.front()) < (y.empty() ? 0 : y.front());
    };
  } else {
    less = [&schema, field](const Row& a, const Row& b) {
      constexpr int64_t kAbsent = std::numeric_limits<int64_t>::min();
      return RowCodec::getNumber(schema, a, field).value_or(kAbsent) <
             RowCodec::getNumber(schema, b, field).value_or(kAbsent);
    };
  }
  if (descending) return sortBy([less](const Row& a, const Row& b) { return less(b, a); });
  return sortBy(less);
}

void CDbIterator::UnSort() {
  m_sorted = false;
  m_order.clear();
  m_cursor = 0;
}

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

int CDbIterator::FindNext(CDbRecord* record, int) {
  if (!record || record->GetTable() != m_table) return kBadArgument;
  long index = nextPosition();
  if (index < 0) return TABULA_NO_MORE;
  record->attach(size_t(index));
  return 0;
}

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

int64_t dueOf(const Schema& s, const Row& r) {
  return RowCodec::getNumber(s, r, eTodoDueDate).value_or(TABULA_NO_DATE);
}
int64_t priorityOf(const Schema& s, const Row& r) {
  return RowCodec::getNumber(s, r, eTodoPriority).value_or(5);
}

}  // namespace

int CTodoIterator::SortByPriorityDueDate() {
  const Schema& s = GetTable()->store().schema();
  return sortBy([&s](const Row& a, const Row& b) {
    return std::pair(priorityOf(s, a), dueOf(s, a)) < std::pair(priorityOf(s, b), dueOf(s, b));
  });
}

int CTodoIterator::SortByDueDatePriority() {
  const Schema& s = GetTable()->store().schema();
  return sortBy([&s](const Row& a, const Row& b) {
    return std::pair(dueOf(s, a), priorityOf(s, a)) < std::pair(dueOf(s, b), priorityOf(s, b));
  });
}
