// The resource chain and module states.
//
// Resources (strings, dialogs, menus, bitmaps) are looked for first in the current resource module
// (AfxGetResourceHandle: the program, or a language library that replaced it), then in each
// extension library that entered the chain (newest first), then in the program itself.
//
// An extension library sets itself up from its load function:
//   static AFX_EXTENSION_MODULE extensionModule;
//   AfxInitExtensionModule(extensionModule, instance);
//   new CDynLinkLibrary(extensionModule);   // the chain owns it
// and leaves with AfxTermExtensionModule(extensionModule), which deletes its chain entries.
//
// AFX_MANAGE_STATE(AfxGetStaticModuleState()) at the top of a library function makes that
// library's module state current for the scope: its resource handle becomes the current one
// (a language library it set earlier, or the library itself), and the caller's comes back after.
#pragma once
#include <string_view>

#include "platform/base/Base.h"
#include "platform/base/ModuleTable.h"

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// One library in the chain. Made with new; AfxTermExtensionModule deletes it.
class CDynLinkLibrary : public CObject {
  DECLARE_DYNAMIC(CDynLinkLibrary)

 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule;
  HMODULE m_hResource;
  BOOL m_bSystem;
};

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AfxGetInstanceHandle();
// The first module of the chain that has the resource; the current resource module when none has.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
// The first module of the chain with string `id`; nullptr when none has it.
HINSTANCE AfxFindStringResourceHandle(UINT id);
// Loads string `id` through the chain; FALSE (and an empty string) when no module has it.
BOOL AfxLoadString(UINT id, CString& text);

// The state of one module: its resource handle while its code runs.
class CWinApp;

struct AFX_MODULE_STATE {
  HMODULE m_hCurrentInstanceHandle;
  HMODULE m_hCurrentResourceHandle;
  CWinApp* m_pCurrentWinApp = nullptr;  // the module's own application object, if it has one
};

namespace skarn::afx {
AFX_MODULE_STATE* moduleStateOf(HMODULE module);
// Anchors the calling module's address (each module that includes this header has its own).
namespace {
[[maybe_unused]] const char moduleAnchor = 0;
}
}  // namespace skarn::afx

// The state of the module whose code calls it.
#define AfxGetStaticModuleState() \
  (::skarn::afx::moduleStateOf(::skarn::ModuleTable::fromAddress(&::skarn::afx::moduleAnchor)))
// The program's state.
AFX_MODULE_STATE* AfxGetAppModuleState();
AFX_MODULE_STATE* AfxGetModuleState();

// Makes a module state current for its lifetime (see AFX_MANAGE_STATE).
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_state;
  AFX_MODULE_STATE* m_previousState;
  HINSTANCE m_previousResource;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
