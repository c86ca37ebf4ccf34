// VdCmn50: the desktop's dialog library. It carries the dialog base (CBaseDialog), the bitmap
// button (CTuvoBitmapButton) and a few shared resources, which callers reach through the resource
// chain once InitVdCmnDLL has entered the library there.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"
#include "outside/vdcmn50/CTuvoBitmapButton.h"

// Pictures of the synchronisation actions (16 x 16).
constexpr UINT IDB_VDCMN_NOTHING = 132;              // neither side changes
constexpr UINT IDB_VDCMN_DESKTOP_TO_HANDHELD = 133;  // desktop overwrites handheld
constexpr UINT IDB_VDCMN_HANDHELD_TO_DESKTOP = 134;  // handheld overwrites desktop
constexpr UINT IDB_VDCMN_SYNCHRONISE = 135;          // both ways
// "%s": the application name, printf style.
constexpr UINT IDS_VDCMN_ACTION_PROMPT = 412;

// Enters the library in the resource chain (once per process; later calls do nothing). TRUE.
BOOL InitVdCmnDLL();
// The library's own module (its resources).
HINSTANCE VdCmnResourceHandle();
