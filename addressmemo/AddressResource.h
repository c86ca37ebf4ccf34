// Resource and control ids of the Address Book module.
#pragma once

#include "platform/base/Base.h"

constexpr UINT IDD_ADDRESS_VIEW = 24100;
constexpr UINT IDS_ADDRESS_BAR_TEXT = 24101;
constexpr UINT IDS_ADDRESS_MENU_TEXT = 24102;
constexpr UINT IDS_ADDRESS_TITLE = 24103;
constexpr UINT IDS_ADDRESS_UNREADABLE = 24104;
constexpr UINT IDS_ADDRESS_SHOW_CARDS = 24105;
constexpr UINT IDS_ADDRESS_SHOW_LIST = 24106;

// The component bar's pictures (GetDllBitmapResource): selected large and small, unselected large
// and small (res/address).
constexpr UINT IDB_ADDRESS_BAR_FIRST = 24140;

// Controls of the view. The lookup edit keeps the id the address side lists use.
constexpr UINT IDC_ADDR_LOOKUP = 1091;
constexpr UINT IDC_ADDR_LOOKUP_LABEL = 24107;
constexpr UINT IDC_ADDR_LIST = 24110;
constexpr UINT IDC_ADDR_CARDS = 24111;
constexpr UINT IDC_ADDR_FILTER = 24112;
constexpr UINT IDC_ADDR_FILTER_LABEL = 24113;
constexpr UINT IDC_ADDR_LAST_NAME = 24120;
constexpr UINT IDC_ADDR_FIRST_NAME = 24121;
constexpr UINT IDC_ADDR_COMPANY = 24122;
constexpr UINT IDC_ADDR_PHONE = 24123;
constexpr UINT IDC_ADDR_CATEGORY = 24124;
constexpr UINT IDC_ADDR_PRIVATE = 24125;
constexpr UINT IDC_ADDR_LAST_NAME_LABEL = 24126;
constexpr UINT IDC_ADDR_FIRST_NAME_LABEL = 24127;
constexpr UINT IDC_ADDR_COMPANY_LABEL = 24128;
constexpr UINT IDC_ADDR_PHONE_LABEL = 24129;
constexpr UINT IDC_ADDR_CATEGORY_LABEL = 24134;
constexpr UINT IDC_ADDR_NEW = 24130;
constexpr UINT IDC_ADDR_SAVE = 24131;
constexpr UINT IDC_ADDR_DELETE = 24132;
constexpr UINT IDC_ADDR_TOGGLE = 24133;
