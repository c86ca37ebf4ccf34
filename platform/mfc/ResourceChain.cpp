/*
 * Keeps one process-wide chain of extension-library entries and a map of per-module states, both
 * guarded by a single mutex, plus a thread-local pointer to the module state in force.
 * CDynLinkLibrary objects add themselves at the front on construction and remove themselves on
 * destruction; AfxTermExtensionModule deletes them. Resource and string lookups copy the search
 * order under the lock and then probe each module in turn. AFX_MAINTAIN_STATE2 swaps the thread's
 * current state and resource handle for a scope and writes any change back into the state on exit.
 */
#include "platform/mfc/ResourceChain.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/mfc/CWinApp.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/StringSearch.h"

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

namespace {

struct Chain {
  std::mutex mutex;
  std::vector<CDynLinkLibrary*> libraries;  // newest first
  std::map<HMODULE, std::unique_ptr<AFX_MODULE_STATE>> states;
};
// Built on first use, so libraries that construct entries during their own static start-up find it
// ready.
Chain& chain() {
  static Chain c;
  return c;
}

thread_local AFX_MODULE_STATE* t_currentState = nullptr;

// Handles are copied under the lock and searched after it is released. With current handle R,
// entries L2 then L1, and program P, the order is R, L2, L1, P. A module may appear twice, which
// only repeats a lookup.
std::vector<HINSTANCE> searchOrder() {
  std::vector<HINSTANCE> order{AfxGetResourceHandle()};
  {
    std::lock_guard lock(chain().mutex);
    for (CDynLinkLibrary* lib : chain().libraries) order.push_back(lib->m_hResource);
  }
  order.push_back(AfxGetInstanceHandle());
  return order;
}

}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  // Entries are collected first and deleted after the lock is released, because each destructor
  // locks the same non-recursive mutex.
  std::vector<CDynLinkLibrary*> leaving;
  {
    std::lock_guard lock(chain().mutex);
    for (CDynLinkLibrary* lib : chain().libraries)
      if (bAll || lib->m_hModule == state.hModule) leaving.push_back(lib);
  }
  for (CDynLinkLibrary* lib : leaving) delete lib;  // the chain owns its entries
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  std::lock_guard lock(chain().mutex);
  // Inserting at the front keeps the newest entry searched first.
  chain().libraries.insert(chain().libraries.begin(), this);
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE) {
  std::lock_guard lock(chain().mutex);
  chain().libraries.insert(chain().libraries.begin(), this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard lock(chain().mutex);
  std::erase(chain().libraries, this);
}

HINSTANCE AfxGetResourceHandle() {
  return skarn::Resources::current();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
  skarn::Resources::setCurrent(hInstResource);
  // Outside any AFX_MANAGE_STATE the program's state is the current one.
  AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

HINSTANCE AfxGetInstanceHandle() {
  if (CWinApp* app = AfxGetApp(); app && app->m_hInstance) return app->m_hInstance;
  return skarn::ModuleTable::program();
}

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  for (HINSTANCE module : searchOrder())
    if (FindResource(module, lpszName, lpszType)) return module;
  return AfxGetResourceHandle();
}

HINSTANCE AfxFindStringResourceHandle(UINT id) {
  for (HINSTANCE module : searchOrder())
    if (skarn::Resources::string(module, id)) return module;
  return nullptr;
}

namespace {
// A text loaded by its id alone (CString::LoadString) is looked for along the chain too.
const bool g_stringsSearchTheChain = (skarn::StringSearch::set(&AfxFindStringResourceHandle), true);
}  // namespace

BOOL AfxLoadString(UINT id, CString& text) {
  HINSTANCE module = AfxFindStringResourceHandle(id);
  if (!module) {
    text.Empty();
    return FALSE;
  }
  text = CString(*skarn::Resources::string(module, id));
  return TRUE;
}

namespace skarn::afx {
AFX_MODULE_STATE* moduleStateOf(HMODULE module) {
  std::lock_guard lock(chain().mutex);
  auto& slot = chain().states[module];
  // A state is made on first request with both handles set to the module itself. Nothing here
  // erases one, so returned pointers stay valid.
  if (!slot) slot = std::make_unique<AFX_MODULE_STATE>(AFX_MODULE_STATE{module, module});
  return slot.get();
}
}  // namespace skarn::afx

AFX_MODULE_STATE* AfxGetAppModuleState() {
  return skarn::afx::moduleStateOf(skarn::ModuleTable::program());
}

AFX_MODULE_STATE* AfxGetModuleState() {
  return t_currentState ? t_currentState : AfxGetAppModuleState();
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state)
    : m_state(state), m_previousState(t_currentState), m_previousResource(skarn::Resources::current()) {
  t_currentState = state;
  skarn::Resources::setCurrent(state->m_hCurrentResourceHandle);
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
  // Saving the current handle back keeps an AfxSetResourceHandle made inside the scope for the
  // module's next scope.
  m_state->m_hCurrentResourceHandle = skarn::Resources::current();
  t_currentState = m_previousState;
  skarn::Resources::setCurrent(m_previousResource);
}
