// The module interface both libraries export, written once: InitDLL makes the template, the
// document and the view (a child of the main frame with the id the desktop gives); the texts and
// the bar images; the consistency check of the open table. Each library instantiates it with its
// own document and view classes and resource ids (AddressExports.cpp, JotterExports.cpp).
#pragma once

#include <memory>

#include "outside/modules/CModuleTableDoc.h"
#include "outside/modules/ModuleSupport.h"
#include "platform/mfc/MFC.h"

namespace skarn::modules {

// What tells the two libraries apart.
struct ModuleTraits {
  UINT templateId;
  UINT barTextId;
  UINT menuTextId;
  UINT unreadableId;  // "... %s cannot be read ..."
  UINT firstBitmapId;
};

// The library's one document (null before InitDLL and after TermDLL).
inline CModuleTableDoc*& ModuleDocument() {
  static CModuleTableDoc* document = nullptr;
  return document;
}

// `docClass` and `viewClass` are the run-time classes of Doc and View.
template <class Doc, class View>
BOOL InitModule(const ModuleTraits& traits, CRuntimeClass* docClass, CRuntimeClass* viewClass,
                CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  if (!outTemplate) return FALSE;
  *outTemplate = nullptr;
  if (!parent) return FALSE;
  auto docTemplate =
      std::make_unique<CSingleDocTemplate>(traits.templateId, docClass, RUNTIME_CLASS(CFrameWnd), viewClass);
  auto document = std::make_unique<Doc>();
  auto* view = new View;  // a window deletes itself when it is destroyed
  CCreateContext context;
  context.m_pCurrentDoc = document.get();
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), parent, viewId, &context)) {
    delete view;
    return FALSE;
  }
  ModuleDocument() = document.get();
  docTemplate->AddDocument(document.release());
  *outTemplate = docTemplate.release();
  return TRUE;
}

inline BOOL LoadModuleText(const ModuleTraits& traits, int which, CString* out) {
  if (!out || (which != 0 && which != 1)) return FALSE;
  CString text = LoadModuleString(which == 0 ? traits.barTextId : traits.menuTextId);
  if (text.IsEmpty()) return FALSE;
  *out = text;
  return TRUE;
}

inline BOOL LoadModuleBitmap(const ModuleTraits& traits, int which, CBitmap* out) {
  return LoadBarPicture(which, traits.firstBitmapId, out);
}

inline int ModuleBitmapResource(const ModuleTraits& traits, int which) {
  return which >= 0 && which <= 3 ? static_cast<int>(traits.firstBitmapId) + which : -1;
}

// TRUE when the user's table was read (or is new); FALSE with a message when it could not be
// read. Nothing is repaired: the file is left for the user.
inline BOOL CheckModuleData(const ModuleTraits& traits, int* count, CString* message) {
  CModuleTableDoc* doc = ModuleDocument();
  if (!doc || doc->GetUnreadablePath().IsEmpty()) return TRUE;
  if (count) ++*count;
  if (message) message->Format(LoadModuleString(traits.unreadableId), doc->GetUnreadablePath().GetString());
  return FALSE;
}

}  // namespace skarn::modules
