// The Address Book library's entry points ("Address.dll").
#include "outside/modules/AddressResource.h"
#include "outside/modules/CAddressBookDoc.h"
#include "outside/modules/CAddressBookView.h"
#include "outside/modules/ModuleExports.h"
#include "platform/base/Export.h"

namespace {

// The ids that tell this library apart: the template, the bar and menu texts, the message for an
// unreadable table, and the first of four bar bitmaps.
constexpr skarn::modules::ModuleTraits kTraits{IDD_ADDRESS_VIEW, IDS_ADDRESS_BAR_TEXT, IDS_ADDRESS_MENU_TEXT,
                                               IDS_ADDRESS_UNREADABLE, IDB_ADDRESS_BAR_FIRST};

}  // namespace

// Answers FALSE for a null outTemplate or parent. On success the document belongs to the template
// and is also reachable through ModuleDocument().
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  return skarn::modules::InitModule<CAddressBookDoc, CAddressBookView>(
      kTraits, RUNTIME_CLASS(CAddressBookDoc), RUNTIME_CLASS(CAddressBookView), outTemplate, parent, viewId);
}

// Only forgets the pointer, after which CheckDatFileConsistency reports success. The document
// itself was handed to the template.
SKARN_EXPORT_C void TermDLL() {
  skarn::modules::ModuleDocument() = nullptr;
}

SKARN_EXPORT_C BOOL LoadDllText(int which, CString* out) {
  return skarn::modules::LoadModuleText(kTraits, which, out);
}

SKARN_EXPORT_C BOOL LoadDllBitmap(int which, CBitmap* out) {
  return skarn::modules::LoadModuleBitmap(kTraits, which, out);
}

// which values 0 to 3 map to consecutive bitmap ids; anything else gives -1.
SKARN_EXPORT_C int GetDllBitmapResource(int which) {
  return skarn::modules::ModuleBitmapResource(kTraits, which);
}

SKARN_EXPORT_C UINT GetDllPriority() {
  return 2;
}

SKARN_EXPORT_C BOOL CheckDatFileConsistency(int, int* count, CString* message) {
  return skarn::modules::CheckModuleData(kTraits, count, message);
}
