// The order the category controls show a manager's categories in.
#pragma once

#include <utility>
#include <vector>

#include "outside/tabula50/CDbCatMgr.h"

namespace skarn::tuvoui {

// (id, name) in name order, letter case ignored, with "Unfiled" (id 0) last.
std::vector<std::pair<int, CString>> categoriesByName(CDbCatMgr* manager);
// (id, name) in the manager's own order.
std::vector<std::pair<int, CString>> categoriesInListOrder(CDbCatMgr* manager);

}  // namespace skarn::tuvoui
