// Umbrella header of the import/export library.
#pragma once

#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CDataTransfer.h"
#include "outside/xport50/CFileTypeArray.h"
#include "outside/xport50/CTodoClipboardData.h"
#include "outside/xport50/CTodoDataTransfer.h"
#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/Xport50Resource.h"
#include "outside/xport50/CExpFileDlg.h"
#include "outside/xport50/CImpFileDlg.h"
#include "outside/xport50/CVCalImportDlg.h"
