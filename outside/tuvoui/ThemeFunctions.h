// The theme functions of the UI library, exported by ordinal (the symbol Ordinal<n>) and, for those
// without one, by name. README.md ("Themes") gives what each one answers.
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Export.h"
#include "platform/ui/UI.h"

// The fill of an element (GetThemeElementFill): kind 78 plain (style 2 solid, 6 solid with a line
// along the bottom), kind 71 a gradient (style 0 top to bottom, 1 left to right).
struct TuvoFillDescriptor {
  int kind;
  int style;
  COLORREF colour1;
  COLORREF colour2;
};

// Flags of Ordinal107.
constexpr UINT TUVO_PAINT_FRAME = 0x10;  // a 1-pixel frame in the element's line colour

// ---- By ordinal -----------------------------------------------------------------------------------
SKARN_EXPORT_C BOOL Ordinal102();                                  // initialise: the default theme
SKARN_EXPORT_C BOOL Ordinal103(LPCSTR path);                       // apply a scheme or theme file
SKARN_EXPORT_C void Ordinal104();                                  // release the theme's GDI objects
SKARN_EXPORT_C BOOL Ordinal105(int item, LPSTR buffer, int size);  // theme item into a string
SKARN_EXPORT_C BOOL Ordinal107(HDC dc, const RECT* rect, int element, UINT flags);  // paint an element
SKARN_EXPORT_C COLORREF Ordinal108(COLORREF colour, int change);                    // brightness change
SKARN_EXPORT_C BOOL Ordinal112(HBITMAP bitmap, BOOL background, COLORREF colour);   // re-colour
SKARN_EXPORT_C void Ordinal113(HDC dc, const RECT* rect, int shade, int change);    // event box
SKARN_EXPORT_C COLORREF Ordinal114(HDC dc);                                         // screen colour of a DC
SKARN_EXPORT_C int Ordinal115(int element, COLORREF* fill, COLORREF* line, COLORREF* text, COLORREF* accent);
SKARN_EXPORT_C HFONT Ordinal116();  // the UI (list) font
SKARN_EXPORT_C int Ordinal118(HDC dc, LPCSTR text, RECT* rect, UINT format, int reserved, UINT state);
SKARN_EXPORT_C HFONT Ordinal119();    // the event font
SKARN_EXPORT_C HBITMAP Ordinal120();  // the dotted pattern (8 x 8)
SKARN_EXPORT_C HFONT Ordinal121();    // the small font
SKARN_EXPORT_C BOOL Ordinal123(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
SKARN_EXPORT_C void Ordinal130(HDC dc, const RECT* rect);                   // a masked private event
SKARN_EXPORT_C int Ordinal131(HBITMAP bitmap, COLORREF from, COLORREF to);  // ReplaceBitmapColor
SKARN_EXPORT_C int Ordinal133(LPCSTR folder, CStringArray* files);          // the theme files of a folder
SKARN_EXPORT_C BOOL Ordinal134(LPCSTR file, CString* name);                 // a theme file's display name
SKARN_EXPORT_C int Ordinal136();                                            // display colour depth (bits)
SKARN_EXPORT_C BOOL Ordinal137(CString* face, int* height);                 // UI font face and pixel height
SKARN_EXPORT_C BOOL Ordinal138(LPCSTR file, LPCSTR key, CString* value);    // version resource string
SKARN_EXPORT_C int Ordinal141(HDC dc, LPCSTR text, RECT* rect, UINT format, int reserved, UINT state);
SKARN_EXPORT_C COLORREF Ordinal142(COLORREF from, COLORREF to, int count, int position);  // blend
SKARN_EXPORT_C BOOL Ordinal145(CString* name);        // current theme's display name
SKARN_EXPORT_C BOOL Ordinal146(CString* file);        // current theme's file
SKARN_EXPORT_C BOOL Ordinal147(CString* name);        // the default theme's name
SKARN_EXPORT_C HBITMAP Ordinal148(HBITMAP selected);  // an unselected button image

// ---- The same under their names ---------------------------------------------------------------------
inline int GetUiColor(int element, COLORREF* fill, COLORREF* line, COLORREF* text, COLORREF* accent) {
  return Ordinal115(element, fill, line, text, accent);
}
inline HFONT GetUiFont() {
  return Ordinal116();
}
inline int DrawListCellText(HDC dc, LPCSTR text, RECT* rect, UINT format, int reserved, UINT state) {
  return Ordinal118(dc, text, rect, format, reserved, state);
}
inline int DrawListCellTextEx(HDC dc, LPCSTR text, RECT* rect, UINT format, int reserved, UINT state) {
  return Ordinal141(dc, text, rect, format, reserved, state);
}
inline BOOL DrawListBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  return Ordinal123(dc, bitmap, x, y, transparent);
}
inline int ReplaceBitmapColor(HBITMAP bitmap, COLORREF from, COLORREF to) {
  return Ordinal131(bitmap, from, to);
}

// ---- Theme services without an ordinal ----------------------------------------------------------------
SKARN_EXPORT_C BOOL GetThemeElementFill(int element, TuvoFillDescriptor* fill);
SKARN_EXPORT_C HFONT TuvoGetRulerFont(BOOL amPm);  // hour ruler: the numbers, or "am"/"pm"
SKARN_EXPORT_C HFONT TuvoGetLabelFont();
SKARN_EXPORT_C HFONT TuvoGetTextFont();
SKARN_EXPORT_C HFONT TuvoGetTimeFont();
SKARN_EXPORT_C HFONT TuvoGetHeaderFont();
SKARN_EXPORT_C HFONT TuvoGetStandardFont();
// A 1-pixel 3-D edge in element 13's colours: accent (light) on top and left, line (dark) on the
// bottom and right when raised, the other way round when sunken.
SKARN_EXPORT_C void TuvoDraw3DEdge(HDC dc, const RECT* rect, BOOL raised);
// A line in the element's line colour, from (x1, y1) up to but not including (x2, y2).
SKARN_EXPORT_C void TuvoDrawLine(HDC dc, int x1, int y1, int x2, int y2, int element);
SKARN_EXPORT_C COLORREF TuvoGetLineColor(int element);
// A band: the element's fill with a line along its bottom (element 40 for the dialogs' bands).
SKARN_EXPORT_C void TuvoPaintBand(HDC dc, const RECT* rect, int element);
// Text in the element's text colour, transparent; the result is DrawText's.
SKARN_EXPORT_C int TuvoDrawThemedText(HDC dc, LPCSTR text, RECT* rect, UINT format, int element);
