/*
 * Holds a table's categories in a vector that clear() starts with "Unfiled" at id 0. Entries whose
 * flags equal kDeleted stay in the vector, but they are left out of the live count and give up
 * their name. add and rename check a name against live entries only; freeName then erases a
 * deleted entry holding that name. add also calls makeRoom, which drops the oldest deleted entry
 * when all 255 slots are taken. Every change sets the dirty flag, while assign, used for file
 * reads, clears it.
 */
#include "outside/tabula/CategoryList.h"

#include <algorithm>

#include "outside/tabula/Result.h"

namespace skarn::tabula {

namespace {

// Only ASCII letters are folded, so "Work" and "WORK" clash, but bytes above 127 must match
// exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The flags must equal kDeleted exactly: a value with other bits set as well counts as live.
bool markedDeleted(const Category& c) {
  return c.flags == CategoryList::kDeleted;
}

int liveIn(const std::vector<Category>& items) {
  return int(std::count_if(items.begin(), items.end(), [](const Category& c) { return !markedDeleted(c); }));
}

}  // namespace

CategoryList::CategoryList() {
  clear();
}

void CategoryList::clear() {
  m_items.assign(1, Category{kUnfiled, "Unfiled", 0, 0});
  m_dirty = true;
}

int CategoryList::indexOfId(int id) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].id == id) return int(i);
  return -1;
}

int CategoryList::indexOfName(std::string_view name) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (equalNoCase(m_items[i].name, name)) return int(i);
  return -1;
}

int CategoryList::liveCount() const {
  return liveIn(m_items);
}

int CategoryList::checkName(std::string_view name, int exceptId) const {
  if (name.empty()) return kBadArgument;
  if (name.size() > kMaxNameBytes) return kNameTooLong;
  int other = indexOfName(name);
  // A deleted entry holding the name is no clash, because freeName drops it afterwards.
  if (other >= 0 && m_items[size_t(other)].id != exceptId && !isDeleted(other)) return kDuplicateName;
  return kOk;
}

void CategoryList::freeName(std::string_view name, int exceptId) {
  int other = indexOfName(name);
  if (other >= 0 && m_items[size_t(other)].id != exceptId && isDeleted(other))
    m_items.erase(m_items.begin() + other);
}

void CategoryList::makeRoom() {
  if (count() < kMaxEntries) return;
  auto marked = std::find_if(m_items.begin(), m_items.end(), markedDeleted);
  if (marked != m_items.end()) m_items.erase(marked);
}

int CategoryList::add(std::string_view name, int id, uint8_t flags, uint32_t colour) {
  // An entry added already marked deleted skips the 16-live limit, since it will not count among
  // them.
  if (flags != kDeleted && liveCount() >= kMaxCategories) return kCategoriesFull;
  if (int rc = checkName(name, -1); rc != kOk) return rc;
  if (id < 0 || id > 255) return kBadArgument;
  if (id != 0) {
    int taken = indexOfId(id);
    // An id in use is accepted only when its holder is deleted and has the same name. freeName
    // below then erases that holder, which frees the id.
    if (taken >= 0 && !(isDeleted(taken) && equalNoCase(m_items[size_t(taken)].name, name)))
      return kBadArgument;
  }
  freeName(name, -1);
  // makeRoom runs after freeName, which may already have made room. The check that follows catches
  // a full list with no deleted entry to drop.
  makeRoom();
  if (count() >= kMaxEntries) return kCategoriesFull;
  // Takes the smallest id not held, counting the ids of deleted entries: with ids 0, 1 and 3 held,
  // the new category gets 2.
  if (id == 0)
    for (id = 1; indexOfId(id) >= 0; ++id) {
    }
  m_items.push_back(Category{uint8_t(id), std::string(name), flags, colour});
  m_dirty = true;
  return id;
}

int CategoryList::rename(int id, std::string_view name) {
  int i = indexOfId(id);
  if (i < 0) return kNotFound;
  if (int rc = checkName(name, id); rc != kOk) return rc;
  freeName(name, id);
  // The index is looked up again because freeName may have erased an entry before it.
  i = indexOfId(id);
  m_items[size_t(i)].name = name;
  m_dirty = true;
  return kOk;
}

int CategoryList::remove(int id) {
  int i = indexOfId(id);
  if (i < 0) return kNotFound;
  if (id == kUnfiled) return kBadArgument;
  m_items.erase(m_items.begin() + i);
  m_dirty = true;
  return kOk;
}

int CategoryList::setFlags(int id, uint8_t flags) {
  int i = indexOfId(id);
  if (i < 0) return kNotFound;
  if (flags == kDeleted && id == kUnfiled) return kBadArgument;
  // Taking a deleted mark back makes the entry live again, so it needs a free place among the 16.
  if (isDeleted(i) && flags != kDeleted && liveCount() >= kMaxCategories) return kCategoriesFull;
  m_items[size_t(i)].flags = flags;
  m_dirty = true;
  return kOk;
}

int CategoryList::setColour(int id, uint32_t colour) {
  int i = indexOfId(id);
  if (i < 0) return kNotFound;
  m_items[size_t(i)].colour = colour;
  m_dirty = true;
  return kOk;
}

bool CategoryList::assign(std::vector<Category> items) {
  // The list must start with a live "Unfiled", hold at most 255 entries and 16 live ones, and have
  // names of 1 to 15 bytes. No id or name (ignoring case) may appear twice.
  if (items.empty() || items.size() > size_t(kMaxEntries) || items[0].id != kUnfiled) return false;
  if (items[0].flags == kDeleted) return false;
  if (liveIn(items) > kMaxCategories) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name.empty() || items[i].name.size() > kMaxNameBytes) return false;
    for (size_t j = 0; j < i; ++j)
      if (items[j].id == items[i].id || equalNoCase(items[j].name, items[i].name)) return false;
  }
  m_items = std::move(items);
  // A list just read matches its file, so it starts out clean.
  m_dirty = false;
  return true;
}

}  // namespace skarn::tabula
