/*
 * Turns zone names into string ids by their index in kDateZones plus IDS_FIRST_ZONE, and turns ids
 * back into names. Display strings come from the module's resources, or else from the table.
 */
#include "agendo/module/DateTimeZones.h"

#include <cstring>

#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/DateZoneTable.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

int indexOfZone(const CString& zoneName) {
  for (int i = 0; i < kDateZoneCount; ++i)
    if (zoneName == kDateZones[static_cast<size_t>(i)].zoneName) return i;
  return -1;
}

}  // namespace

int GetTimeZoneStringId(const CString& zoneName) {
  int index = indexOfZone(zoneName);
  if (index < 0) {
    CString system = tzuGetSystemTimezone();
    // An unknown name falls back to the system zone. When that is empty or unknown too, index
    // stays -1 and the id returned is IDS_FIRST_ZONE, the first entry's.
    index = system.IsEmpty() ? -1 : indexOfZone(system);
  }
  return static_cast<int>(IDS_FIRST_ZONE) + (index < 0 ? 0 : index);
}

CString GetTimeZoneName(int id) {
  int index = id - static_cast<int>(IDS_FIRST_ZONE);
  if (index < 0 || index >= kDateZoneCount) return CString();
  return kDateZones[static_cast<size_t>(index)].zoneName;
}

CString GetTimeZoneDisplayName(int id) {
  const int index = id - static_cast<int>(IDS_FIRST_ZONE);
  if (index < 0 || index >= kDateZoneCount) return CString();
  CString display = LoadModuleString(static_cast<UINT>(id));
  return display.IsEmpty() ? CString(kDateZones[static_cast<size_t>(index)].displayName) : display;
}

CString GetTimeZoneByDisplayName(const CString& text) {
  for (int i = 0; i < kDateZoneCount; ++i) {
    const CString display = GetTimeZoneDisplayName(static_cast<int>(IDS_FIRST_ZONE) + i);
    // Only the display string's own length is compared, so any `text` that starts with a whole
    // display string matches that entry, whatever follows it.
    if (std::strncmp(display, text, static_cast<size_t>(display.GetLength())) == 0)
      return kDateZones[static_cast<size_t>(i)].zoneName;
  }
  return CString();
}
