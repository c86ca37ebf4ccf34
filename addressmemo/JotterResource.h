// Resource and control ids of the Memo Pad module.
#pragma once

#include "platform/base/Base.h"

constexpr UINT IDD_MEMO_VIEW = 24200;
constexpr UINT IDS_MEMO_BAR_TEXT = 24201;
constexpr UINT IDS_MEMO_MENU_TEXT = 24202;
constexpr UINT IDS_MEMO_TITLE = 24203;
constexpr UINT IDS_MEMO_UNREADABLE = 24204;
constexpr UINT IDS_MEMO_MASKED = 24205;
constexpr UINT IDS_MEMO_UNTITLED = 24206;

// The component bar's pictures (GetDllBitmapResource): selected large and small, unselected large
// and small (res/jotter).
constexpr UINT IDB_MEMO_BAR_FIRST = 24240;

constexpr UINT IDC_MEMO_LIST = 24210;
constexpr UINT IDC_MEMO_TEXT = 24211;
constexpr UINT IDC_MEMO_FILTER = 24212;
constexpr UINT IDC_MEMO_CATEGORY = 24213;
constexpr UINT IDC_MEMO_PRIVATE = 24214;
constexpr UINT IDC_MEMO_FILTER_LABEL = 24215;
constexpr UINT IDC_MEMO_CATEGORY_LABEL = 24216;
constexpr UINT IDC_MEMO_NEW = 24220;
constexpr UINT IDC_MEMO_SAVE = 24221;
constexpr UINT IDC_MEMO_DELETE = 24222;
