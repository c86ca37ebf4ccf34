/*
 * View strings come from a fixed English map; any id it lacks goes on to LoadDateString, so the
 * data side's strings answer through the same call.
 */
#include "agendo/views/ViewStrings.h"

#include <map>

#include "agendo/data/AgendoGlobals.h"

CString LoadViewString(UINT id) {
  // The function-local static map is built once, on the first call. Texts with %1 are positional
  // and need FormatMessage-style formatting, while 6553 uses %s and needs printf-style; a caller
  // must use the matching one.
  static const std::map<UINT, const char*> table = {
      {6509, "%a %#d"},
      {6512, "(Today)"},
      {6518, "Week"},
      {6718, "Week %1"},
      {6530, "Delete Date Book Items"},
      {6531, "Delete the selected Date Book item(s)?"},
      {6532, "Archive deleted item(s) at next synchronization"},
      {6552, "The description could not be saved: the Date Book has no room for another event."},
      {6501, "Date"},
      {6504, "&Day"},
      {6505, "&Week"},
      {6506, "&Month"},
      {6742, "&Year"},
      {6507, "'%1' was not found."},
      {282, "No more occurrences of '%1' were found."},
      {6647, "Day"},
      {6648, "Week"},
      {6649, "Month"},
      {6650, "Year"},
      {32847, "To view the event that caused the alarm,\nselect Show Private Records from the View menu."},
      {32852, "New Event"},
      {6642,
       "You must have an event selected to perform this command.  To select an event, click on the event's "
       "description."},
      {6553,
       "There is no room for more categories. These categories of the imported events were not added, and "
       "their events are Unfiled: %s"},
      {4010,
       "No more records can be added: the Date Book has reached its record limit. Delete or archive some "
       "records first."},
  };
  const auto it = table.find(id);
  return it == table.end() ? LoadDateString(id) : CString(it->second);
}
