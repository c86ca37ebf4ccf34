// The categories of one table: "Unfiled" with id 0, always present, and up to 15 more, so at most
// 16 in all. Names hold at most 15 bytes and are unique without regard to letter case. Ids run
// from 1 to 255; a new category takes the smallest free id unless the caller asks for one.
//
// A category whose status is kDeleted was deleted on the desktop and waits for a synchronisation
// to delete it on the other side too. It stays in the list, with its id and name, but does not
// count among the 16, and its name is free: a category that takes it (added or renamed) replaces
// it. A list holds at most 255 entries (the table file's count); when the marked ones fill it, the
// oldest of them makes room for a new category.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skarn::tabula {

struct Category {
  uint8_t id = 0;
  std::string name;
  uint8_t flags = 0;    // caller-defined status, kept as it is (kDeleted: see above)
  uint32_t colour = 0;  // caller-defined colour, kept as it is
  bool operator==(const Category&) const = default;
};

class CategoryList {
 public:
  static constexpr int kMaxCategories = 16;  // not marked deleted, "Unfiled" included
  static constexpr int kMaxEntries = 255;
  static constexpr uint8_t kDeleted = 4;
  static constexpr size_t kMaxNameBytes = 15;
  static constexpr int kAll = -3;  // the id callers use for "all categories"
  static constexpr int kUnfiled = 0;

  CategoryList();

  // Every entry, the ones marked deleted too.
  int count() const { return int(m_items.size()); }
  // The entries not marked deleted.
  int liveCount() const;
  bool isDeleted(int index) const { return m_items[size_t(index)].flags == kDeleted; }
  const Category& at(int index) const { return m_items[size_t(index)]; }
  const std::vector<Category>& items() const { return m_items; }

  // Index of the category, or -1.
  int indexOfId(int id) const;
  int indexOfName(std::string_view name) const;

  // Adds a category; id 0 picks the smallest free id. Answers the new id (> 0) or a negative
  // result code (kCategoriesFull, kNameTooLong, kDuplicateName, kBadArgument).
  int add(std::string_view name, int id = 0, uint8_t flags = 0, uint32_t colour = 0);
  int rename(int id, std::string_view name);
  int remove(int id);  // "Unfiled" cannot be removed
  // Marking "Unfiled" deleted is kBadArgument; taking a mark back kCategoriesFull when 16 are live.
  int setFlags(int id, uint8_t flags);
  int setColour(int id, uint32_t colour);
  // Back to "Unfiled" alone.
  void clear();
  // Replaces the whole list (used when reading a file); false when the list breaks the rules.
  bool assign(std::vector<Category> items);

  bool dirty() const { return m_dirty; }
  void setDirty(bool dirty) { m_dirty = dirty; }
  bool operator==(const CategoryList& o) const { return m_items == o.m_items; }

 private:
  int checkName(std::string_view name, int exceptId) const;
  // Drops the entry marked deleted that holds the name, if any (not exceptId).
  void freeName(std::string_view name, int exceptId);
  // Drops the oldest entry marked deleted when the list has no room for another entry.
  void makeRoom();
  std::vector<Category> m_items;
  bool m_dirty = false;
};

}  // namespace skarn::tabula
