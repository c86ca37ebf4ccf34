/*
 * Lists a category manager's categories as (id, name) pairs, either in the manager's walk order or
 * sorted by name; a null manager gives an empty list.
 */
#include "outside/tuvoui/CategoryOrder.h"

#include <algorithm>

namespace skarn::tuvoui {

std::vector<std::pair<int, CString>> categoriesInListOrder(CDbCatMgr* manager) {
  std::vector<std::pair<int, CString>> out;
  if (!manager) return out;
  for (CDbCategory* c = manager->GetFirst(); c; c = manager->GetNext())
    out.emplace_back(c->GetID(), c->GetName());
  return out;
}

std::vector<std::pair<int, CString>> categoriesByName(CDbCatMgr* manager) {
  auto out = categoriesInListOrder(manager);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    // An id of 0 sorts after every other id. The rest sort by name, ignoring case, and the stable
    // sort keeps manager order for equal names.
    if ((a.first == 0) != (b.first == 0)) return b.first == 0;
    return a.second.CompareNoCase(b.second) < 0;
  });
  return out;
}

}  // namespace skarn::tuvoui
