// The pixels of a bitmap as a device-independent block, for programs that re-colour bitmaps:
// reading and writing rows (GetDIBits, SetDIBits) and loading a bitmap resource with colours
// replaced (CreateMappedBitmap).
//
// Blocks are uncompressed (BI_RGB) rows of 24 or 32 bits per pixel, blue, green, red (and one
// unused byte), each row padded to a multiple of 4 bytes. A positive biHeight lists the rows
// bottom first, a negative one top first. Scan line numbers (start, lines) count from the first
// row of the block. The block's width must be the bitmap's; colour tables, palettes (DIB_PAL_COLORS)
// and other depths are refused with ERROR_INVALID_PARAMETER.
#pragma once

#include "platform/ui/WinGdi.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// GetDIBits with a null `bits` and biBitCount 0 describes the bitmap in the header (32 bits per
// pixel, bottom row first, biSizeImage); with biBitCount 24 or 32 it only fills biSizeImage.
// Otherwise it copies up to `lines` rows from scan line `start` into `bits` and returns how many
// it copied (0 on failure). The device context is not used.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
// Writes up to `lines` rows of `bits` from scan line `start` into the bitmap; returns how many it
// wrote (0 on failure). A monochrome bitmap takes white for every pixel brighter than mid-grey.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);

// One colour of a bitmap replaced by another.
struct COLORMAP {
  COLORREF from;
  COLORREF to;
};
typedef COLORMAP* LPCOLORMAP;
constexpr UINT CMB_MASKED = 0x02;

// Loads bitmap resource `id` of the module and replaces each pixel that is exactly one of the
// map's `from` colours with its `to` colour. Without a map (null or 0 entries) the button colours
// are applied: black to COLOR_BTNTEXT, dark grey (128,128,128) to COLOR_BTNSHADOW, light grey
// (192,192,192) to COLOR_BTNFACE and white to COLOR_BTNHIGHLIGHT. `flags` is accepted and not
// used. Null when the resource is missing.
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR id, UINT flags, LPCOLORMAP colorMap, int mapCount);
