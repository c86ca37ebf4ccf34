// Status bar ("msctls_statusbar32"): panes along the bottom of the parent, or one simple text.
#pragma once

#include "platform/ui/CommonControlsBase.h"

// The ANSI class name and the plain one are the same string.
#define STATUSCLASSNAME "msctls_statusbar32"
#define STATUSCLASSNAMEA STATUSCLASSNAME

// SBARS_SIZEGRIP is a window style and SBT_NOBORDERS a text-drawing flag, so their equal values
// are used in different arguments.
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr DWORD SBT_NOBORDERS = 0x0100;
constexpr DWORD SBT_POPOUT = 0x0200;
constexpr DWORD SBT_OWNERDRAW = 0x1000;
constexpr int SB_SIMPLEID = 0x00FF;

// Each message is an offset from WM_USER; the A names and the plain ones share one value, so
// either spelling sends the same message.
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_SETTEXT = SB_SETTEXTA;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXT = SB_GETTEXTA;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_GETTEXTLENGTH = SB_GETTEXTLENGTHA;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETBORDERS = WM_USER + 7;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;

HWND CreateStatusWindow(LONG style, LPCSTR text, HWND parent, UINT id);
