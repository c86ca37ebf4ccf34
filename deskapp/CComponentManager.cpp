/*
 * Keeps every component of the desktop. m_all owns the components in the order they were accepted,
 * while the per-kind lists and the routing maps hold plain pointers into it. Discovery builds each
 * candidate in a unique_ptr and hands ownership to m_all only when AddComponent accepts it; a
 * refused candidate is destroyed, and a module library is reported first through Reject. Lookups
 * walk the lists in order, so the earliest match wins. RemoveAll empties the pointer lists and
 * maps first, then destroys templates in discovery order and components in reverse.
 */
#include "deskapp/CComponentManager.h"

#include "deskapp/CComponentExt.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/InvalidConfiguration.h"
#include "sharekit/CRegistryHelper.h"
#include "sharekit/HostMessages.h"
#include "platform/ui/SessionEnd.h"

namespace {

// This is compared without regard to case against the first 8 characters of each subkey name, so
// "UiModule1" and "uimoduleX" both count.
constexpr const char* kModuleKeyPrefix = "UiModule";

struct ModuleRegistration {
  DWORD creator = 0;
  CString module, file0, directory;
};

// One "UiModule..." key; FALSE when it has no "Creator" (skipped without a message).
BOOL ReadRegistration(HKEY parent, const char* keyName, ModuleRegistration* out) {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(parent, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  CRegistryHelper registry;
  // Only a readable Creator value makes the key count; Module, File0 and Directory are read
  // without checking whether they exist.
  BOOL hasCreator = registry.GetDwordValue(key, "Creator", &out->creator);
  registry.GetStringValue(key, "Module", out->module);
  registry.GetStringValue(key, "File0", out->file0);
  registry.GetStringValue(key, "Directory", out->directory);
  ::RegCloseKey(key);
  return hasCreator;
}

}  // namespace

std::vector<CComponent*>& CComponentManager::ListOf(int kind) {
  // Any kind not listed, the default case included, lands in the module list, so AddComponent
  // always has a list to append to.
  switch (kind) {
    case COMPONENT_KIND_APPLICATION:
      return m_applications;
    case COMPONENT_KIND_EXTENSION:
      return m_extensions;
    case COMPONENT_KIND_SHORTCUT:
      return m_shortcuts;
    default:
      return m_modules;
  }
}

const std::vector<CComponent*>* CComponentManager::ListOf(int kind) const {
  // Unlike the mutable overload, an unlisted kind gives null here, and GetCount turns that into 0.
  // GetCount and GetAt handle COMPONENT_KIND_ALL before they call this.
  switch (kind) {
    case COMPONENT_KIND_MODULE:
      return &m_modules;
    case COMPONENT_KIND_APPLICATION:
      return &m_applications;
    case COMPONENT_KIND_EXTENSION:
      return &m_extensions;
    case COMPONENT_KIND_SHORTCUT:
      return &m_shortcuts;
    default:
      return nullptr;
  }
}

BOOL CComponentManager::DiscoverComponents(const CDiscoveryOptions& options) {
  // Only module libraries and extensions can be switched off. They are discovered first, so they
  // get the lowest slots; applications and shortcuts are always discovered.
  if (options.modules) DiscoverModuleLibraries();
  if (options.extensions) DiscoverExtensions(options.extensionGroups);
  DiscoverApplications();
  DiscoverShortcuts(options.extensionGroups);
  // Programs and shortcuts alone do not make the desktop runnable: only module libraries and
  // extensions count here.
  if (GetCount(COMPONENT_KIND_MODULE) == 0 && GetCount(COMPONENT_KIND_EXTENSION) == 0) {
    // No start goes on without a component: whatever ends the program under the message, it ends
    // as a start that could not run.
    skarn::SessionEnd::endWith(1);
    // The message is shown only when a host is set; FALSE is returned either way.
    if (m_pHost) m_pHost->ReportError(InvalidConfigurationText());
    return FALSE;
  }
  return TRUE;
}

void CComponentManager::DiscoverModuleLibraries() {
  HKEY root = nullptr;
  // If the configuration key cannot be opened, no module library is discovered and nothing is
  // reported.
  if (QMXRegOpenKeyEx(nullptr, 0, KEY_READ, &root, nullptr) != ERROR_SUCCESS) return;
  char name[256];
  for (DWORD index = 0;; ++index) {
    // RegEnumKeyEx overwrites length with the size of the name, so it is reset to the buffer size
    // before every call.
    DWORD length = sizeof name;
    // The loop ends at the first failing enumeration, which is ERROR_NO_MORE_ITEMS after the last
    // subkey.
    if (::RegEnumKeyEx(root, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (CString(name).Left(8).CompareNoCase(kModuleKeyPrefix) != 0) continue;
    ModuleRegistration registration;
    // A key without Creator is skipped without a message.
    if (!ReadRegistration(root, name, &registration)) continue;
    // The slot is the number of components accepted so far. A rejected candidate adds nothing to
    // m_all, so the next candidate reuses its slot.
    auto component = std::make_unique<CComponentDLL>(this, registration.module, registration.creator,
                                                     static_cast<int>(m_all.size()));
    component->m_strDataDirectory = registration.directory;
    // File0 is added even when it is empty.
    component->m_dataFiles.Add(registration.file0);
    // A module library that did not come up is reported and destroyed by Reject, so the frame
    // never sees it.
    if (!component->IsReady()) {
      Reject(std::move(component));
      continue;
    }
    // The desktop application object, or null, is handed over before AddComponent asks the frame.
    component->TakeAutomationObject(m_pHost ? m_pHost->GetDesktopApplication() : nullptr);
    if (!AddComponent(component.get())) {
      Reject(std::move(component));
      continue;
    }
    // AddComponent stored this pointer in one of m_all's unique_ptrs, so releasing it here
    // prevents a second delete at the end of the iteration.
    component.release();  // the manager owns it now
  }
  ::RegCloseKey(root);
}

BOOL CComponentManager::AddComponent(CComponent* component) {
  // A null or unnamed component is refused before the frame is asked.
  if (!component || component->m_strName.IsEmpty()) return FALSE;
  // The frame is asked first, so a refusal leaves every list unchanged and ownership with the
  // caller.
  if (m_pHost && !m_pHost->AddComponentToFrame(component)) return FALSE;
  // m_all now owns the object; the list for its kind only points into it.
  m_all.emplace_back(component);
  ListOf(component->m_nKind).push_back(component);
  return TRUE;
}

void CComponentManager::Reject(std::unique_ptr<CComponentDLL> component) {
  // A component that loaded but was still rejected is marked as failed in initialisation, and that
  // flag picks the message below.
  if (!component->m_bLoadFailed) component->m_bInitFailed = TRUE;
  CString text;
  // A load failure with no name gives the unnamed text; otherwise the name goes into the
  // load-failed or init-failed text.
  if (component->m_bLoadFailed && component->m_strName.IsEmpty())
    AfxLoadString(IDS_MODULE_UNNAMED, text);
  else
    AfxFormatString1(text, component->m_bLoadFailed ? IDS_MODULE_LOAD_FAILED : IDS_MODULE_INIT_FAILED,
                     component->m_strName);
  // The module's views and template go first, then the library.
  component->DestroyTemplate();
  // The component is deleted before the message is shown.
  component.reset();
  if (m_pHost) m_pHost->ReportError(text);
}

int CComponentManager::GetCount(int kind) const {
  // The all-kinds count comes straight from m_all; any unlisted kind counts 0.
  if (kind == COMPONENT_KIND_ALL) return static_cast<int>(m_all.size());
  const auto* list = ListOf(kind);
  return list ? static_cast<int>(list->size()) : 0;
}

CComponent* CComponentManager::GetAt(int kind, int index) const {
  // An out-of-range index gives null, and so does any index for a kind without a list, since that
  // kind's count is 0.
  if (index < 0 || index >= GetCount(kind)) return nullptr;
  if (kind == COMPONENT_KIND_ALL) return m_all[static_cast<size_t>(index)].get();
  return (*ListOf(kind))[static_cast<size_t>(index)];
}

CComponent* CComponentManager::FindByCreator(int kind, DWORD creator) const {
  for (int i = 0; i < GetCount(kind); ++i)
    if (CComponent* component = GetAt(kind, i); component->m_dwCreator == creator) return component;
  return nullptr;
}

CComponent* CComponentManager::FindByView(const CWnd* view) const {
  // A null view matches nothing; otherwise components of every kind are searched.
  if (!view) return nullptr;
  for (const auto& component : m_all)
    if (component->GetView() == view) return component.get();
  return nullptr;
}

CWnd* CComponentManager::GetFirstModuleView() const {
  for (const auto& component : m_all) {
    if (component->m_nKind != COMPONENT_KIND_MODULE && component->m_nKind != COMPONENT_KIND_EXTENSION)
      continue;
    CView* view = component->GetView();
    // The only view returned is the one whose control ID equals the command base, the number
    // LoadExtension hands InitDLL for slot 0.
    if (view && view->GetDlgCtrlID() == static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE)) return view;
  }
  return nullptr;
}

IDispatch* CComponentManager::GetAutomationObject(DWORD creator) const {
  // Only module libraries are searched, and the pointer is returned without an AddRef.
  if (auto* module = dynamic_cast<CComponentDLL*>(FindByCreator(COMPONENT_KIND_MODULE, creator)))
    return module->m_pAutomation;
  return nullptr;
}

CComponent* CComponentManager::FindStartupComponent(const CString& startupApp) const {
  if (startupApp.IsEmpty()) return nullptr;
  for (const auto& component : m_all) {
    if (component->m_nKind != COMPONENT_KIND_MODULE && component->m_nKind != COMPONENT_KIND_EXTENSION)
      continue;
    CString name = component->GetShortName();
    // The name must match exactly, letter case included.
    if (!name.IsEmpty() && name == startupApp) return component.get();
  }
  return nullptr;
}

CComponent* CComponentManager::GetFirstComponent() const {
  // Module libraries come before extensions; with neither, the result is null.
  if (CComponent* module = GetAt(COMPONENT_KIND_MODULE, 0)) return module;
  return GetAt(COMPONENT_KIND_EXTENSION, 0);
}

void CComponentManager::ReleaseAutomationObjects() {
  for (CComponent* component : m_modules)
    if (auto* module = dynamic_cast<CComponentDLL*>(component); module && module->m_pAutomation) {
      module->m_pAutomation->Release();
      // The pointer is cleared after Release, so a second call finds nothing to release.
      module->m_pAutomation = nullptr;
    }
}

void CComponentManager::BroadcastHint(LPARAM hint, CObject* object) {
  // The casts take the module list as holding CComponentDLL objects and the extension list as
  // holding CComponentExt objects; a component without a document is skipped.
  for (CComponent* component : m_modules)
    if (CDocument* document = static_cast<CComponentDLL*>(component)->m_pDocument)
      document->UpdateAllViews(nullptr, hint, object);
  for (CComponent* component : m_extensions)
    if (CDocument* document = static_cast<CComponentExt*>(component)->m_pDocument)
      document->UpdateAllViews(nullptr, hint, object);
}

BOOL CComponentManager::GetDataFolder(DWORD creator, CUserMgr* users, CUser* user, CString* out) const {
  // Module libraries are searched before extensions, so a module wins when both share a creator.
  CComponent* component = FindByCreator(COMPONENT_KIND_MODULE, creator);
  if (!component) component = FindByCreator(COMPONENT_KIND_EXTENSION, creator);
  if (!component || !users || !user || !out) return FALSE;
  // The data root and the user folder are joined without a separator, so the root must end in a
  // backslash: root "C:\Data\", folder "U1" and directory "Memo" give "C:\Data\U1\Memo".
  out->Format("%s%s\\%s", users->GetDataDirectory().GetString(), user->GetFolderName().GetString(),
              component->m_strDataDirectory.GetString());
  return TRUE;
}

BOOL CComponentManager::CheckAllDataFiles(int repair, CString* report,
                                          const std::function<void(CComponentExt*)>& bringUp) {
  BOOL result = TRUE;
  // All module checks share one counter, while each extension below starts from its own zero.
  int count = 0;
  for (CComponent* component : m_modules) {
    CString message;
    if (static_cast<CComponentDLL*>(component)->CheckDataFile(repair, &count, &message)) continue;
    *report += message + "\n";
    result = FALSE;
  }
  for (CComponent* component : m_extensions) {
    auto* extension = static_cast<CComponentExt*>(component);
    // When a callback is given, each extension is brought up before its check.
    if (bringUp) bringUp(extension);
    int extensionCount = 0;
    CString message;
    if (extension->CheckDataFile(repair, &extensionCount, &message)) continue;
    *report += message + "\n";
    result = FALSE;
  }
  return result;
}

namespace {
std::string LowerCase(const char* text) {
  // A null text becomes an empty string.
  CString lower(text ? text : "");
  lower.MakeLower();
  return std::string(lower.GetString());
}
}  // namespace

void CComponentManager::RegisterCommandLinePrefix(const CString& prefix, CComponent* component) {
  // Empty text or a null component registers nothing; the same lowered prefix registered later
  // replaces the earlier component.
  if (!prefix.IsEmpty() && component) m_prefixes[LowerCase(prefix)] = component;
}

void CComponentManager::RegisterFileExtension(const CString& extension, CComponent* component) {
  if (!extension.IsEmpty() && component) m_extensionTypes[LowerCase(extension)] = component;
}

// When several prefixes begin the item, the longest one (the most particular) wins.
CComponent* CComponentManager::FindByCommandLinePrefix(const char* item) const {
  if (!item) return nullptr;
  while (*item == ' ' || *item == '\t') ++item;
  const std::string text = LowerCase(item);
  CComponent* found = nullptr;
  size_t foundLength = 0;
  for (const auto& [prefix, component] : m_prefixes)
    if (text.starts_with(prefix) && prefix.size() > foundLength) {
      found = component;
      foundLength = prefix.size();
    }
  return found;
}

CComponent* CComponentManager::FindByFileExtension(const char* extension) const {
  // The whole extension, dot included, is lowered and looked up, matching how
  // RegisterExtensionRoutes stores it.
  auto it = m_extensionTypes.find(LowerCase(extension));
  return it == m_extensionTypes.end() ? nullptr : it->second;
}

void CComponentManager::RemoveAll() {
  // The maps and kind lists hold plain pointers into m_all, so they are emptied before any
  // component is destroyed.
  m_prefixes.clear();
  m_extensionTypes.clear();
  m_treatAs.clear();
  m_extensionFileTypes.clear();
  m_modules.clear();
  m_applications.clear();
  m_extensions.clear();
  m_shortcuts.clear();
  // Views and documents in the order the modules came: the Date Book's side lists read the Address
  // Book's and To Do's tables while they close, so those tables must outlive them.
  for (const auto& component : m_all)
    if (auto* module = dynamic_cast<CComponentDLL*>(component.get())) module->DestroyTemplate();
  // Libraries latest first, so no module's code runs after a library it depends on is gone.
  while (!m_all.empty()) m_all.pop_back();
}
