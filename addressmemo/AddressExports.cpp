// The Address Book library's entry points ("Address.dll").
#include "addressmemo/AddressResource.h"
#include "addressmemo/CAddressBookDoc.h"
#include "addressmemo/CAddressBookView.h"
#include "addressmemo/TableModuleExports.h"
#include "platform/base/Export.h"

namespace {

// The four component-bar pictures use consecutive ids counted from this one, so the resource table
// must keep them in the same order: selected large and small, then unselected large and small.
constexpr UINT kFirstBitmap = IDB_ADDRESS_BAR_FIRST;
// The inner group is the module part (view template, bar text, menu text, pictures) that
// LoadDllText and GetDllBitmapResource read. The outer value adds the unreadable-file message that
// the data check reports.
constexpr skarn::modules::TableModuleTraits kTraits{
    {IDD_ADDRESS_VIEW,
     IDS_ADDRESS_BAR_TEXT,
     IDS_ADDRESS_MENU_TEXT,
     {kFirstBitmap, kFirstBitmap + 1, kFirstBitmap + 2, kFirstBitmap + 3}},
    IDS_ADDRESS_UNREADABLE};

}  // namespace

SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  // The document and view types passed here decide what the template builds; the host's parent
  // window and view id go through unchanged.
  return skarn::modules::InitTableModule<CAddressBookDoc, CAddressBookView>(kTraits, outTemplate, parent,
                                                                            viewId);
}

SKARN_EXPORT_C void TermDLL() {
  // Drops the module's document reference, so that nothing after termination reaches a document
  // that is gone.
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

// The first argument is ignored; the count and the message come from the module's data check
// alone.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int* count, CString* message) {
  return skarn::modules::CheckModuleData(kTraits, count, message);
}
