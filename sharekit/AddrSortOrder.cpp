/*
 * Sorts address records in a list view by the same keys and order as compareKeys, but reads each
 * record once and compares precomputed collation keys. Compare receives the AddrSortOrder itself
 * as its lParam. It maps each item's LPARAM to an Entry through m_slots, an open-addressing table
 * holding entry index plus one, with 0 for empty. Each Entry stores places in m_keys, where
 * SortKeys keys each distinct trimmed text once. The object must outlive the sort that uses it.
 */
#include "sharekit/AddrSortOrder.h"

#include <algorithm>
#include <unordered_map>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "platform/base/CollationKey.h"
#include "sharekit/AddrOrder.h"

namespace skarn::sharekit {

// The texts met so far, each with its place in the sort keys: names and companies repeat across
// an address book, and each distinct text is keyed once.
class AddrSortOrder::SortKeys {
 public:
  explicit SortKeys(DWORD flags) : m_flags(flags) {}
  // unordered_map never moves its elements, so m_keys may keep pointers to the stored keys as the
  // map grows; a place is an index into m_keys.
  uint32_t of(const CString& text, std::vector<const std::string*>& keys) {
    auto [it, added] = m_keys.try_emplace(std::string(text.GetString(), size_t(text.GetLength())));
    if (added) {
      it->second.key = skarn::CollationKey::of(it->first, m_flags);
      it->second.place = uint32_t(keys.size());
      keys.push_back(&it->second.key);
    }
    return it->second.place;
  }

 private:
  struct Keyed {
    std::string key;
    uint32_t place = 0;
  };
  DWORD m_flags;
  std::unordered_map<std::string, Keyed> m_keys;
};

namespace {

// The mask needs the slot count to be a power of two.
size_t slotOf(LPARAM data, size_t slots) {
  // Records are heap blocks: the low bits carry little; the multiplication spreads the rest.
  return size_t((uint64_t(data) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (slots - 1);
}

}  // namespace

AddrSortOrder::AddrSortOrder(int listBy, size_t items)
    : m_sortKeys(std::make_unique<SortKeys>(AddrOrderFlags(IsLanguageJapanese() != FALSE))) {
  static constexpr int kEnglishByName[] = {eAddrLastName, eAddrFirstName, eAddrCompany};
  static constexpr int kEnglishByCompany[] = {eAddrCompany, eAddrLastName, eAddrFirstName};
  static constexpr int kJapaneseByName[] = {61, eAddrLastName, 60, eAddrFirstName, 62, eAddrCompany};
  static constexpr int kJapaneseByCompany[] = {62, eAddrCompany, 61, eAddrLastName, 60, eAddrFirstName};
  if (IsLanguageJapanese())
    m_fields = listBy ? std::vector<int>(std::begin(kJapaneseByName), std::end(kJapaneseByName))
                      : std::vector<int>(std::begin(kJapaneseByCompany), std::end(kJapaneseByCompany));
  else
    m_fields = listBy ? std::vector<int>(std::begin(kEnglishByName), std::end(kEnglishByName))
                      : std::vector<int>(std::begin(kEnglishByCompany), std::end(kEnglishByCompany));
  m_entries.reserve(items);
  // The slot count is a power of two, at least 16 and at least twice the expected items; for 20
  // items that is 64.
  size_t slots = 16;
  while (slots < 2 * items) slots *= 2;
  m_slots.assign(slots, 0);
}

AddrSortOrder::~AddrSortOrder() = default;

AddrSortOrder::Entry AddrSortOrder::read(LPARAM data) {
  Entry e;
  e.data = data;
  // -1 keeps the default kind and no keys. A null record gets kind 1 and a record kind 2, so a
  // null sorts before every record.
  if (data == static_cast<LPARAM>(-1)) return e;
  e.kind = 1;
  auto* record = reinterpret_cast<CAddrRecord*>(data);
  if (!record) return e;
  e.kind = 2;
  for (int field : m_fields) {
    CString key;
    record->GetField(field, key);
    RemoveLeadingSpacesEx(key);
    if (!key.IsEmpty()) e.keys[e.keyCount++] = m_sortKeys->of(key, m_keys);
  }
  record->GetField(eAddrRecordID, e.id);
  return e;
}

void AddrSortOrder::grow() {
  m_slots.assign(m_slots.size() * 2, 0);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    size_t s = slotOf(m_entries[i].data, m_slots.size());
    while (m_slots[s]) s = (s + 1) & (m_slots.size() - 1);
    m_slots[s] = uint32_t(i + 1);
  }
}

size_t AddrSortOrder::indexOf(LPARAM data) {
  size_t s = slotOf(data, m_slots.size());
  // Probes until an empty slot; an item not seen yet is read and placed in that slot.
  for (; m_slots[s]; s = (s + 1) & (m_slots.size() - 1))
    if (m_entries[m_slots[s] - 1].data == data) return m_slots[s] - 1;
  m_entries.push_back(read(data));
  m_slots[s] = uint32_t(m_entries.size());
  // Keeps the table at most half full. With 16 slots, the ninth entry gives 18 > 16 and doubles
  // the table to 32.
  if (2 * m_entries.size() > m_slots.size()) grow();
  return m_entries.size() - 1;
}

int AddrSortOrder::compare(const Entry& a, const Entry& b) const {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  const size_t n = std::min(a.keyCount, b.keyCount);
  for (size_t i = 0; i < n; ++i) {
    // The same place means the same text, so collation is skipped. Different texts may still
    // collate equal, and then the loop goes on.
    if (a.keys[i] == b.keys[i]) continue;
    if (int r = m_keys[a.keys[i]]->compare(*m_keys[b.keys[i]])) return r < 0 ? -1 : 1;
  }
  // The record whose keys ran out first sorts first; equal keys go by record id.
  if (a.keyCount != b.keyCount) return a.keyCount < b.keyCount ? -1 : 1;
  if (a.id == b.id) return 0;
  return a.id > b.id ? 1 : -1;
}

int CALLBACK AddrSortOrder::Compare(LPARAM first, LPARAM second, LPARAM order) {
  if (first == second) return 0;
  auto* self = reinterpret_cast<AddrSortOrder*>(order);
  // Indices are kept, not references, because the second indexOf may grow m_entries and move its
  // elements.
  const size_t a = self->indexOf(first), b = self->indexOf(second);
  return self->compare(self->m_entries[a], self->m_entries[b]);
}

}  // namespace skarn::sharekit
