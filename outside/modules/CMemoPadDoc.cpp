/*
 * Makes the Memo Pad document creatable at run time, titled from a module string.
 */
#include "outside/modules/CMemoPadDoc.h"

#include "outside/modules/JotterResource.h"
#include "outside/modules/ModuleSupport.h"

IMPLEMENT_DYNCREATE(CMemoPadDoc, CTuvoUICompDoc)

CMemoPadDoc::CMemoPadDoc() {
  SetTitle(skarn::modules::LoadModuleString(IDS_MEMO_TITLE));
}
