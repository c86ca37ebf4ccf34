// Rebar ("ReBarWindow32"): bands in rows, each holding a child window (reparented to the rebar)
// with an optional gripper and title; WM_COMMAND and WM_NOTIFY of the children go on to the
// rebar's parent. The rebar keeps the height of its rows and tells the parent when it changes.
#pragma once

#include "platform/ui/CommonControlsBase.h"
#include "platform/ui/ImageList.h"

// The window class name that rebarProc serves.
#define REBARCLASSNAME "ReBarWindow32"
#define REBARCLASSNAMEA REBARCLASSNAME

// RebarControl.cpp reads only RBS_VARHEIGHT and RBS_BANDBORDERS of these rebar window styles.
constexpr DWORD RBS_TOOLTIPS = 0x0100;
constexpr DWORD RBS_VARHEIGHT = 0x0200;
constexpr DWORD RBS_BANDBORDERS = 0x0400;
constexpr DWORD RBS_FIXEDORDER = 0x0800;
constexpr DWORD RBS_REGISTERDROP = 0x1000;
constexpr DWORD RBS_AUTOSIZE = 0x2000;
constexpr DWORD RBS_VERTICALGRIPPER = 0x4000;
constexpr DWORD RBS_DBLCLKTOGGLE = 0x8000;

// Band styles in fStyle; layout and paint use BREAK, FIXEDSIZE, HIDDEN, VARIABLEHEIGHT,
// GRIPPERALWAYS, NOGRIPPER and HIDETITLE.
constexpr UINT RBBS_BREAK = 0x0001;
constexpr UINT RBBS_FIXEDSIZE = 0x0002;
constexpr UINT RBBS_CHILDEDGE = 0x0004;
constexpr UINT RBBS_HIDDEN = 0x0008;
constexpr UINT RBBS_NOVERT = 0x0010;
constexpr UINT RBBS_FIXEDBMP = 0x0020;
constexpr UINT RBBS_VARIABLEHEIGHT = 0x0040;
constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;
constexpr UINT RBBS_NOGRIPPER = 0x0100;
constexpr UINT RBBS_USECHEVRON = 0x0200;
constexpr UINT RBBS_HIDETITLE = 0x0400;
constexpr UINT RBBS_TOPALIGN = 0x0800;

// Bits of fMask choosing which members of REBARBANDINFOA are read on insert and set, or filled on
// get.
constexpr UINT RBBIM_STYLE = 0x0001;
constexpr UINT RBBIM_COLORS = 0x0002;
constexpr UINT RBBIM_TEXT = 0x0004;
constexpr UINT RBBIM_IMAGE = 0x0008;
constexpr UINT RBBIM_CHILD = 0x0010;
constexpr UINT RBBIM_CHILDSIZE = 0x0020;
constexpr UINT RBBIM_SIZE = 0x0040;
constexpr UINT RBBIM_BACKGROUND = 0x0080;
constexpr UINT RBBIM_ID = 0x0100;
constexpr UINT RBBIM_IDEALSIZE = 0x0200;
constexpr UINT RBBIM_LPARAM = 0x0400;
constexpr UINT RBBIM_HEADERSIZE = 0x0800;

// cbSize may name the structure without its later members (down to cyChild's place).
struct REBARBANDINFOA {
  // At least the offset of cyChild. cyChild, cyMaxChild and cyIntegral, then cxIdeal, lParam and
  // cxHeader, are used only when cbSize covers them.
  UINT cbSize;
  UINT fMask;
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  LPSTR lpText;
  // Size of the lpText buffer in characters, terminator included; used only when reading text
  // back.
  UINT cch;
  int iImage;
  HWND hwndChild;
  UINT cxMinChild;
  UINT cyMinChild;
  // The asked width, header included; 0 asks for the band's minimum.
  UINT cx;
  HBITMAP hbmBack;
  UINT wID;
  UINT cyChild;
  UINT cyMaxChild;
  UINT cyIntegral;
  UINT cxIdeal;
  LPARAM lParam;
  // Overrides the computed header width when set; reading it back gives the width in use.
  UINT cxHeader;
};
typedef REBARBANDINFOA REBARBANDINFO;
typedef REBARBANDINFOA* LPREBARBANDINFO;
typedef const REBARBANDINFOA* LPCREBARBANDINFO;

constexpr UINT RBIM_IMAGELIST = 0x0001;
struct REBARINFO {
  UINT cbSize;
  UINT fMask;
  HIMAGELIST himl;
};

constexpr UINT RBHT_NOWHERE = 0x0001;
constexpr UINT RBHT_CAPTION = 0x0002;
constexpr UINT RBHT_CLIENT = 0x0003;
constexpr UINT RBHT_GRABBER = 0x0004;

// pt is in rebar client coordinates on input; flags and iBand are filled in, iBand -1 on a miss.
struct RBHITTESTINFO {
  POINT pt;
  UINT flags;
  int iBand;
};
typedef RBHITTESTINFO* LPRBHITTESTINFO;

// The A and unsuffixed names are the same messages; for most band messages wParam is a band index.
constexpr UINT RB_INSERTBANDA = WM_USER + 1;
constexpr UINT RB_INSERTBAND = RB_INSERTBANDA;
constexpr UINT RB_DELETEBAND = WM_USER + 2;
constexpr UINT RB_GETBARINFO = WM_USER + 3;
constexpr UINT RB_SETBARINFO = WM_USER + 4;
constexpr UINT RB_SETBANDINFOA = WM_USER + 6;
constexpr UINT RB_SETBANDINFO = RB_SETBANDINFOA;
constexpr UINT RB_SETPARENT = WM_USER + 7;
constexpr UINT RB_HITTEST = WM_USER + 8;
constexpr UINT RB_GETRECT = WM_USER + 9;
constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
constexpr UINT RB_GETROWHEIGHT = WM_USER + 14;
constexpr UINT RB_IDTOINDEX = WM_USER + 16;
constexpr UINT RB_GETTOOLTIPS = WM_USER + 17;
constexpr UINT RB_SETTOOLTIPS = WM_USER + 18;
constexpr UINT RB_SETBKCOLOR = WM_USER + 19;
constexpr UINT RB_GETBKCOLOR = WM_USER + 20;
constexpr UINT RB_SETTEXTCOLOR = WM_USER + 21;
constexpr UINT RB_GETTEXTCOLOR = WM_USER + 22;
constexpr UINT RB_SIZETORECT = WM_USER + 23;
constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
constexpr UINT RB_GETBANDINFOA = WM_USER + 29;
constexpr UINT RB_GETBANDINFO = RB_GETBANDINFOA;
constexpr UINT RB_MINIMIZEBAND = WM_USER + 30;
constexpr UINT RB_MAXIMIZEBAND = WM_USER + 31;
constexpr UINT RB_GETBANDBORDERS = WM_USER + 34;
constexpr UINT RB_SHOWBAND = WM_USER + 35;
constexpr UINT RB_MOVEBAND = WM_USER + 39;

// Unsigned wraparound gives notification codes below zero, and rebar codes count down from this
// one.
constexpr UINT RBN_FIRST = 0u - 831u;
// Sent with WM_NOTIFY to the notify window whenever relayout finds a new bar height.
constexpr UINT RBN_HEIGHTCHANGE = RBN_FIRST - 0;
