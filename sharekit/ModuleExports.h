// The module interface every module library exports, written once: the library's start-up with
// its language library and COM module, InitDLL's template, document and view, the bar's and the
// menu's texts, the bar images, the property page, and the host and Pim objects the library holds
// for its object model. Each library fills a ModuleTraits with its resource ids and calls these
// from its own exports. UI thread only.
#pragma once

#include <array>
#include <memory>

#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/base/Resources.h"
#include "platform/com/COM.h"
#include "platform/com/ComModule.h"
#include "platform/mfc/ExtensionLibraryStartup.h"
#include "platform/mfc/MFC.h"

namespace skarn::modules {

// What tells one module library from another.
struct ModuleTraits {
  UINT templateId;
  UINT barTextId;
  UINT menuTextId;
  // The bar images: selected large, selected small, unselected large, unselected small.
  std::array<UINT, 4> bitmapIds;
};

// What InitModule made; both null when it failed.
template <class Doc, class View>
struct ModuleObjects {
  Doc* document = nullptr;
  View* view = nullptr;
  explicit operator bool() const { return document != nullptr; }
};

// Makes the library's template, its document and its view (a child of `parent` with the id the
// desktop gives). The template owns the document, the view window its object. On any failure
// nothing made is left and *outTemplate stays null.
template <class Doc, class View>
ModuleObjects<Doc, View> InitModule(const ModuleTraits& traits, CDocTemplate** outTemplate, CWnd* parent,
                                    UINT viewId) {
  if (!outTemplate) return {};
  *outTemplate = nullptr;
  if (!parent) return {};
  auto docTemplate = std::make_unique<CSingleDocTemplate>(traits.templateId, Doc::GetThisClass(),
                                                          RUNTIME_CLASS(CFrameWnd), View::GetThisClass());
  auto document = std::make_unique<Doc>();
  auto view = std::make_unique<View>();
  CCreateContext context;
  context.m_pCurrentDoc = document.get();
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), parent, viewId, &context))
    return {};
  ModuleObjects<Doc, View> made{document.release(), view.release()};
  docTemplate->AddDocument(made.document);
  *outTemplate = docTemplate.release();
  return made;
}

// The bar's (which 0) or the menu's (which 1) text, loaded by the library's `load`; FALSE for any
// other `which` or an empty text.
BOOL LoadModuleText(const ModuleTraits& traits, int which, CString* out, CString (*load)(UINT id));
// Bar image `which` (0-3) from the library's resources.
BOOL LoadModuleBitmap(const ModuleTraits& traits, HINSTANCE resources, int which, CBitmap* out);
// Its resource id; -1 for any other `which`.
int ModuleBitmapResource(const ModuleTraits& traits, int which);

// The library's only property page (which 0), made under its resources.
template <class Page>
BOOL LoadModulePage(HINSTANCE resources, int which, CPropertyPage** page);

// The loader of a module's language library "<language folder>\<name>"; the library's own
// resources serve when it cannot be loaded.
afx::LanguageLibraryLoader ModuleLanguageLoader(const char* name);
CString ModuleLanguagePath(const char* name);
// The language library at `path`, else `own` (never null while `own` is not).
HINSTANCE LoadModuleLanguage(LPCSTR path, HINSTANCE own, int* languageCode = nullptr);
// A string of the library (language library first, then the library itself), else of its built-in
// table (code linked into a program, before the library is attached).
CString LoadLibraryString(const afx::ExtensionLibraryStartup& library, const res::Table& builtIn, UINT id);

// DllMain of a module library: attaches its start-up and its COM module (`objects`, `libraryId`)
// when loaded; `beforeDetach` (may be null) runs first when it is unloaded.
BOOL ModuleDllMain(afx::ExtensionLibraryStartup& library, CComModule& comModule, _ATL_OBJMAP_ENTRY* objects,
                   const GUID* libraryId, HINSTANCE instance, DWORD reason, void (*beforeDetach)() = nullptr);

// One reference the library holds for its object model: the host's application object or the
// last Pim object handed out. Released at the latest with the library's static objects.
class HeldDispatch {
 public:
  HeldDispatch() = default;
  HeldDispatch(const HeldDispatch&) = delete;
  HeldDispatch& operator=(const HeldDispatch&) = delete;
  ~HeldDispatch() { Hold(nullptr); }

  void Hold(IDispatch* object);
  // The object AddRef'd: E_INVALIDARG for a null out pointer, E_UNEXPECTED when none is held.
  HRESULT Give(IDispatch** out) const;

 private:
  IDispatch* m_object = nullptr;
};

// The host's application object and the last Pim object handed out, as the library holds them;
// released when the library's static objects go (at unload).
struct HeldModuleObjects {
  HeldDispatch application;
  HeldDispatch pim;

  // GetPimDispatch's hand-over: `created` (one reference) goes to *out, or is released when the
  // caller passed no pointer; `pim` keeps a reference of its own.
  void HandOverPim(IDispatch* created, IDispatch** out);
};

template <class Page>
BOOL LoadModulePage(HINSTANCE resources, int which, CPropertyPage** page) {
  if (which != 0 || !page) return FALSE;
  CResourceSwitch switched(resources);
  *page = new Page;  // the desktop deletes the page
  return TRUE;
}

}  // namespace skarn::modules
