#include "agendo/views/ViewStrings.h"

#include <map>

#include "agendo/data/AgendoGlobals.h"

CString LoadViewString(UINT id) {
  static const std::map<UINT, const char*> table = {
      {6509, "%a %#d"},
      {6512, "(Today)"},
      {6518, "Week"},
      {6718, "Week %1"},
      {6530, "Delete Date Book Items"},
      {6531, "Delete the selected Date Book item(s)?"},
      {6532, "Archive deleted item(s) at next synchronization"},
      {6552, "The description could not be saved: the Date Book has no room for another event."},
  };
  const auto it = table.find(id);
  return it == table.end() ? LoadDateString(id) : CString(it->second);
}
