// The Memo Pad library's entry points ("Jotter.dll").
#include "outside/modules/JotterResource.h"
#include "outside/modules/CMemoPadDoc.h"
#include "outside/modules/CMemoPadView.h"
#include "outside/modules/ModuleExports.h"
#include "platform/base/Export.h"

namespace {

// Memo Pad's own resource ids; ModuleExports.h serves both libraries from such a set.
constexpr skarn::modules::ModuleTraits kTraits{IDD_MEMO_VIEW, IDS_MEMO_BAR_TEXT, IDS_MEMO_MENU_TEXT,
                                               IDS_MEMO_UNREADABLE, IDB_MEMO_BAR_FIRST};

}  // namespace

// Builds the template, the Memo Pad document and the view. With a null outTemplate or parent, or a
// view that cannot be created, it answers FALSE.
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  return skarn::modules::InitModule<CMemoPadDoc, CMemoPadView>(
      kTraits, RUNTIME_CLASS(CMemoPadDoc), RUNTIME_CLASS(CMemoPadView), outTemplate, parent, viewId);
}

// Clears ModuleDocument() without deleting anything, since the template was given the document.
SKARN_EXPORT_C void TermDLL() {
  skarn::modules::ModuleDocument() = nullptr;
}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* out) {
  return skarn::modules::LoadModuleText(kTraits, which, out);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* out) {
  return skarn::modules::LoadModuleBitmap(kTraits, which, out);
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  return skarn::modules::ModuleBitmapResource(kTraits, which);
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 2;
}

// The first argument is ignored. count rises only when the open table could not be read.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int* count, CString* message) {
  return skarn::modules::CheckModuleData(kTraits, count, message);
}
