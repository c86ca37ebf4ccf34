/*
 * Keeps one table's rows, an id-to-index map built on demand, the next id to hand out, the named
 * values, and a generation number. Changes made through these methods call markDirty, which also
 * draws a new generation from a single counter shared by all stores. Removals drop the id map, so
 * indexOfId rebuilds it on its next call.
 */
#include "outside/tabula/RecordStore.h"

#include <algorithm>
#include <atomic>

#include "outside/tabula/Result.h"

namespace skarn::tabula {

uint64_t RecordStore::nextGeneration() {
  // Atomic, so stores on different threads still draw distinct generations.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

long RecordStore::indexOfId(uint32_t id) const {
  if (!m_idsValid) {
    m_ids.clear();
    m_ids.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) m_ids.emplace(m_rows[i].id, i);
    m_idsValid = true;
  }
  auto it = m_ids.find(id);
  return it == m_ids.end() ? -1 : long(it->second);
}

int RecordStore::setRowId(size_t index, uint32_t id) {
  if (index >= m_rows.size()) return kNotFound;
  if (m_rows[index].id == id) return kOk;
  // Id 0 means "give a new id" to append, so it cannot be set here.
  if (id == 0 || indexOfId(id) >= 0) return kBadArgument;
  // indexOfId above has just built the map, so it can be patched in place rather than dropped.
  m_ids.erase(m_rows[index].id);
  m_rows[index].id = id;
  m_ids.emplace(id, index);
  if (id >= m_nextId) m_nextId = id + 1;
  markDirty();
  return kOk;
}

long RecordStore::append(Row row) {
  if (m_rows.size() >= m_maxRecords) return kTableFull;
  if (row.id != 0 && indexOfId(row.id) >= 0) return kBadArgument;  // ids stay unique
  if (row.id == 0) {
    // Ids only grow: m_nextId stays above every id the table has held.
    if (m_nextId == 0) m_nextId = 1;
    row.id = m_nextId++;
  } else if (row.id >= m_nextId) {
    m_nextId = row.id + 1;
  }
  // A map not yet built is left alone; indexOfId will build it with this row included.
  if (m_idsValid) m_ids.emplace(row.id, m_rows.size());
  row.data.makeOwn();
  m_rows.push_back(std::move(row));
  markDirty();
  return long(m_rows.size() - 1);
}

void RecordStore::purgeDeleted() {
  auto gone =
      std::remove_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.status & kStatusDeleted; });
  if (gone != m_rows.end()) {
    m_rows.erase(gone, m_rows.end());
    m_idsValid = false;
    markDirty();
  }
}

void RecordStore::clearRows() {
  if (!m_rows.empty()) markDirty();
  // A new generation is drawn even when the table was already empty, so work cached against the
  // old rows is seen as stale.
  m_generation = nextGeneration();
  m_rows.clear();
  m_texts.clear();
  m_idsValid = false;
}

std::string RecordStore::value(const std::string& key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? std::string() : it->second;
}

void RecordStore::setValue(const std::string& key, std::string v) {
  auto& slot = m_values[key];
  if (slot != v) {
    slot = std::move(v);
    markDirty();
  }
}

void RecordStore::setDirty(bool dirty) {
  m_dirty = dirty;
  // A clean store means its categories are clean too. Setting dirty leaves them as they are, since
  // dirty() combines both flags.
  if (!dirty) m_categories.setDirty(false);
}

}  // namespace skarn::tabula
