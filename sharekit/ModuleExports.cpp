/*
 * Shared exports of module libraries: text and bitmap lookups driven by a ModuleTraits,
 * language-library loading with the library's own resources as fallback, string lookup, DllMain's
 * order, and reference counting of held dispatch objects.
 */
#include "sharekit/ModuleExports.h"

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"

namespace skarn::modules {

BOOL LoadModuleText(const ModuleTraits& traits, int which, CString* out, CString (*load)(UINT id)) {
  if (!out || (which != 0 && which != 1)) return FALSE;
  // which 0 picks the bar text and 1 the menu text; an empty string from `load` counts as not
  // found.
  CString text = load(which == 0 ? traits.barTextId : traits.menuTextId);
  if (text.IsEmpty()) return FALSE;
  *out = text;
  return TRUE;
}

BOOL LoadModuleBitmap(const ModuleTraits& traits, HINSTANCE resources, int which, CBitmap* out) {
  const int id = ModuleBitmapResource(traits, which);
  if (id < 0 || !out) return FALSE;
  CResourceSwitch switched(resources);
  LPCSTR name = MAKEINTRESOURCE(id);
  HBITMAP image = LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
  return image ? out->Attach(image) : FALSE;
}

int ModuleBitmapResource(const ModuleTraits& traits, int which) {
  if (which < 0 || which >= static_cast<int>(traits.bitmapIds.size())) return -1;
  return static_cast<int>(traits.bitmapIds[which]);
}

CString ModuleLanguagePath(const char* name) {
  CString path;
  path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), name);
  return path;
}

HINSTANCE LoadModuleLanguage(LPCSTR path, HINSTANCE own, int* languageCode) {
  HINSTANCE loaded = LoadLanguageLibrary(path, own, languageCode);
  return loaded ? loaded : own;
}

afx::LanguageLibraryLoader ModuleLanguageLoader(const char* name) {
  return {[name](HINSTANCE own, LONG& code) {
            int language = 0;
            HINSTANCE loaded = LoadModuleLanguage(ModuleLanguagePath(name), own, &language);
            code = language;
            return loaded;
          },
          [](HINSTANCE loaded, HINSTANCE own) {
            // Freeing is skipped when the fallback `own` was returned, so the library's own handle
            // is never passed to FreeLanguageLibrary.
            return loaded == own || FreeLanguageLibrary(own, loaded) != FALSE;
          }};
}

CString LoadLibraryString(const afx::ExtensionLibraryStartup& library, const res::Table& builtIn, UINT id) {
  // The library's string wins; the built-in table is searched in order by id, and a missing id
  // yields an empty string.
  CString text = library.loadString(id);
  if (!text.IsEmpty()) return text;
  for (const res::String& string : builtIn.strings)
    if (string.id == id) return string.text;
  return CString();
}

BOOL ModuleDllMain(afx::ExtensionLibraryStartup& library, CComModule& comModule, _ATL_OBJMAP_ENTRY* objects,
                   const GUID* libraryId, HINSTANCE instance, DWORD reason, void (*beforeDetach)()) {
  if (reason == DLL_PROCESS_ATTACH) {
    library.attach();
    comModule.Init(objects, instance, libraryId);
  } else if (reason == DLL_PROCESS_DETACH) {
    // `beforeDetach` runs while the start-up and the COM module are still attached.
    if (beforeDetach) beforeDetach();
    library.detach();
    comModule.Term();
  }
  return TRUE;
}

void HeldDispatch::Hold(IDispatch* object) {
  // AddRef before Release, so holding the object already held does not drop its last reference.
  if (object) object->AddRef();
  if (m_object) m_object->Release();
  m_object = object;
}

HRESULT HeldDispatch::Give(IDispatch** out) const {
  if (!out) return E_INVALIDARG;
  *out = m_object;
  // *out is written even when nothing is held, so the caller sees null together with E_UNEXPECTED.
  if (!m_object) return E_UNEXPECTED;
  m_object->AddRef();
  return S_OK;
}

void HeldModuleObjects::HandOverPim(IDispatch* created, IDispatch** out) {
  if (out) *out = created;
  pim.Hold(created);
  // With no out pointer, the reference `created` came with is dropped after `pim` took its own,
  // leaving `pim` the only holder.
  if (created && !out) created->Release();
}

}  // namespace skarn::modules
