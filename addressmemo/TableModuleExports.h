// What the Address Book and Memo Pad libraries add to the module skeleton (sharekit/ModuleExports.h):
// their one table document, their bar pictures, and the check of the open table. Each library instantiates it
// with its own document and view classes and resource ids (AddressExports.cpp, JotterExports.cpp).
#pragma once

#include "addressmemo/CModuleTableDoc.h"
#include "addressmemo/ModuleSupport.h"
#include "platform/mfc/MFC.h"
#include "sharekit/ModuleExports.h"

namespace skarn::modules {

struct TableModuleTraits {
  ModuleTraits module;
  UINT unreadableId;  // "... %s cannot be read ..."
};

// The library's one document (null before InitDLL and after TermDLL).
inline CModuleTableDoc*& ModuleDocument() {
  static CModuleTableDoc* document = nullptr;
  return document;
}

template <class Doc, class View>
BOOL InitTableModule(const TableModuleTraits& traits, CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  auto made = InitModule<Doc, View>(traits.module, outTemplate, parent, viewId);
  if (!made) return FALSE;
  ModuleDocument() = made.document;
  return TRUE;
}

inline BOOL LoadTableModuleBitmap(const TableModuleTraits& traits, int which, CBitmap* out) {
  return LoadBarPicture(which, traits.module.bitmapIds[0], out);
}

// TRUE when the user's table was read (or is new); FALSE with a message when it could not be
// read. Nothing is repaired: the file is left for the user.
inline BOOL CheckModuleData(const TableModuleTraits& traits, int* count, CString* message) {
  CModuleTableDoc* doc = ModuleDocument();
  if (!doc || doc->GetUnreadablePath().IsEmpty()) return TRUE;
  if (count) ++*count;
  if (message) message->Format(LoadModuleString(traits.unreadableId), doc->GetUnreadablePath().GetString());
  return FALSE;
}

}  // namespace skarn::modules
