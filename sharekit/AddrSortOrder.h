// The order of the address views' items for a list-by mode in the UI language (as
// AddrCompareFunc), for sorting a whole view: each record's keys are read and turned into
// collation sort keys once, the first time the sort compares it, and found again by the item's
// data. Usage: AddrSortOrder order(listBy, itemCount); view.SortItems(AddrSortOrder::Compare,
// reinterpret_cast<DWORD_PTR>(&order)).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/CAddrTable.h"
#include "platform/mfc/MFC.h"

namespace skarn::sharekit {

class AddrSortOrder {
 public:
  // `items`: about how many items the sort will meet (room is made for them at once).
  AddrSortOrder(int listBy, size_t items);
  ~AddrSortOrder();
  AddrSortOrder(const AddrSortOrder&) = delete;
  AddrSortOrder& operator=(const AddrSortOrder&) = delete;

  // The list-view comparison of two items' data (records; 0 or -1 for an item without one, which
  // sorts first); lParamSort is the AddrSortOrder.
  static int CALLBACK Compare(LPARAM first, LPARAM second, LPARAM order);

 private:
  // An item's keys as the order reads them (blank-only keys dropped) and its record's id.
  struct Entry {
    LPARAM data = 0;
    std::array<uint32_t, 6> keys{};  // places in m_keys
    uint8_t keyCount = 0;
    uint8_t kind = 0;  // 0: data -1, 1: data 0, 2: a record
    LONG id = 0;
  };
  class SortKeys;

  size_t indexOf(LPARAM data);
  Entry read(LPARAM data);
  void grow();
  int compare(const Entry& a, const Entry& b) const;

  std::vector<int> m_fields;
  std::unique_ptr<SortKeys> m_sortKeys;
  std::vector<const std::string*> m_keys;  // the distinct texts' sort keys
  std::vector<Entry> m_entries;
  std::vector<uint32_t> m_slots;  // open addressing by the item's data: index into m_entries + 1
};

}  // namespace skarn::sharekit
