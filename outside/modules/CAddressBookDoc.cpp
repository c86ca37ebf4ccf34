/*
 * Makes the Address Book document creatable at run time, titled from a string resource of the
 * module.
 */
#include "outside/modules/CAddressBookDoc.h"

#include "outside/modules/AddressResource.h"
#include "outside/modules/ModuleSupport.h"

IMPLEMENT_DYNCREATE(CAddressBookDoc, CTuvoUICompDoc)

CAddressBookDoc::CAddressBookDoc() {
  SetTitle(skarn::modules::LoadModuleString(IDS_ADDRESS_TITLE));
}
