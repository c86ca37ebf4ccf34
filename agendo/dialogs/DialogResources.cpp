#include "agendo/dialogs/DialogResources.h"

#include <map>

CString LoadDialogString(UINT id) {
  static const std::map<UINT, const char*> table = {
      {6516, "Day"},
      {6517, "Days"},
      {6522, "Please enter a number between %d and %d."},
      {6645, "None"},
  };
  const auto it = table.find(id);
  return it == table.end() ? CString() : CString(it->second);
}
