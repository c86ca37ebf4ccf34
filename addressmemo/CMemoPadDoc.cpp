/*
 * Registers the Memo Pad document for dynamic creation and, on construction, sets its title from
 * the module's string IDS_MEMO_TITLE.
 */
#include "addressmemo/CMemoPadDoc.h"

#include "addressmemo/JotterResource.h"
#include "addressmemo/ModuleSupport.h"

IMPLEMENT_DYNCREATE(CMemoPadDoc, CTuvoUICompDoc)

CMemoPadDoc::CMemoPadDoc() {
  SetTitle(skarn::modules::LoadModuleString(IDS_MEMO_TITLE));
}
