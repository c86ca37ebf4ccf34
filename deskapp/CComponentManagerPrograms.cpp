// The component manager's external programs (the per-user "Application..." keys) and shortcuts
// (the "ShortCuts" groups), discovered after the module libraries and extensions.
#include <memory>

#include "deskapp/CComponentApp.h"
#include "deskapp/CComponentManager.h"
#include "deskapp/CComponentShortcut.h"
#include "deskapp/DeskAppShellResource.h"
#include "deskapp/ExtensionRecord.h"
#include "sharekit/CRegistryHelper.h"

namespace {

// This is compared without regard to case against the first 11 characters of each subkey name, the
// length of "Application".
constexpr const char* kApplicationPrefix = "Application";
constexpr const char* kAllUsers = "All Users";

struct ApplicationRecord {
  DWORD creator = 0;
  DWORD integrate = 0;
  CString module, arguments, name;
};

// FALSE for a key without "Creator".
BOOL ReadApplicationRecord(HKEY parent, const char* keyName, ApplicationRecord* out) {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(parent, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  CRegistryHelper registry;
  const BOOL hasCreator = registry.GetDwordValue(key, "Creator", &out->creator);
  // A missing Integrate value means 0, and such a program is skipped.
  if (!registry.GetDwordValue(key, "Integrate", &out->integrate)) out->integrate = 0;
  registry.GetStringValue(key, "Module", out->module);
  registry.GetStringValue(key, "Arguments", out->arguments);
  registry.GetStringValue(key, "Name", out->name);
  ::RegCloseKey(key);
  return hasCreator;
}

}  // namespace

void CComponentManager::DiscoverApplications() {
  HKEY root = nullptr;
  // Programs are read only from the per-user root; if it cannot be opened, none is discovered.
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, QMX_USER_ROOT_KEY, 0, KEY_READ, &root) != ERROR_SUCCESS) return;
  char name[256];
  for (DWORD index = 0;; ++index) {
    // Reset on every pass because RegEnumKeyEx writes the name length back.
    DWORD length = sizeof name;
    if (::RegEnumKeyEx(root, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (CString(name).Left(11).CompareNoCase(kApplicationPrefix) != 0) continue;
    ApplicationRecord record;
    if (!ReadApplicationRecord(root, name, &record) || record.integrate == 0) continue;
    auto program = std::make_unique<CComponentApp>(
        this, record.module, record.creator, static_cast<int>(m_all.size()), record.name, record.arguments);
    // A program whose file is not found is reported but can still be added.
    if (!program->IsProgramFound() && m_pHost) {
      CString text;
      AfxFormatString1(text, IDS_PROGRAM_NOT_FOUND, record.module);
      m_pHost->ReportError(text);
    }
    // A program without a display text is refused.
    if (!program->m_strDisplay.IsEmpty() && AddComponent(program.get()))
      program.release();  // now the manager's
  }
  ::RegCloseKey(root);
}

void CComponentManager::DiscoverShortcuts(const std::vector<CString>& extraGroups) {
  // All Users comes first, then the given groups in order.
  std::vector<CString> groups{kAllUsers};
  groups.insert(groups.end(), extraGroups.begin(), extraGroups.end());
  for (const ExtensionEntry& entry : EnumerateExtensionEntries("ShortCuts", groups)) {
    ExtensionRecord record;
    // Unreadable and non-integrated entries are skipped, and so is one without an action string.
    if (!ReadComponentRecord("ShortCuts", entry, &record) || record.integrate == 0) continue;
    if (record.actionString.IsEmpty()) continue;
    auto shortcut = std::make_unique<CComponentShortcut>(this, record, static_cast<int>(m_all.size()));
    // A refused shortcut is deleted by its unique_ptr.
    if (AddComponent(shortcut.get())) shortcut.release();  // the manager owns it now
  }
}
