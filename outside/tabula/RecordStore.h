// One table in memory: its schema, its records in table order, its categories and a few named
// table values (labels, format flags) that the table faces keep for themselves. Not thread-safe:
// one thread owns a table at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/tabula/CategoryList.h"
#include "outside/tabula/Row.h"
#include "outside/tabula/Schema.h"
#include "outside/tabula/TextBlocks.h"
#include "platform/base/HugePageAllocator.h"

namespace skarn::tabula {

// A large table's rows are one block that is filled at once on every read of the file.
using RowVector = std::vector<Row, HugePageAllocator<Row>>;

class RecordStore {
 public:
  static constexpr size_t kDefaultMaxRecords = 1u << 24;

  explicit RecordStore(Schema schema = {}) : m_schema(std::move(schema)), m_generation(nextGeneration()) {}

  const Schema& schema() const { return m_schema; }
  void setSchema(Schema schema) { m_schema = std::move(schema); }

  size_t size() const { return m_rows.size(); }
  Row& row(size_t index) { return m_rows[index]; }
  const Row& row(size_t index) const { return m_rows[index]; }
  // Direct access for bulk readers; changing ids through it needs invalidateIds().
  RowVector& rows() { return m_rows; }
  void invalidateIds() { m_idsValid = false; }
  const RowVector& rows() const { return m_rows; }
  // Index of the record with that id, or -1 (a lookup table, rebuilt after removals).
  long indexOfId(uint32_t id) const;
  // Gives the record at index a new id (ids stay unique: kBadArgument when another has it).
  int setRowId(size_t index, uint32_t id);

  // A block for the field strings of rows read in bulk into rows() (RowData::inBlock): it lives
  // as long as the store's rows.
  char* addTextBlock(size_t bytes) { return m_texts.add(bytes); }
  const TextBlocks& texts() const { return m_texts; }

  // Appends a record (its field string copied into a block of its own if it lay in a table's
  // block); id 0 gives it a new id. Answers the new index, kTableFull, or kBadArgument
  // for an id the table has already.
  long append(Row row);
  // Removes the records marked deleted.
  void purgeDeleted();
  // Removes every record (the categories and table values stay).
  void clearRows();

  uint32_t nextId() const { return m_nextId; }
  void setNextId(uint32_t id) { m_nextId = id; }
  size_t maxRecords() const { return m_maxRecords; }
  void setMaxRecords(size_t n) { m_maxRecords = n; }

  CategoryList& categories() { return m_categories; }
  const CategoryList& categories() const { return m_categories; }

  // Named table values, saved with the table.
  std::map<std::string, std::string>& values() { return m_values; }
  const std::map<std::string, std::string>& values() const { return m_values; }
  std::string value(const std::string& key) const;
  void setValue(const std::string& key, std::string v);

  bool dirty() const { return m_dirty || m_categories.dirty(); }
  void setDirty(bool dirty);
  void markDirty() {
    m_dirty = true;
    m_generation = nextGeneration();
  }
  // Changes with every change made through this class (and every markDirty) and differs between
  // stores (one counter for the process), so a reader can tell cheaply whether what it worked out
  // from the table may be stale, even after the table was replaced by a file read.
  uint64_t generation() const { return m_generation; }

 private:
  Schema m_schema;
  RowVector m_rows;
  TextBlocks m_texts;
  CategoryList m_categories;
  std::map<std::string, std::string> m_values;
  uint32_t m_nextId = 1;
  size_t m_maxRecords = kDefaultMaxRecords;
  bool m_dirty = false;
  static uint64_t nextGeneration();
  uint64_t m_generation;
  mutable std::unordered_map<uint32_t, size_t> m_ids;
  mutable bool m_idsValid = false;
};

}  // namespace skarn::tabula
