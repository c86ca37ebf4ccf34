// Extension registrations: the record of one key of an "Extensions" group, the four-character
// creator texts, the group enumeration (per-user entries, else the machine-wide ones) and the
// order in which extensions are created (after the extensions they depend on).
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

// The results of PackCreatorText.
constexpr LONG CREATOR_TEXT_INVALID = -1012;
constexpr LONG CREATOR_TEXT_NO_RESULT = -1013;

// A text of exactly four characters as a creator id, first character highest; each character is
// taken as its unsigned byte value, so a character above 0x7F never borrows from its neighbour.
// 0 on success; CREATOR_TEXT_INVALID for null or another length, CREATOR_TEXT_NO_RESULT for null out.
LONG PackCreatorText(const char* text, DWORD* out);

// Where an entry of the group enumeration came from.
struct ExtensionEntry {
  CString group;
  CString keyName;
  HKEY root = nullptr;  // HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE
};

// The per-user and machine-wide places of a group ("<base>\<group>" under the two roots).
CString ExtensionPlace(HKEY root, const char* kind, const CString& group);

// Every entry of the groups in order: a group's per-user sub-keys, or, when it has none, its
// machine-wide ones. kind is "Extensions" or "ShortCuts".
std::vector<ExtensionEntry> EnumerateExtensionEntries(const char* kind, const std::vector<CString>& groups);

struct ExtensionRecord {
  ExtensionEntry entry;
  DWORD creator = 0;
  CString menuText, barText;
  DWORD loadTime = 1;
  DWORD integrate = 1;
  DWORD actionCode = 0;
  CString actionString, dataFile, dataDirectory;
  DWORD waitTillLoad = 0;
  CString images[4];  // selected large, selected small, unselected large, unselected small
  std::vector<DWORD> depends;
  // Read when the component is made.
  std::vector<CString> prefixes, fileExtensions;
  DWORD treatAs = 0;
  // Shortcuts: the parameters handed to the system shell with the action string.
  CString arguments;
};

// The record of the entry's key; FALSE when the key cannot be opened or has no usable creator.
BOOL ReadExtensionRecord(const ExtensionEntry& entry, ExtensionRecord* out);
// The same for an entry of a group of `kind` ("Extensions" or "ShortCuts").
BOOL ReadComponentRecord(const char* kind, const ExtensionEntry& entry, ExtensionRecord* out);

// The indices of the records in creation order: each record after the records it depends on (the
// first record of each creator id it names; unknown ids ignored), a creator id placed once. A
// record met again while it is being placed (a cycle) is left where the enumeration puts it.
std::vector<size_t> OrderByDependencies(const std::vector<ExtensionRecord>& records);

// Splits a ";" list, dropping empty pieces.
std::vector<CString> SplitList(const CString& text);
