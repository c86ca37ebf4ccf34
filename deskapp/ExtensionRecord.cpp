/*
 * Reads extension and shortcut registrations from the registry and orders them for creation.
 * EnumerateExtensionEntries lists the sub-keys of each group, taking the per-user keys or else the
 * machine-wide ones. ReadComponentRecord turns one key into an ExtensionRecord.
 * OrderByDependencies then sorts the records so that each comes after the creators it names.
 */
#include "deskapp/ExtensionRecord.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "sharekit/CRegistryHelper.h"

namespace {

// A REG_DWORD, else a REG_SZ read as a decimal number; the default when neither exists.
DWORD ReadNumber(CRegistryHelper& registry, HKEY key, const char* name, DWORD fallback) {
  DWORD value = 0;
  if (registry.GetDwordValue(key, name, &value)) return value;
  CString text;
  // A string is parsed with atoi, so "2" gives 2 and a non-numeric text gives 0 rather than the
  // fallback.
  if (registry.GetStringValue(key, name, text)) return static_cast<DWORD>(std::atoi(text));
  return fallback;
}

DWORD ReadDword(CRegistryHelper& registry, HKEY key, const char* name, DWORD fallback) {
  DWORD value = 0;
  return registry.GetDwordValue(key, name, &value) ? value : fallback;
}

BOOL ReadCreator(CRegistryHelper& registry, HKEY key, DWORD* out) {
  // A DWORD creator of 0 falls through to the string form instead of being accepted.
  if (registry.GetDwordValue(key, "Creator", out) && *out != 0) return TRUE;
  CString text;
  if (!registry.GetStringValue(key, "Creator", text)) return FALSE;
  // The text has to pack to a non-zero id.
  return PackCreatorText(text, out) == 0 && *out != 0;
}

std::vector<CString> SubKeyNames(HKEY root, const CString& place) {
  std::vector<CString> names;
  HKEY key = nullptr;
  if (::RegOpenKeyEx(root, place, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    // Any failure, not only the end of the list, stops the enumeration.
    if (::RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name);
  }
  ::RegCloseKey(key);
  return names;
}

}  // namespace

LONG PackCreatorText(const char* text, DWORD* out) {
  if (!text) return CREATOR_TEXT_INVALID;
  if (!out) return CREATOR_TEXT_NO_RESULT;
  if (std::strlen(text) != 4) return CREATOR_TEXT_INVALID;
  DWORD value = 0;
  // Big-endian packing: "ABCD" gives 0x41424344.
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(text[i]);
  *out = value;
  return 0;
}

CString ExtensionPlace(HKEY root, const char* kind, const CString& group) {
  CString place;
  // Any root other than HKEY_CURRENT_USER selects the machine-wide base.
  place.Format("%s\\%s\\%s", root == HKEY_CURRENT_USER ? QMX_USER_ROOT_KEY : QMX_MACHINE_ROOT_KEY, kind,
               group.GetString());
  return place;
}

std::vector<ExtensionEntry> EnumerateExtensionEntries(const char* kind, const std::vector<CString>& groups) {
  std::vector<ExtensionEntry> entries;
  for (const CString& group : groups) {
    HKEY root = HKEY_CURRENT_USER;
    std::vector<CString> names = SubKeyNames(root, ExtensionPlace(root, kind, group));
    // The per-user keys replace the machine-wide ones for the whole group; the two sets are never
    // merged.
    if (names.empty()) {
      root = HKEY_LOCAL_MACHINE;
      names = SubKeyNames(root, ExtensionPlace(root, kind, group));
    }
    for (const CString& name : names) entries.push_back({group, name, root});
  }
  return entries;
}

std::vector<CString> SplitList(const CString& text) {
  std::vector<CString> pieces;
  int start = 0;
  // The loop runs while start <= length, so the final piece after the last ';' is read. "a;;b;"
  // gives "a" and "b".
  while (start <= text.GetLength()) {
    int end = text.Find(';', start);
    if (end < 0) end = text.GetLength();
    CString piece = text.Mid(start, end - start);
    piece.Trim();
    if (!piece.IsEmpty()) pieces.push_back(piece);
    start = end + 1;
  }
  return pieces;
}

BOOL ReadExtensionRecord(const ExtensionEntry& entry, ExtensionRecord* out) {
  return ReadComponentRecord("Extensions", entry, out);
}

BOOL ReadComponentRecord(const char* kind, const ExtensionEntry& entry, ExtensionRecord* out) {
  HKEY key = nullptr;
  CString place = ExtensionPlace(entry.root, kind, entry.group) + "\\" + entry.keyName;
  if (::RegOpenKeyEx(entry.root, place, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  CRegistryHelper registry;
  ExtensionRecord record;
  record.entry = entry;
  // Creator failure is noted but not acted on until the key is closed, so every path that opened
  // the key also closes it.
  BOOL usable = ReadCreator(registry, key, &record.creator);
  registry.GetStringValue(key, "MenuText", record.menuText);
  registry.GetStringValue(key, "AppBarText", record.barText);
  record.loadTime = ReadNumber(registry, key, "LoadTime", 1);
  record.integrate = ReadNumber(registry, key, "Integrate", 1);
  record.actionCode = ReadDword(registry, key, "ActionCode", 0);
  registry.GetStringValue(key, "ActionString", record.actionString);
  registry.GetStringValue(key, "File0", record.dataFile);
  registry.GetStringValue(key, "Directory", record.dataDirectory);
  record.waitTillLoad = ReadDword(registry, key, "WaitTillLoad", 0);
  // The BmpFile names are tried first. Without a selected large image, the older Big/Small pair
  // fills slots 0 and 1, and slots 2 and 3 come only from the BmpFile names.
  registry.GetStringValue(key, "BmpFile_Selected32", record.images[0]);
  if (record.images[0].IsEmpty()) {
    registry.GetStringValue(key, "BigBitmapFileName", record.images[0]);
    registry.GetStringValue(key, "SmallBitmapFileName", record.images[1]);
  } else {
    registry.GetStringValue(key, "BmpFile_Selected16", record.images[1]);
  }
  registry.GetStringValue(key, "BmpFile_Unselected32", record.images[2]);
  registry.GetStringValue(key, "BmpFile_Unselected16", record.images[3]);
  CString text;
  registry.GetStringValue(key, "Depends", text);
  for (const CString& piece : SplitList(text))
    record.depends.push_back(static_cast<DWORD>(std::strtoul(piece, nullptr, 16)));
  registry.GetStringValue(key, "CommandLinePrefix", text);
  record.prefixes = SplitList(text);
  registry.GetStringValue(key, "FileExtension", text);
  record.fileExtensions = SplitList(text);
  record.treatAs = ReadDword(registry, key, "TreatAs", 0);
  registry.GetStringValue(key, "Arguments", record.arguments);
  ::RegCloseKey(key);
  // On failure, out is left untouched.
  if (!usable) return FALSE;
  *out = std::move(record);
  return TRUE;
}

std::vector<size_t> OrderByDependencies(const std::vector<ExtensionRecord>& records) {
  std::vector<size_t> order;
  // The marks are never cleared, so each index is visited once across the whole loop.
  std::vector<bool> placing(records.size(), false);
  auto isPlaced = [&](DWORD creator) {
    for (size_t placed : order)
      if (records[placed].creator == creator) return true;
    return false;
  };
  std::function<void(size_t)> place = [&](size_t index) {
    // A record reached again through its own dependencies returns at once, which breaks the cycle.
    if (placing[index]) return;  // a cycle: stop here
    placing[index] = true;
    for (DWORD creator : records[index].depends) {
      for (size_t other = 0; other < records.size(); ++other) {
        // Only the first record with the named creator is followed.
        if (records[other].creator != creator) continue;
        place(other);
        break;
      }
    }
    // The check is by creator, so a second record with an already placed creator is left out. For
    // example, with A depending on B, the order is [B, A].
    if (!isPlaced(records[index].creator)) order.push_back(index);
  };
  for (size_t index = 0; index < records.size(); ++index) place(index);
  return order;
}
