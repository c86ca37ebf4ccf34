// The common controls: image lists, the header and the list view (report mode), with the styles,
// messages, notifications and structures the system's windows use. Their window classes are
// registered with the standard controls; InitCommonControls(Ex) only confirms they exist.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

// dwICC is an OR of the ICC_ bits that follow, naming the class groups the caller asks for.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x0001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x0002;
constexpr DWORD ICC_BAR_CLASSES = 0x0004;
constexpr DWORD ICC_TAB_CLASSES = 0x0008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x0010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x0020;
// ICC_WIN95_CLASSES covers every bit from 0x0001 to 0x0080, so it includes all six flags above it;
// ICC_DATE_CLASSES (0x0100) lies outside it and must be ORed in separately.
constexpr DWORD ICC_WIN95_CLASSES = 0x00FF;
constexpr DWORD ICC_DATE_CLASSES = 0x0100;
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Notification header of WM_NOTIFY.
struct NMHDR {
  // hwndFrom, idFrom and code are filled in for the sender, so a receiver can tell which control
  // and which event a WM_NOTIFY carries before it reads the larger structure.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// Notification codes every common control sends.
constexpr UINT NM_FIRST = 0u;
// These codes are negative numbers held in a UINT: NM_CLICK is 0u - 2 = 0xFFFFFFFE, which reads as
// -2 when cast to int. Each control family below counts down from its own FIRST value, so the
// families don't share codes.
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// A COLORREF from RGB() keeps its top byte zero. Both markers have a nonzero top byte, so neither
// can be mistaken for a real colour.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// ---------------------------------------------------------------------------------------------
// Image lists: equal-sized images, each with an optional mask (white = transparent).

struct SkarnImageList;
// Callers only hold this pointer to the opaque image-list structure and pass it back to the
// ImageList_ functions.
typedef SkarnImageList* HIMAGELIST;

// ILC_MASK asks for a mask beside each image. The ILC_COLOR values name bits per pixel: ILC_COLOR4
// is 4, ILC_COLOR8 is 8, 0x10 is 16, 0x18 is 24 and 0x20 is 32.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// These are the style flags of ImageList_Draw and ImageList_DrawEx. ILD_NORMAL is 0, so it is
// simply the absence of the other bits.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;

// cx by cy is the size that every image in the list has; the strip and icon functions below cut or
// draw to that size.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
// The width and height of the list's images are written through cx and cy.
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the images of a bitmap strip (its width divided by the image width); the mask bitmap, when
// given, is monochrome with white where the image is transparent. Returns the first new index.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, with the mask made from the pixels of `maskColor`.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Unlike ImageList_ReplaceIcon, this takes a bitmap and a mask, the same pair as ImageList_Add,
// and returns BOOL rather than an index.
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Replaces image `index` (-1: appends) with an icon drawn at the list's size.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
// Passing -1 makes ImageList_ReplaceIcon append, so the result is the index of the new image.
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
  return ImageList_ReplaceIcon(list, -1, icon);
}
// Removes image `index`, or all images for -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Passing -1 to ImageList_Remove clears the whole list in one call.
inline BOOL ImageList_RemoveAll(HIMAGELIST list) {
  return ImageList_Remove(list, -1);
}
// The colour set here is the one ImageList_DrawEx uses when it is given CLR_DEFAULT as its
// background.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// style takes the ILD_ flags above.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// As ImageList_Draw, within cx x cy (0: the image size), with `background` (CLR_NONE: see-through,
// CLR_DEFAULT: the list's background colour).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int cx, int cy, COLORREF background,
                      COLORREF foreground, UINT style);
// A list made from a bitmap resource cut into images `cx` wide; `maskColor` (or CLR_NONE) gives the
// mask. Only bitmaps (type 0) are loaded.
HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF maskColor,
                               UINT type, UINT flags);

// ---------------------------------------------------------------------------------------------
// Header control ("SysHeader32"): a row of column titles that can be clicked, resized and
// reordered. Items keep their insertion index; the order array gives the order they are shown in.

#define WC_HEADER "SysHeader32"
// The A names and the plain names are the same here, as in the other classes below, because every
// text in these structures is a narrow LPSTR.
#define WC_HEADERA WC_HEADER

// These are window styles of the header itself. HDS_HORZ is 0, so it is only the absence of the
// other bits.
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HOTTRACK = 0x0004;
constexpr DWORD HDS_HIDDEN = 0x0008;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FULLDRAG = 0x0080;

// These bits in HDITEMA.mask choose which members are read or written. HDI_HEIGHT shares
// HDI_WIDTH's bit because cxy holds either the width or the height.
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_BITMAP = 0x0010;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

// The low two bits of fmt are the justification (HDF_JUSTIFYMASK), and the higher bits are flags
// ORed on top. For example, HDF_CENTER | HDF_STRING is 0x4002, and 0x4002 & HDF_JUSTIFYMASK gives
// 2, which is centred.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

// These identify the control type in owner-draw requests; ODT_TAB (101), declared with the tab
// control, sits between these two values.
constexpr UINT ODT_HEADER = 100;
constexpr UINT ODT_LISTVIEW = 102;

// mask names the valid members. For reading text, pszText is the caller's buffer and cchTextMax
// its size in chars; iOrder is the item's place in the display order, apart from its insertion
// index.
struct HDITEMA {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
typedef HDITEMA HDITEM;
typedef HDITEMA* LPHDITEMA;
typedef HDITEMA* LPHDITEM;

// HDM_LAYOUT's argument pairs a rectangle to lay the header out in with a WINDOWPOS to receive the
// header's position.
struct HDLAYOUT {
  RECT* prc;
  WINDOWPOS* pwpos;
};
typedef HDLAYOUT* LPHDLAYOUT;

// These are bit flags and may be combined. The four HHT_ABOVE to HHT_TOLEFT values sit in a
// separate byte from the on-header values.
constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
constexpr UINT HHT_ONDIVOPEN = 0x0008;
constexpr UINT HHT_ABOVE = 0x0100;
constexpr UINT HHT_BELOW = 0x0200;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;

// pt is the input, in the header's client coordinates; flags takes HHT_ bits and iItem the item
// hit.
struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
typedef HDHITTESTINFO* LPHDHITTESTINFO;

// Header messages are numbered from 0x1200. Values 10 to 14 and 16 after HDM_FIRST are not defined
// here.
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEMA = HDM_FIRST + 1;
constexpr UINT HDM_INSERTITEM = HDM_INSERTITEMA;
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;
constexpr UINT HDM_GETITEM = HDM_GETITEMA;
constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
constexpr UINT HDM_SETITEM = HDM_SETITEMA;
constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;
// This maps a position in the display order to the item's insertion index, the two numberings the
// order array links.
constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17;
constexpr UINT HDM_SETORDERARRAY = HDM_FIRST + 18;

// These codes are negative as ints: HDN_FIRST is -300, so HDN_ITEMCLICK is -302 and HDN_ENDDRAG
// -311. Offsets 4 and 9 are not defined here.
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCHANGINGA = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGING = HDN_ITEMCHANGINGA;
constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCHANGED = HDN_ITEMCHANGEDA;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
constexpr UINT HDN_ITEMCLICK = HDN_ITEMCLICKA;
constexpr UINT HDN_ITEMDBLCLICKA = HDN_FIRST - 3;
constexpr UINT HDN_ITEMDBLCLICK = HDN_ITEMDBLCLICKA;
constexpr UINT HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_DIVIDERDBLCLICKA;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
constexpr UINT HDN_BEGINTRACK = HDN_BEGINTRACKA;
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
constexpr UINT HDN_ENDTRACK = HDN_ENDTRACKA;
constexpr UINT HDN_TRACKA = HDN_FIRST - 8;
constexpr UINT HDN_TRACK = HDN_TRACKA;
constexpr UINT HDN_BEGINDRAG = HDN_FIRST - 10;
constexpr UINT HDN_ENDDRAG = HDN_FIRST - 11;

// hdr comes first, so the WM_NOTIFY lParam can be read as NMHDR* to learn the code before it is
// cast to this type; every NM structure in this header follows the same rule. pitem may carry the
// item's values with their mask.
struct NMHEADERA {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMA* pitem;
};
typedef NMHEADERA NMHEADER;
typedef NMHEADERA* LPNMHEADER;
typedef NMHEADERA HD_NOTIFY;

// ---------------------------------------------------------------------------------------------
// List view ("SysListView32"), report mode: rows of an item and its sub-items under a header. The
// other views are accepted and shown as a report.

#define WC_LISTVIEW "SysListView32"
// The list view uses the same naming as the classes above: the A name and the plain name are one
// class.
#define WC_LISTVIEWA WC_LISTVIEW

// The view type takes the low two bits, so it is compared after masking: (style & LVS_TYPEMASK) ==
// LVS_REPORT, where LVS_REPORT is 1. LVS_ICON is 0, the value when no type is given.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// These live in a separate DWORD set with LVM_SETEXTENDEDLISTVIEWSTYLE, not in the window style,
// so their values may repeat window-style bits.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x0008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_INFOTIP = 0x0400;
constexpr DWORD LVS_EX_LABELTIP = 0x4000;

// These numbers choose which of the list view's image lists LVM_SETIMAGELIST or LVM_GETIMAGELIST
// addresses.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// These are bits of LVITEMA.mask, naming which members are valid.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIF_DI_SETITEM = 0x1000;

// The low bits are single flags; the two masks hold small indexes. Bits 8 to 11 hold an overlay
// image number, and bits 12 to 15 a state image number, so state image 2 is 2 << 12 = 0x2000.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

// The all-ones pointer value is distinct from null and from any real string address. Put in
// pszText, it marks text to be supplied on demand through LVN_GETDISPINFO.
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA
// In iImage, -1 asks for the image on demand in the same way as the text callback, and -2 marks no
// image.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;

// iItem is the row and iSubItem the column (0 for the item itself). Only the state bits set in
// stateMask are read or changed. When text is read, pszText and cchTextMax give the caller's
// buffer.
struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
typedef LVITEMA LVITEM;
typedef LVITEMA LV_ITEM;
typedef LVITEMA* LPLVITEMA;
typedef LVITEMA* LPLVITEM;

// These are bits of LVCOLUMNA.mask.
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;

// The justification and image values equal their HDF_ counterparts (RIGHT 1, CENTER 2, IMAGE
// 0x0800, BITMAP_ON_RIGHT 0x1000), so a column's format lines up with its header item's fmt bits.
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVCFMT_IMAGE = 0x0800;
constexpr int LVCFMT_BITMAP_ON_RIGHT = 0x1000;
constexpr int LVCFMT_COL_HAS_IMAGES = 0x8000;

// cx is the width in pixels, iSubItem the sub-item whose text the column shows, and iOrder the
// column's place in the display order.
struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
typedef LVCOLUMNA LVCOLUMN;
typedef LVCOLUMNA LV_COLUMN;
typedef LVCOLUMNA* LPLVCOLUMNA;
typedef LVCOLUMNA* LPLVCOLUMN;

// These negative widths are requests to size a column rather than sizes: -1 fits the contents, and
// -2 fits the contents and the header text.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// LVNI_ALL is 0; the other bits narrow the search of LVM_GETNEXTITEM by state or direction.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

// These values choose which part of an item LVM_GETITEMRECT measures.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

// LVHT_ONITEM is the OR of the three on-item bits: 0x0002 | 0x0004 | 0x0008 = 0x000E.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;

// pt is the input in client coordinates; flags, iItem and, for LVM_SUBITEMHITTEST, iSubItem are
// the results.
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;

// These are bits of LVFINDINFOA.flags. LVFI_PARTIAL narrows LVFI_STRING to a prefix match, and
// LVFI_WRAP continues the search from the start.
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;

// psz is read for LVFI_STRING and lParam for LVFI_PARAM.
struct LVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
typedef LVFINDINFOA LVFINDINFO;

// Compares the item data of two items: negative, zero or positive.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// List-view messages start at 0x1000. Gaps are left where no message is defined, for example
// offsets 22 to 24 and 32 to 34.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
constexpr UINT LVM_GETITEM = LVM_GETITEMA;
constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
constexpr UINT LVM_SETITEM = LVM_SETITEMA;
constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMA;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETCALLBACKMASK = LVM_FIRST + 10;
constexpr UINT LVM_SETCALLBACKMASK = LVM_FIRST + 11;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
constexpr UINT LVM_FINDITEM = LVM_FINDITEMA;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_SETITEMPOSITION = LVM_FIRST + 15;
constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr UINT LVM_GETSTRINGWIDTHA = LVM_FIRST + 17;
constexpr UINT LVM_GETSTRINGWIDTH = LVM_GETSTRINGWIDTHA;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
constexpr UINT LVM_GETCOLUMN = LVM_GETCOLUMNA;
constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
constexpr UINT LVM_SETCOLUMN = LVM_SETCOLUMNA;
constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
constexpr UINT LVM_INSERTCOLUMN = LVM_INSERTCOLUMNA;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_GETORIGIN = LVM_FIRST + 41;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTA;
constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTA;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_SETITEMPOSITION32 = LVM_FIRST + 49;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58;
constexpr UINT LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_GETTOOLTIPS = LVM_FIRST + 78;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;

// LVN_FIRST is -100, so LVN_ITEMCHANGED is -101 and LVN_GETDISPINFO -150.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr UINT LVN_BEGINRDRAG = LVN_FIRST - 11;
constexpr UINT LVN_GETDISPINFOA = LVN_FIRST - 50;
constexpr UINT LVN_GETDISPINFO = LVN_GETDISPINFOA;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_GETINFOTIPA = LVN_FIRST - 57;
constexpr UINT LVN_GETINFOTIP = LVN_GETINFOTIPA;

// uChanged holds LVIF_ bits naming what changed, for example LVIF_STATE, with the states before
// and after in uOldState and uNewState. iSubItem and ptAction locate a click, for example for
// LVN_COLUMNCLICK.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW NM_LISTVIEW;
typedef NMLISTVIEW* LPNMLISTVIEW;

// Its members match NMLISTVIEW in the same order, with uKeyFlags added at the end, so a pointer to
// it can also be read as NMLISTVIEW*.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

// item.mask says what is being asked for; the receiver writes the matching members of item, using
// pszText and cchTextMax for text.
struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};
typedef NMLVDISPINFOA NMLVDISPINFO;
typedef NMLVDISPINFOA LV_DISPINFO;

// wVKey is the virtual-key code of the key pressed in the list view.
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
typedef NMLVKEYDOWN LV_KEYDOWN;

// INFOTIPSIZE is a length in chars; LVGIT_UNFOLDED is a bit of NMLVGETINFOTIPA.dwFlags.
constexpr DWORD LVGIT_UNFOLDED = 0x0001;
constexpr int INFOTIPSIZE = 1024;
// The receiver writes the tip text into pszText, at most cchTextMax chars, for the item and
// sub-item named by iItem and iSubItem.
struct NMLVGETINFOTIPA {
  NMHDR hdr;
  DWORD dwFlags;
  LPSTR pszText;
  int cchTextMax;
  int iItem;
  int iSubItem;
  LPARAM lParam;
};
typedef NMLVGETINFOTIPA NMLVGETINFOTIP;
typedef NMLVGETINFOTIPA* LPNMLVGETINFOTIP;

// ---------------------------------------------------------------------------------------------
// Styles shared by the bars.

constexpr DWORD CCS_TOP = 0x0001;
// CCS_BOTTOM (3) is CCS_TOP | CCS_NOMOVEY, so a bottom bar also has the CCS_TOP bit set. Test
// (style & CCS_BOTTOM) == CCS_BOTTOM before testing CCS_TOP.
constexpr DWORD CCS_NOMOVEY = 0x0002;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_ADJUSTABLE = 0x0020;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD CCS_VERT = 0x0080;
// This lies above the WM_USER range, so one number serves several classes; PBM_SETBKCOLOR below is
// the same message.
constexpr UINT CCM_SETBKCOLOR = 0x2001;

// ---------------------------------------------------------------------------------------------
// Progress bar ("msctls_progress32").

#define PROGRESS_CLASS "msctls_progress32"
// The progress bar follows the same naming: the A name and the plain name are one class.
#define PROGRESS_CLASSA PROGRESS_CLASS

// Both are window styles; PBS_VERTICAL draws the bar upright instead of across.
constexpr DWORD PBS_SMOOTH = 0x0001;
constexpr DWORD PBS_VERTICAL = 0x0004;

// Class messages restart at WM_USER + 1 in each class, so PBM_SETRANGE, SB_SETTEXT, TTM_ACTIVATE,
// TB_ENABLEBUTTON and RB_INSERTBAND share one number. The receiving window's class decides which
// meaning applies.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// PBM_SETRANGE32 takes the limits as two full ints rather than fitting both into one message
// parameter.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;

// iLow and iHigh are the two ends of the progress range, as PBM_GETRANGE can report them.
struct PBRANGE {
  int iLow;
  int iHigh;
};

// ---------------------------------------------------------------------------------------------
// Status bar ("msctls_statusbar32"): panes along the bottom of the parent, or one simple text.

#define STATUSCLASSNAME "msctls_statusbar32"
// The status bar follows the same naming: the A name and the plain name are one class.
#define STATUSCLASSNAMEA STATUSCLASSNAME

// SBARS_SIZEGRIP and SBT_NOBORDERS share 0x0100 but never meet: the first is a window style, the
// second is ORed with the pane index in SB_SETTEXT's wParam. Pane index 0xFF (SB_SIMPLEID)
// addresses the single text of simple mode.
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr DWORD SBT_NOBORDERS = 0x0100;
constexpr DWORD SBT_POPOUT = 0x0200;
constexpr DWORD SBT_OWNERDRAW = 0x1000;
constexpr int SB_SIMPLEID = 0x00FF;

constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_SETTEXT = SB_SETTEXTA;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXT = SB_GETTEXTA;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_GETTEXTLENGTH = SB_GETTEXTLENGTHA;
// SB_SETPARTS defines the panes and SB_GETPARTS reads them back; SB_SIMPLE switches to the
// single-text mode, and SB_ISSIMPLE reports it.
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETBORDERS = WM_USER + 7;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;

// The status window is created as a child of parent with the given control id and initial text.
HWND CreateStatusWindow(LONG style, LPCSTR text, HWND parent, UINT id);

// ---------------------------------------------------------------------------------------------
// Up-down control ("msctls_updown32"): two arrows that step a position, shown in a buddy window.

#define UPDOWN_CLASS "msctls_updown32"
// The up-down control follows the same naming: the A name and the plain name are one class.
#define UPDOWN_CLASSA UPDOWN_CLASS

// These are window styles. UDS_SETBUDDYINT writes the position into the buddy window as text, and
// UDS_NOTHOUSANDS leaves out the thousands separator there.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

// 0x7FFF is 32767, so the 16-bit range runs from -32767 to 32767. The ...32 messages below carry
// full ints instead.
constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

// UDN_FIRST is -721, so UDN_DELTAPOS is -722.
constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// iPos is the position before the change and iDelta the proposed step.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
typedef NMUPDOWN NM_UPDOWN;
typedef NMUPDOWN* LPNMUPDOWN;

// ---------------------------------------------------------------------------------------------
// Tooltips ("tooltips_class32"): a pop-up showing the text of the tool under the mouse after a
// delay. The owner relays its mouse messages (TTM_RELAYEVENT); text may come from the tool's
// window through TTN_GETDISPINFO.

#define TOOLTIPS_CLASS "tooltips_class32"
// The tooltip follows the same naming: the A name and the plain name are one class.
#define TOOLTIPS_CLASSA TOOLTIPS_CLASS

// TTS_ALWAYSTIP shows tips even when the owner is inactive; TTS_NOPREFIX keeps & characters as
// they are.
constexpr DWORD TTS_ALWAYSTIP = 0x0001;
constexpr DWORD TTS_NOPREFIX = 0x0002;

// TTF_IDISHWND makes uId a window handle rather than an id within hwnd. TTF_SUBCLASS has the
// tooltip watch the tool window's messages instead of relying on TTM_RELAYEVENT.
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRANSPARENT = 0x0100;

// A tool is identified by the pair hwnd and uId. rect is its area in hwnd's client coordinates,
// and lpszText its text or LPSTR_TEXTCALLBACK to request it through TTN_GETDISPINFO.
struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
};
typedef TOOLINFOA TOOLINFO;
typedef TOOLINFOA TTTOOLINFO;
typedef TOOLINFOA* LPTOOLINFO;

// hwnd and pt are the inputs; ti receives the tool found there.
struct TTHITTESTINFOA {
  HWND hwnd;
  POINT pt;
  TOOLINFOA ti;
};
typedef TTHITTESTINFOA TTHITTESTINFO;

// These choose which delay TTM_SETDELAYTIME sets. TTDT_AUTOMATIC is 0 and derives the others from
// one value.
constexpr int TTDT_AUTOMATIC = 0;
constexpr int TTDT_RESHOW = 1;
constexpr int TTDT_AUTOPOP = 2;
constexpr int TTDT_INITIAL = 3;

// Tooltip messages use WM_USER-based numbers, so they share values with the other bar classes;
// TTM_ACTIVATE turns tips on or off.
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_DELTOOL = TTM_DELTOOLA;
constexpr UINT TTM_NEWTOOLRECTA = WM_USER + 6;
constexpr UINT TTM_NEWTOOLRECT = TTM_NEWTOOLRECTA;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFOA = WM_USER + 8;
constexpr UINT TTM_GETTOOLINFO = TTM_GETTOOLINFOA;
constexpr UINT TTM_SETTOOLINFOA = WM_USER + 9;
constexpr UINT TTM_SETTOOLINFO = TTM_SETTOOLINFOA;
constexpr UINT TTM_HITTESTA = WM_USER + 10;
constexpr UINT TTM_HITTEST = TTM_HITTESTA;
constexpr UINT TTM_GETTEXTA = WM_USER + 11;
constexpr UINT TTM_GETTEXT = TTM_GETTEXTA;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_UPDATETIPTEXT = TTM_UPDATETIPTEXTA;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_SETMARGIN = WM_USER + 26;
constexpr UINT TTM_GETMARGIN = WM_USER + 27;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;

// TTN_FIRST is -520. The NEEDTEXT names are aliases of GETDISPINFO, not separate codes.
constexpr UINT TTN_FIRST = 0u - 520u;
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
constexpr UINT TTN_GETDISPINFO = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

// The receiver answers by pointing lpszText at its text or by copying into szText, at most 79
// chars and a zero.
struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFOA NMTTDISPINFO;
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA TOOLTIPTEXT;
typedef NMTTDISPINFOA* LPNMTTDISPINFO;

// ---------------------------------------------------------------------------------------------
// Tab control ("SysTabControl32"): one row of tabs with text and an image from the image list.

#define WC_TABCONTROL "SysTabControl32"
// The tab control follows the same naming: the A name and the plain name are one class.
#define WC_TABCONTROLA WC_TABCONTROL

// These are window styles of the tab control.
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

// This identifies tabs in owner-draw requests and sits between ODT_HEADER (100) and ODT_LISTVIEW
// (102).
constexpr UINT ODT_TAB = 101;

// These are bits of TCITEMA.mask.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

// Only the dwState bits named in dwStateMask are read or changed. iImage indexes the image list
// set with TCM_SETIMAGELIST.
struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEMA TCITEM;
typedef TCITEMA TC_ITEM;
typedef TCITEMA* LPTCITEM;

// TCHT_ONITEM is 0x0002 | 0x0004 = 0x0006, the icon bit and the label bit together.
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

// pt is the input, and flags receives TCHT_ bits; TCM_HITTEST returns the tab's index.
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;

// Tab messages start at 0x1300, with gaps where no message is defined.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
constexpr UINT TCM_GETITEM = TCM_GETITEMA;
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
constexpr UINT TCM_SETITEM = TCM_SETITEMA;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMA;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_SETPADDING = TCM_FIRST + 43;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;

// TCN_FIRST is -550, so TCN_SELCHANGE is -551 and TCN_SELCHANGING -552.
constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// ---------------------------------------------------------------------------------------------
// Toolbar ("ToolbarWindow32"): a row of buttons with an image (from the image list, or from
// bitmaps added with TB_ADDBITMAP) and optional text; separators, check buttons and check groups,
// drop-down buttons. A click sends WM_COMMAND (the button's command id, BN_CLICKED) to the parent.

#define TOOLBARCLASSNAME "ToolbarWindow32"
// The toolbar follows the same naming: the A name and the plain name are one class.
#define TOOLBARCLASSNAMEA TOOLBARCLASSNAME

// The low byte repeats the BTNS_ button styles (TBSTYLE_SEP equals BTNS_SEP, and so on), while the
// bits from 0x0100 up are window styles of the toolbar. TBSTYLE_CHECKGROUP is 0x0006.
constexpr DWORD TBSTYLE_BUTTON = 0x0000;
constexpr DWORD TBSTYLE_SEP = 0x0001;
constexpr DWORD TBSTYLE_CHECK = 0x0002;
constexpr DWORD TBSTYLE_GROUP = 0x0004;
constexpr DWORD TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr DWORD TBSTYLE_DROPDOWN = 0x0008;
constexpr DWORD TBSTYLE_AUTOSIZE = 0x0010;
constexpr DWORD TBSTYLE_NOPREFIX = 0x0020;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_ALTDRAG = 0x0400;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_CUSTOMERASE = 0x2000;
constexpr DWORD TBSTYLE_REGISTERDROP = 0x4000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// fsStyle is one BYTE, so only these eight bits fit. BTNS_CHECKGROUP is 0x04 | 0x02 = 0x06.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;
constexpr BYTE BTNS_GROUP = 0x04;
constexpr BYTE BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE BTNS_AUTOSIZE = 0x10;
constexpr BYTE BTNS_NOPREFIX = 0x20;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;

// Extended styles (TB_SETEXTENDEDSTYLE).
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
// These are bits of the separate extended-style DWORD, not window-style bits.
constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x0008;
constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;

// These are bits of the one-byte fsState, and each button may combine several of them.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTATE_ELLIPSES = 0x40;
constexpr BYTE TBSTATE_MARKED = 0x80;

// A button as TB_ADDBUTTONS and TB_INSERTBUTTON take it. For a separator, iBitmap is its width
// (0: the default). iString is a text pointer or an index into the strings of TB_ADDSTRING.
struct TBBUTTON {
  // For a button this is an image index; for a separator it is a width in pixels.
  int iBitmap;
  // This is the id that a click sends in WM_COMMAND and that the TB_ messages taking a command id
  // look up.
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  // iBitmap and idCommand take 8 bytes and the two state bytes 2 more, so these 6 bytes bring
  // dwData to offset 16 whether pointers are 4 or 8 bytes wide.
  BYTE bReserved[6];
  // Pointer-sized data of the caller's own.
  DWORD_PTR dwData;
  // One INT_PTR holds either a text pointer or a small index into the strings of TB_ADDSTRING.
  INT_PTR iString;
};
typedef TBBUTTON* LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;

// TB_ADDBITMAP: a bitmap resource (hInst, nID) or, with hInst NULL, a bitmap handle in nID.
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;
};
typedef TBADDBITMAP* LPTBADDBITMAP;

// These are bits of TBBUTTONINFOA.dwMask. TBIF_BYINDEX, the top bit, makes the message's wParam a
// button index instead of a command id.
constexpr DWORD TBIF_IMAGE = 0x00000001;
constexpr DWORD TBIF_TEXT = 0x00000002;
constexpr DWORD TBIF_STATE = 0x00000004;
constexpr DWORD TBIF_STYLE = 0x00000008;
constexpr DWORD TBIF_LPARAM = 0x00000010;
constexpr DWORD TBIF_COMMAND = 0x00000020;
constexpr DWORD TBIF_SIZE = 0x00000040;
constexpr DWORD TBIF_BYINDEX = 0x80000000;

// cbSize is the structure's size; only the members named in dwMask are read or written. cx is a
// 16-bit width.
struct TBBUTTONINFOA {
  UINT cbSize;
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  WORD cx;
  DWORD_PTR lParam;
  LPSTR pszText;
  int cchText;
};
typedef TBBUTTONINFOA TBBUTTONINFO;
typedef TBBUTTONINFOA* LPTBBUTTONINFO;

// Most of the messages taking a button take its command id in wParam.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_INDETERMINATE = WM_USER + 5;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_ISBUTTONINDETERMINATE = WM_USER + 13;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
// TB_ADDBITMAP's lParam points to a TBADDBITMAP and its wParam gives the number of images.
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_ADDBUTTONS = TB_ADDBUTTONSA;
constexpr UINT TB_INSERTBUTTONA = WM_USER + 21;
constexpr UINT TB_INSERTBUTTON = TB_INSERTBUTTONA;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_ADDSTRINGA = WM_USER + 28;
constexpr UINT TB_ADDSTRING = TB_ADDSTRINGA;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_GETTOOLTIPS = WM_USER + 35;
constexpr UINT TB_SETTOOLTIPS = WM_USER + 36;
constexpr UINT TB_SETPARENT = WM_USER + 37;
constexpr UINT TB_GETROWS = WM_USER + 40;
constexpr UINT TB_SETCMDID = WM_USER + 42;
constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;
constexpr UINT TB_GETBITMAP = WM_USER + 44;
constexpr UINT TB_GETBUTTONTEXTA = WM_USER + 45;
constexpr UINT TB_GETBUTTONTEXT = TB_GETBUTTONTEXTA;
constexpr UINT TB_SETINDENT = WM_USER + 47;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETRECT = WM_USER + 51;
constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
constexpr UINT TB_GETHOTIMAGELIST = WM_USER + 53;
constexpr UINT TB_SETDISABLEDIMAGELIST = WM_USER + 54;
constexpr UINT TB_GETDISABLEDIMAGELIST = WM_USER + 55;
constexpr UINT TB_SETSTYLE = WM_USER + 56;
constexpr UINT TB_GETSTYLE = WM_USER + 57;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;
constexpr UINT TB_GETBUTTONINFOA = WM_USER + 65;
constexpr UINT TB_GETBUTTONINFO = TB_GETBUTTONINFOA;
constexpr UINT TB_SETBUTTONINFOA = WM_USER + 66;
constexpr UINT TB_SETBUTTONINFO = TB_SETBUTTONINFOA;
constexpr UINT TB_HITTEST = WM_USER + 69;
constexpr UINT TB_GETHOTITEM = WM_USER + 71;
constexpr UINT TB_SETHOTITEM = WM_USER + 72;
constexpr UINT TB_GETMAXSIZE = WM_USER + 83;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;

// TBN_FIRST is -700, so TBN_DROPDOWN is -710 and TBN_GETINFOTIP -718.
constexpr UINT TBN_FIRST = 0u - 700u;
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
constexpr UINT TBN_HOTITEMCHANGE = TBN_FIRST - 13;
constexpr UINT TBN_GETINFOTIPA = TBN_FIRST - 18;
constexpr UINT TBN_GETINFOTIP = TBN_GETINFOTIPA;

// TBN_DROPDOWN's answer.
constexpr LRESULT TBDDRET_DEFAULT = 0;
// These values are the only answers TBN_DROPDOWN expects.
constexpr LRESULT TBDDRET_NODEFAULT = 1;
constexpr LRESULT TBDDRET_TREATPRESSED = 2;

// tbButton, cchText and pszText are not filled for every notification; TBN_DROPDOWN uses iItem and
// rcButton.
struct NMTOOLBARA {
  NMHDR hdr;
  int iItem;  // the button's command id
  TBBUTTON tbButton;
  int cchText;
  LPSTR pszText;
  RECT rcButton;  // in the toolbar's client coordinates
};
typedef NMTOOLBARA NMTOOLBAR;
typedef NMTOOLBARA* LPNMTOOLBAR;

// The receiver writes at most cchTextMax chars into pszText; lParam is the button's data.
struct NMTBGETINFOTIPA {
  NMHDR hdr;
  LPSTR pszText;
  int cchTextMax;
  int iItem;  // the button's command id
  LPARAM lParam;
};
typedef NMTBGETINFOTIPA NMTBGETINFOTIP;
typedef NMTBGETINFOTIPA* LPNMTBGETINFOTIP;

// idOld and idNew are command ids. HICF_MOUSE marks a change caused by the mouse, and HICF_LEAVING
// one where the hot item goes away.
constexpr DWORD HICF_MOUSE = 0x0001;
constexpr DWORD HICF_LEAVING = 0x0020;
struct NMTBHOTITEM {
  NMHDR hdr;
  int idOld;
  int idNew;
  DWORD dwFlags;
};
typedef NMTBHOTITEM* LPNMTBHOTITEM;

// ---------------------------------------------------------------------------------------------
// Rebar ("ReBarWindow32"): bands in rows, each holding a child window (reparented to the rebar)
// with an optional gripper and title; WM_COMMAND and WM_NOTIFY of the children go on to the
// rebar's parent. The rebar keeps the height of its rows and tells the parent when it changes.

#define REBARCLASSNAME "ReBarWindow32"
// The rebar follows the same naming: the A name and the plain name are one class.
#define REBARCLASSNAMEA REBARCLASSNAME

// These are window styles of the rebar.
constexpr DWORD RBS_TOOLTIPS = 0x0100;
constexpr DWORD RBS_VARHEIGHT = 0x0200;
constexpr DWORD RBS_BANDBORDERS = 0x0400;
constexpr DWORD RBS_FIXEDORDER = 0x0800;
constexpr DWORD RBS_REGISTERDROP = 0x1000;
constexpr DWORD RBS_AUTOSIZE = 0x2000;
constexpr DWORD RBS_VERTICALGRIPPER = 0x4000;
constexpr DWORD RBS_DBLCLKTOGGLE = 0x8000;

// These are bits of REBARBANDINFOA.fStyle. RBBS_BREAK starts the band on a new row.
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

// These are bits of REBARBANDINFOA.fMask, naming which members are valid.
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
  UINT cbSize;
  UINT fMask;
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  LPSTR lpText;
  UINT cch;
  int iImage;
  // The child window that the band holds; when it is set, the child is reparented to the rebar.
  HWND hwndChild;
  // The child's minimum size; cyChild, cyMaxChild and cyIntegral apply when a band's height can
  // vary.
  UINT cxMinChild;
  UINT cyMinChild;
  UINT cx;
  HBITMAP hbmBack;
  // The band's id, which RB_IDTOINDEX turns into an index.
  UINT wID;
  UINT cyChild;
  UINT cyMaxChild;
  UINT cyIntegral;
  UINT cxIdeal;
  LPARAM lParam;
  UINT cxHeader;
};
typedef REBARBANDINFOA REBARBANDINFO;
typedef REBARBANDINFOA* LPREBARBANDINFO;
typedef const REBARBANDINFOA* LPCREBARBANDINFO;

// With this bit in fMask, himl is read or written.
constexpr UINT RBIM_IMAGELIST = 0x0001;
struct REBARINFO {
  UINT cbSize;
  UINT fMask;
  HIMAGELIST himl;
};

// These are values, not bits: RBHT_CLIENT (3) equals RBHT_NOWHERE | RBHT_CAPTION, so flags must be
// compared with == rather than tested with &.
constexpr UINT RBHT_NOWHERE = 0x0001;
constexpr UINT RBHT_CAPTION = 0x0002;
constexpr UINT RBHT_CLIENT = 0x0003;
constexpr UINT RBHT_GRABBER = 0x0004;

// pt is the input in client coordinates; flags and iBand receive where it fell.
struct RBHITTESTINFO {
  POINT pt;
  UINT flags;
  int iBand;
};
typedef RBHITTESTINFO* LPRBHITTESTINFO;

// Rebar messages share the WM_USER-based numbers of the other bar classes; the receiving class
// decides their meaning.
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

// RBN_FIRST is -831, and RBN_HEIGHTCHANGE is that value itself.
constexpr UINT RBN_FIRST = 0u - 831u;
constexpr UINT RBN_HEIGHTCHANGE = RBN_FIRST - 0;

// ---------------------------------------------------------------------------------------------
// Date-time picker ("SysDateTimePick32"), dates only: the date in the locale's short (or long)
// date picture, or one set with DTM_SETFORMAT. Its day, month and year fields are edited with the
// keyboard (Left/Right choose a field, Up/Down step it, digits type it) and the arrows at its
// right; every change by the user sends DTN_DATETIMECHANGE. Values stay within the range.

#define DATETIMEPICK_CLASS "SysDateTimePick32"
// The date-time picker follows the same naming: the A name and the plain name are one class.
#define DATETIMEPICK_CLASSA DATETIMEPICK_CLASS

// DTS_SHORTDATEFORMAT is 0, so the short picture applies whenever the DTS_LONGDATEFORMAT bit
// (0x0004) is clear.
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

// GDT_VALID and GDT_NONE describe a date, or the lack of one; GDT_ERROR (-1) reports a failure.
constexpr LRESULT GDT_ERROR = -1;
constexpr LRESULT GDT_VALID = 0;
constexpr LRESULT GDT_NONE = 1;
// These bits say which ends of a range are set; both ends give 0x0001 | 0x0002 = 3.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

// DTM_FIRST equals LVM_FIRST, so DTM_GETSYSTEMTIME (0x1001) has the same number as LVM_SETBKCOLOR;
// the receiving window's class decides which meaning applies.
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMATA = DTM_FIRST + 5;
constexpr UINT DTM_SETFORMAT = DTM_SETFORMATA;

// Unlike the other families, this code counts upward: DTN_FIRST is -760, so DTN_DATETIMECHANGE is
// -759.
constexpr UINT DTN_FIRST = 0u - 760u;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;

// The header member here is called nmhdr rather than hdr, but it is still first, so the lParam
// reads as NMHDR* in the same way.
struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID
  SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;

// ---- tooltip text in UTF-16 ------------------------------------------------------------------
// When the owner leaves TTN_GETDISPINFOA unanswered (no text), the tooltip asks again with
// TTN_GETDISPINFOW, whose texts are UTF-16; szText holds at most 79 code units and a zero.
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
// TTN_GETDISPINFOW is TTN_FIRST - 10, that is -530. The NEEDTEXT and GETDISPTEXT names are aliases
// of the two codes, not further codes.
constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;
constexpr UINT TTN_GETDISPTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_GETDISPTEXTW = TTN_GETDISPINFOW;

// The members are those of NMTTDISPINFOA in the same order; only the text members are wide.
struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFOW TOOLTIPTEXTW;
typedef NMTTDISPINFOW* LPNMTTDISPINFOW;
