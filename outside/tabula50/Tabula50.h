// The record-table library: every class of it, and its start-up call.
#pragma once

#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbCatMemberField.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/CRepEvtIterator.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaTypes.h"

// Prepares the library for use; nothing needs preparing here. TRUE.
BOOL InitTableDLL();
