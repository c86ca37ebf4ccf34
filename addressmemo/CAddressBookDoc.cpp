/*
 * Builds the Address Book document and titles it from the module's own string table.
 */
#include "addressmemo/CAddressBookDoc.h"

#include "addressmemo/AddressResource.h"
#include "addressmemo/ModuleSupport.h"

IMPLEMENT_DYNCREATE(CAddressBookDoc, CTuvoUICompDoc)

CAddressBookDoc::CAddressBookDoc() {
  SetTitle(skarn::modules::LoadModuleString(IDS_ADDRESS_TITLE));
}
