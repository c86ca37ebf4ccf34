// Resource ids of the restarter: its dialog and icon are in RestarterLang.dll.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT IDD_RESTARTER = 102;
constexpr UINT IDR_RESTARTER_ICON = 128;
constexpr UINT IDC_RESTARTER_TEXT = 1000;
