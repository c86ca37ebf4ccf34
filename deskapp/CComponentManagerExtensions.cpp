// The component manager's extensions: discovery from the "Extensions" registrations, their routes
// (command-line prefixes, file extensions, treat-as creators) and bringing one up.
#include "deskapp/CComponentExt.h"
#include "deskapp/CComponentManager.h"
#include "outside/tuvoui/FileFunctions.h"
#include "sharekit/CRegistryHelper.h"

namespace {

constexpr const char* kAllUsers = "All Users";

// Reads ExthubDll from the All Users group of the Extensions registrations under one root; an
// empty value counts as not found.
BOOL ReadHostValue(HKEY root, CString* out) {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(root, ExtensionPlace(root, "Extensions", kAllUsers), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return FALSE;
  CRegistryHelper registry;
  BOOL found = registry.GetStringValue(key, "ExthubDll", *out) && !out->IsEmpty();
  ::RegCloseKey(key);
  return found;
}

}  // namespace

CString CComponentManager::FindExtensionHost() {
  CString path;
  // The per-user value wins over the machine-wide one.
  if (ReadHostValue(HKEY_CURRENT_USER, &path) || ReadHostValue(HKEY_LOCAL_MACHINE, &path)) return path;
  CString folder;
  AppGetInstalledDirectory(folder);
  // A backslash is added only when it is missing: "C:\App" and "C:\App\" both give
  // "C:\App\Exthub.dll".
  if (!folder.IsEmpty() && folder.Right(1) != "\\") folder += "\\";
  return folder + "Exthub.dll";
}

void CComponentManager::DiscoverExtensions(const std::vector<CString>& extraGroups) {
  // All Users is always searched first, then the given groups in order.
  std::vector<CString> groups{kAllUsers};
  groups.insert(groups.end(), extraGroups.begin(), extraGroups.end());
  std::vector<ExtensionEntry> entries = EnumerateExtensionEntries("Extensions", groups);
  // Without any entry, the host library is not looked up at all.
  if (entries.empty()) return;
  const CString hostLibrary = FindExtensionHost();

  std::vector<ExtensionRecord> records;
  for (const ExtensionEntry& entry : entries) {
    ExtensionRecord record;
    // Records that cannot be read are dropped before ordering.
    if (ReadExtensionRecord(entry, &record)) records.push_back(std::move(record));
  }
  const std::vector<size_t> order = OrderByDependencies(records);

  std::map<DWORD, CComponentExt*> made;  // every placed creator; null for one that was not made
  // Every placed creator is entered as null first. A dependency on an extension that comes later
  // in the order, is skipped or fails to load therefore resolves to null.
  for (size_t index : order) made[records[index].creator] = nullptr;
  IDispatch* application = m_pHost ? m_pHost->GetDesktopApplication() : nullptr;
  for (size_t index : order) {
    const ExtensionRecord& record = records[index];
    if (record.integrate == 0) continue;
    auto extension = std::make_unique<CComponentExt>(this, record, static_cast<int>(m_all.size()));
    // After a failed load or a refusal by AddComponent, the unique_ptr deletes the extension, and
    // its destructor unloads the library.
    if (!extension->LoadExtension(hostLibrary, application)) continue;
    if (!AddComponent(extension.get())) continue;
    CComponentExt* added = extension.release();  // the manager owns it now
    for (DWORD creator : record.depends)
      if (auto it = made.find(creator); it != made.end()) added->m_dependencies.push_back(it->second);
    made[record.creator] = added;
    RegisterExtensionRoutes(added);
  }
}

void CComponentManager::RegisterExtensionRoutes(CComponentExt* extension) {
  const ExtensionRecord& record = extension->m_record;
  for (const CString& prefix : record.prefixes) RegisterCommandLinePrefix(prefix, extension);
  for (const CString& type : record.fileExtensions) {
    // Routing looks files up by their extension with its dot.
    RegisterFileExtension(type[0] == '.' ? type : "." + type, extension);
    m_extensionFileTypes.push_back(type);
  }
  // A treat-as creator of zero is not registered.
  if (record.treatAs) m_treatAs[record.creator] = record.treatAs;
}

DWORD CComponentManager::GetTreatAs(DWORD creator) const {
  auto it = m_treatAs.find(creator);
  return it == m_treatAs.end() ? 0 : it->second;
}

CComponent* CComponentManager::FindByTreatAs(DWORD creator) const {
  for (const auto& [extension, treatAs] : m_treatAs)
    if (treatAs == creator) return FindByCreator(COMPONENT_KIND_EXTENSION, extension);
  return nullptr;
}

IDispatch* CComponentManager::GetExtensionObjectModel(DWORD creator) const {
  auto* extension = static_cast<CComponentExt*>(FindByCreator(COMPONENT_KIND_EXTENSION, creator));
  return extension ? extension->GetObjectModel() : nullptr;
}

int CComponentManager::BringUpExtension(CComponentExt* extension, CUserMgr* users, CUser* user) {
  // A null extension answers EXTENSION_NO_BROWSER.
  return extension ? extension->BringUp(users, user) : EXTENSION_NO_BROWSER;
}
