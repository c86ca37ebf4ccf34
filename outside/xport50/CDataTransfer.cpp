/*
 * Defines the single process-wide transfer flag, initially FALSE.
 */
#include "outside/xport50/CDataTransfer.h"

BOOL CDataTransfer::m_bTransferring = FALSE;
