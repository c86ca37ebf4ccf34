// Resource and window ids of the main frame's rebar: its toolbars, the user box's band and the
// View drop-down button.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT IDR_MAIN_TOOLBAR = 20015;
constexpr UINT IDR_SECOND_TOOLBAR = 561;
constexpr UINT IDS_USER_BAND = 20004;  // "User: "
constexpr UINT IDS_USER_LOCKED_BY_SYNC = 20123;
// The chosen user's handheld needs desktop components that are missing; %1 the download address
// ("Core" "DownloadAddress").
constexpr UINT IDS_USER_NEEDS_COMPONENTS = 61310;

constexpr UINT IDW_MAIN_TOOLBAR = 0xE800;
constexpr UINT IDW_REBAR = 0xE804;

constexpr UINT ID_BAND_MAIN_TOOLBAR = 1000;
constexpr UINT ID_BAND_ADDIN_TOOLBAR = 1001;
constexpr UINT ID_BAND_SECOND_TOOLBAR = 1002;
constexpr UINT ID_BAND_USER_BOX = 1003;

// The main toolbar's drop-down button: its arrow shows the View menu's items.
constexpr UINT ID_VIEW_PRIVACY_BUTTON = 32843;
// Posted to the frame when a user was chosen in the user box.
constexpr UINT WM_USER_BOX_CHOSEN = 0x8000 + 0x123;  // WM_APP + 0x123
// More add-in buttons than this put the add-in band on a line of its own.
constexpr int kAddinButtonsBesideMainBar = 6;
