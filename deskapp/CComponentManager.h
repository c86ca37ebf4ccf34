// The component manager: every component of the desktop in discovery order, a list per kind, and
// the start-up discovery of module libraries from their registrations ("UiModule..." keys of the
// desktop configuration key).
//
// The manager reaches the main frame through CComponentHost: the frame window the modules' views
// are made in, the bar button and View menu item of a new component, and the error messages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deskapp/CComponent.h"
#include "deskapp/SaveFailureNotice.h"

class CComponentHost {
 public:
  virtual ~CComponentHost() = default;
  // The window module views are children of (the main frame).
  virtual CWnd* GetHostFrame() = 0;
  // Adds the component's bar button and View menu item; FALSE refuses the component.
  virtual BOOL AddComponentToFrame(CComponent* component) = 0;
  // Shows an error (a message box with OK in the desktop).
  virtual void ReportError(const CString& text) = 0;
  // The desktop's application object handed to GetPimDispatch (null while there is none).
  virtual IDispatch* GetDesktopApplication() { return nullptr; }
};

// Discovery options (the start-up switches and the device family's rules).
struct CDiscoveryOptions {
  BOOL modules = TRUE;
  BOOL extensions = TRUE;
  // The extension groups after "All Users" (the device family's "ExtensionGroup" list).
  std::vector<CString> extensionGroups;
};

class CComponentExt;

class CComponentManager {
 public:
  explicit CComponentManager(CComponentHost* host = nullptr) : m_pHost(host) {}
  ~CComponentManager() { RemoveAll(); }
  CComponentManager(const CComponentManager&) = delete;
  CComponentManager& operator=(const CComponentManager&) = delete;

  void SetHost(CComponentHost* host) { m_pHost = host; }
  CComponentHost* GetHost() const { return m_pHost; }

  // Module libraries from their registrations, then the other kinds. FALSE (after message 20117)
  // when no module library and no extension is left: the desktop cannot run.
  BOOL DiscoverComponents(const CDiscoveryOptions& options = {});
  // Appends the component when the frame takes it (the manager then owns it). FALSE for null, an
  // unnamed component or one the frame refuses (the caller keeps it).
  BOOL AddComponent(CComponent* component);

  int GetCount(int kind) const;
  CComponent* GetAt(int kind, int index) const;
  CComponent* FindByCreator(int kind, DWORD creator) const;
  // The component whose view is `view` (module libraries and extensions).
  CComponent* FindByView(const CWnd* view) const;
  CWnd* GetFirstModuleView() const;
  IDispatch* GetAutomationObject(DWORD creator) const;
  // The component named by the options' start-up application, null when none matches.
  CComponent* FindStartupComponent(const CString& startupApp) const;
  // The first module library, else the first extension, else null.
  CComponent* GetFirstComponent() const;
  void ReleaseAutomationObjects();
  // The routing tables: a command-line prefix ("/date:") or a file extension (".vcs") names the
  // component that opens such items. Both are kept in lower case; a later entry for the same text
  // replaces the earlier one.
  void RegisterCommandLinePrefix(const CString& prefix, CComponent* component);
  void RegisterFileExtension(const CString& extension, CComponent* component);
  // The component whose prefix begins the item (leading blanks skipped, letter case ignored).
  CComponent* FindByCommandLinePrefix(const char* item) const;
  CComponent* FindByFileExtension(const char* extension) const;
  // The treat-as creator registered for an extension's creator, 0 when none.
  DWORD GetTreatAs(DWORD creator) const;
  // The extension whose treat-as creator is `creator`, null when none.
  CComponent* FindByTreatAs(DWORD creator) const;
  IDispatch* GetExtensionObjectModel(DWORD creator) const;
  // Every file extension an extension registered, as written.
  const std::vector<CString>& GetExtensionFileTypes() const { return m_extensionFileTypes; }
  // The extension host library: "ExthubDll" of the group "All Users" (per-user, else
  // machine-wide), else "Exthub.dll" in the installation folder.
  static CString FindExtensionHost();
  // Browser, page, data and first display of the extension (EXTENSION_UP ... EXTENSION_NO_DATA).
  int BringUpExtension(CComponentExt* extension, CUserMgr* users, CUser* user);
  // UpdateAllViews(nullptr, hint, object) on the document of every module and every extension.
  void BroadcastHint(LPARAM hint, CObject* object);
  // "<data root><user folder>\<directory>" of the module (else extension) with that creator.
  BOOL GetDataFolder(DWORD creator, CUserMgr* users, CUser* user, CString* out) const;
  // Every module's data file, then every extension's, each brought up first (`bringUp`, when
  // given) with the current user's data.
  BOOL CheckAllDataFiles(int repair, CString* report,
                         const std::function<void(CComponentExt*)>& bringUp = {});
  // Deletes every component (each unloads its library), empties every list.
  void RemoveAll();

  // Reports a rejected component with 20065, 20066 or 20067 and destroys it.
  void Reject(std::unique_ptr<CComponentDLL> component);
  // What the modules' failed saves have said in this session.
  SaveFailureNotice& SaveFailures() { return m_saveFailures; }

 private:
  void DiscoverModuleLibraries();
  void DiscoverExtensions(const std::vector<CString>& extraGroups);
  void RegisterExtensionRoutes(CComponentExt* extension);
  // External programs ("Application..." keys) and shortcuts ("ShortCuts" groups), in
  // CComponentManagerPrograms.cpp.
  void DiscoverApplications();
  void DiscoverShortcuts(const std::vector<CString>& extraGroups);
  std::vector<CComponent*>& ListOf(int kind);
  const std::vector<CComponent*>* ListOf(int kind) const;

  CComponentHost* m_pHost;
  std::vector<std::unique_ptr<CComponent>> m_all;
  std::vector<CComponent*> m_modules, m_applications, m_extensions, m_shortcuts;
  std::map<std::string, CComponent*> m_prefixes, m_extensionTypes;
  std::map<DWORD, DWORD> m_treatAs;
  std::vector<CString> m_extensionFileTypes;
  SaveFailureNotice m_saveFailures;
};
