// The Memo Pad library's entry points ("Jotter.dll").
#include "addressmemo/JotterResource.h"
#include "addressmemo/CMemoPadDoc.h"
#include "addressmemo/CMemoPadView.h"
#include "addressmemo/TableModuleExports.h"
#include "platform/base/Export.h"

namespace {

// The bar's four pictures take consecutive ids from this one, in the order JotterResource.h gives.
constexpr UINT kFirstBitmap = IDB_MEMO_BAR_FIRST;
// Every entry point below reads this, so the view template, bar and menu texts, pictures and
// unreadable-file message come from one place.
constexpr skarn::modules::TableModuleTraits kTraits{
    {IDD_MEMO_VIEW,
     IDS_MEMO_BAR_TEXT,
     IDS_MEMO_MENU_TEXT,
     {kFirstBitmap, kFirstBitmap + 1, kFirstBitmap + 2, kFirstBitmap + 3}},
    IDS_MEMO_UNREADABLE};

}  // namespace

SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  return skarn::modules::InitTableModule<CMemoPadDoc, CMemoPadView>(kTraits, outTemplate, parent, viewId);
}

SKARN_EXPORT_C void TermDLL() {
  // Clears the shared document pointer, as the document's destructor does when the pointer still
  // names that document.
  skarn::modules::ModuleDocument() = nullptr;
}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* out) {
  return skarn::modules::LoadModuleText(kTraits.module, which, out, skarn::modules::LoadModuleString);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* out) {
  return skarn::modules::LoadTableModuleBitmap(kTraits, which, out);
}

SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  return skarn::modules::ModuleBitmapResource(kTraits.module, which);
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 2;
}

// The first argument is ignored. The count and message come from the module's data check.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int* count, CString* message) {
  return skarn::modules::CheckModuleData(kTraits, count, message);
}
