// Umbrella header of the shared desktop library.
#pragma once

#include "sharekit/AddressFormat.h"
#include "sharekit/CBitArrayHelper.h"
#include "sharekit/CCommandLineHelper.h"
#include "sharekit/CDalAccessController.h"
#include "sharekit/CMapFileHelper.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/CRegistryHelper.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/CUiPrefsData.h"
#include "sharekit/DateFunctions.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/RecordFunctions.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"
#include "sharekit/TransformTokens.h"
#include "sharekit/TuvoQueryVersionValue.h"
