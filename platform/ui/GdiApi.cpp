// Device contexts, drawing objects, attributes, coordinates, regions and clipping.
#include <algorithm>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

GdiTable& table() {
  return GdiTable::get();
}

// Resolves a DC handle and records ERROR_INVALID_HANDLE for an unknown one, so the entry points
// below can simply return their own failure value.
DeviceContext* dcOf(HDC hdc) {
  DeviceContext* dc = table().findDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// New DCs start with the stock black pen, white brush and system font. The handle is what
// SelectObject and GetCurrentObject hand back, and the resolved object pointer is what drawing
// uses.
void selectDefaults(DeviceContext& dc) {
  auto& t = table();
  dc.state.pen = t.stock(BLACK_PEN);
  dc.state.penObject = t.find(dc.state.pen);
  dc.state.brush = t.stock(WHITE_BRUSH);
  dc.state.brushObject = t.find(dc.state.brush);
  dc.state.font = t.stock(SYSTEM_FONT);
  dc.state.fontObject = t.find(dc.state.font);
}

// Stores value in the given DcState field and returns the previous one, or failed for an unknown
// handle; the Set* attribute functions below are thin wrappers over it.
template <class T>
T swapValue(HDC hdc, T DcState::*field, T value, T failed) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return failed;
  T old = dc->state.*field;
  dc->state.*field = value;
  return old;
}

template <class T>
T readValue(HDC hdc, T DcState::*field, T failed) {
  DeviceContext* dc = dcOf(hdc);
  return dc ? dc->state.*field : failed;
}

// The region inside a region handle, or null when the handle is unknown or names another kind of
// object.
Region* regionOf(HRGN h) {
  GdiObjectPtr o = table().find(h);
  GdiRegion* r = gdiAs<GdiRegion>(o);
  return r ? &r->region : nullptr;
}

// The kind of the DC's drawable region, which is what the clip functions report back to callers.
int clipKind(DeviceContext& dc) {
  Region r = dc.drawable();
  return r.kind();
}

// With no clip yet, the current clip counts as an almost unbounded rectangle, so RGN_AND yields
// the new region itself and RGN_DIFF yields everything outside it. Any mode other than the four
// combinations, RGN_COPY included, replaces the clip outright. The result is always stored as an
// explicit clip.
void setClip(DeviceContext& dc, const Region& deviceRegion, int mode) {
  Region base =
      dc.state.clip ? *dc.state.clip : Region(RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
  switch (mode) {
    case RGN_AND:
      base.combine(deviceRegion, Region::Op::And);
      break;
    case RGN_OR:
      base.combine(deviceRegion, Region::Op::Or);
      break;
    case RGN_XOR:
      base.combine(deviceRegion, Region::Op::Xor);
      break;
    case RGN_DIFF:
      base.combine(deviceRegion, Region::Op::Diff);
      break;
    default:
      base = deviceRegion;
      break;
  }
  dc.state.clip = base;
}

// A logical rectangle in device coordinates (origins applied, not the window offset).
RECT toDevice(const DeviceContext& dc, RECT r) {
  // Example: viewport origin (10,5) and window origin (2,0) give an offset of (8,5), so logical
  // (0,0,4,4) becomes (8,5,12,9).
  int dx = dc.state.viewportOrg.x - dc.state.windowOrg.x, dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
  OffsetRect(&r, dx, dy);
  return r;
}

}  // namespace

// ---- hooks used by the window layer ----

namespace skarn {

// Lets the window layer read and overwrite a region handle's contents; an unknown handle reads as
// null and a write to it is dropped.
const Region* regionOfHandle(HRGN region) {
  return regionOf(region);
}

void setRegionOfHandle(HRGN region, const Region& value) {
  if (Region* r = regionOf(region)) *r = value;
}

}  // namespace skarn

// ---- device contexts ----

HDC CreateCompatibleDC(HDC hdc) {
  // A null hdc is accepted; a non-null one must be a live DC, though nothing is taken from it. The
  // new DC selects the shared 1x1 default bitmap, so it draws into one pixel until a real bitmap
  // is selected.
  if (hdc && !dcOf(hdc)) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DeviceContext::Kind::Memory;
  selectDefaults(*dc);
  dc->state.bitmap = table().stock(GdiTable::kDefaultBitmap);
  dc->state.bitmapObject = table().find(dc->state.bitmap);
  dc->target = gdiAs<GdiBitmap>(dc->state.bitmapObject)->pixels;
  dc->visible = Region(RECT{0, 0, 1, 1});
  return table().addDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  if (!dcOf(hdc)) return FALSE;
  table().removeDC(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return 0;
  // The whole state is pushed; the returned number is its 1-based depth, which RestoreDC accepts
  // as a positive argument.
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // Negative values count back from the newest save: with three saves, -1 restores save 3 and
  // keeps two, while 1 restores the first and empties the stack. The chosen entry and all newer
  // ones are dropped.
  int index = saved < 0 ? n + saved : saved - 1;
  if (index < 0 || index >= n) return FALSE;
  dc->state = dc->saved[static_cast<size_t>(index)];
  dc->saved.resize(static_cast<size_t>(index));
  // target and visible live outside the saved state, so for a memory DC they are rebuilt from the
  // bitmap the restored state selects.
  if (dc->kind == DeviceContext::Kind::Memory)
    if (GdiBitmap* b = gdiAs<GdiBitmap>(dc->state.bitmapObject)) {
      dc->target = b->pixels;
      dc->visible = Region(RECT{0, 0, b->pixels->width(), b->pixels->height()});
    }
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return 0;
  // Printer DCs answer from the print job; memory DCs with a target report their bitmap's size,
  // and all others the screen's.
  if (dc->kind == DeviceContext::Kind::Printer) return printerDeviceCaps(*dc, index);
  int w = dc->kind == DeviceContext::Kind::Memory && dc->target ? dc->target->width()
                                                                : GetSystemMetrics(SM_CXSCREEN);
  int h = dc->kind == DeviceContext::Kind::Memory && dc->target ? dc->target->height()
                                                                : GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // Millimetres at a fixed 96 pixels per inch: 25.4 / 96 = 254 / 960, so a width of 1920
      // pixels reports 508.
      return w * 254 / 960;
    case VERTSIZE:
      return h * 254 / 960;
    case HORZRES:
      return w;
    case VERTRES:
      return h;
    case BITSPIXEL:
      return dc->monochrome() ? 1 : 32;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
      return -1;
    case NUMFONTS:
      return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

HWND WindowFromDC(HDC hdc) {
  DeviceContext* dc = dcOf(hdc);
  return dc ? dc->hwnd : nullptr;
}

// ---- objects ----

HGDIOBJ GetStockObject(int index) {
  // The internal default-bitmap slot is hidden from callers: asking for it passes -1, which
  // stock() answers with null.
  return table().stock(index == GdiTable::kDefaultBitmap ? -1 : index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = dcOf(hdc);
  GdiObjectPtr o = table().find(object);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ old = nullptr;
  // The DC holds the shared object pointer as well as the handle, so the object stays usable by
  // the DC even after DeleteObject drops its table entry.
  if (std::holds_alternative<GdiPen>(*o)) {
    old = dc->state.pen;
    dc->state.pen = object;
    dc->state.penObject = o;
  } else if (std::holds_alternative<GdiBrush>(*o)) {
    old = dc->state.brush;
    dc->state.brush = object;
    dc->state.brushObject = o;
  } else if (std::holds_alternative<GdiFont>(*o)) {
    old = dc->state.font;
    dc->state.font = object;
    dc->state.fontObject = o;
  } else if (GdiBitmap* b = std::get_if<GdiBitmap>(o.get())) {
    // Bitmaps go only into memory DCs; selecting one retargets drawing to its pixels and resets
    // the visible area to the bitmap's full size.
    if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
    old = dc->state.bitmap;
    dc->state.bitmap = object;
    dc->state.bitmapObject = o;
    dc->target = b->pixels;
    dc->visible = Region(RECT{0, 0, b->pixels->width(), b->pixels->height()});
  } else if (GdiRegion* r = std::get_if<GdiRegion>(o.get())) {
    // A region is not kept as a selected object: it replaces the clip with a copy, and the result
    // is the clip's region kind cast to a handle rather than a previous object.
    setClip(*dc, r->region, RGN_COPY);
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(clipKind(*dc)));
  } else {
    // Palettes change nothing and report the stock default palette as the previous one.
    return table().stock(DEFAULT_PALETTE);
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      return dc->state.bitmap;
    default:
      return nullptr;
  }
}

// Null fails here; stock objects report success but stay in the table.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  return table().remove(object);
}

DWORD GetObjectType(HGDIOBJ object) {
  // DC and object handles come from one counter, so checking the DC map first cannot hide an
  // object.
  if (DeviceContext* dc = table().findDC(reinterpret_cast<HDC>(object)))
    return dc->kind == DeviceContext::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  GdiObjectPtr o = table().find(object);
  if (!o) return 0;
  // Indexed by the variant's alternative index, so this order must match the order of GdiObject's
  // alternatives.
  static const DWORD kinds[] = {OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL};
  return kinds[o->index()];
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObjectPtr o = table().find(object);
  if (!o) return 0;
  // With no buffer, returns the size the structure needs; otherwise copies the structure cut to
  // size bytes and returns that count.
  auto give = [&](const auto& value) {
    int n = static_cast<int>(sizeof value);
    if (!buffer) return n;
    n = std::min(n, size);
    std::memcpy(buffer, &value, static_cast<size_t>(std::max(n, 0)));
    return n;
  };
  if (GdiPen* p = std::get_if<GdiPen>(o.get())) return give(LOGPEN{p->style, {p->width, 0}, p->color});
  if (GdiBrush* b = std::get_if<GdiBrush>(o.get()))
    return give(LOGBRUSH{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)});
  if (GdiFont* f = std::get_if<GdiFont>(o.get())) return give(f->logFont);
  if (GdiBitmap* bm = std::get_if<GdiBitmap>(o.get())) {
    const PixelBuffer& px = *bm->pixels;
    WORD bits = px.monochrome() ? 1 : 32;
    // Row stride: monochrome rows are padded to 16-bit words, so width 10 gives 2 bytes and width
    // 17 gives 4; colour rows take 4 bytes per pixel.
    return give(BITMAP{0, px.width(), px.height(),
                       px.monochrome() ? ((px.width() + 15) / 16) * 2 : px.width() * 4, 1, bits, nullptr});
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // A width below 1 becomes 1, and the colour keeps only its low 24 bits, dropping any flag byte.
  return static_cast<HPEN>(
      table().add(GdiPen{static_cast<UINT>(style), std::max(width, 1), color & 0xFFFFFF, false}));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(table().add(GdiBrush{BS_SOLID, color & 0xFFFFFF, 0, nullptr, false}));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Only hatch indices from HS_HORIZONTAL to HS_DIAGCROSS are accepted.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return static_cast<HBRUSH>(table().add(GdiBrush{BS_HATCHED, color & 0xFFFFFF, hatch, nullptr, false}));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  GdiBitmap* b = gdiAs<GdiBitmap>(table().find(bitmap));
  if (!b) return nullptr;
  // The brush keeps its own copy: later changes to the bitmap do not change the brush.
  auto copy = std::make_shared<PixelBuffer>(b->pixels->width(), b->pixels->height(), b->pixels->monochrome());
  for (int y = 0; y < copy->height(); ++y)
    for (int x = 0; x < copy->width(); ++x) copy->setPixel(x, y, b->pixels->pixel(x, y));
  return static_cast<HBRUSH>(table().add(GdiBrush{BS_PATTERN, 0, 0, copy, false}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
      // A null brush is the stock one, not a new object.
      return static_cast<HBRUSH>(table().stock(NULL_BRUSH));
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
      // For pattern brushes lbHatch carries the bitmap handle.
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
      return nullptr;
  }
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  GdiFont f;
  f.logFont = *font;
  // The face name is forced to end in a terminator even if the caller filled all LF_FACESIZE
  // bytes.
  f.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(table().add(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // At most LF_FACESIZE - 1 bytes are copied; the zero-initialised LOGFONT supplies the
  // terminator.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Each side is limited to 16384 and only single-plane bitmaps are accepted.
  if (width < 0 || height < 0 || width > 16384 || height > 16384 || planes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty bitmap is the shared 1x1 stock bitmap, which DeleteObject leaves in place.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(table().stock(GdiTable::kDefaultBitmap));
  bool mono = bitsPerPixel == 1;
  auto px = std::make_shared<PixelBuffer>(width, height, mono);
  if (bits) {
    const auto* src = static_cast<const unsigned char*>(bits);
    if (mono) {
      // Monochrome source rows are padded to 16-bit words and the high bit is the leftmost pixel;
      // a set bit becomes white, a clear one black. For width 10, row y starts at byte 2y and
      // pixel 9 is bit 0x40 of that row's second byte.
      size_t rowBytes = static_cast<size_t>((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          px->setPixel(x, y, (src[y * rowBytes + x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0);
    } else if (bitsPerPixel == 32) {
      // 32-bit source rows are packed with no padding, 4 bytes per pixel read in host byte order;
      // any other depth leaves the buffer as created.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint32_t v;
          std::memcpy(&v, src + (static_cast<size_t>(y) * width + x) * 4, 4);
          px->setPixel(x, y, v);
        }
    }
    px->markDirty();
  }
  return static_cast<HBITMAP>(table().add(GdiBitmap{px}));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return nullptr;
  // The bitmap follows the DC's depth: a monochrome DC gives a 1-bit bitmap.
  return CreateBitmap(width, height, 1, dc->monochrome() ? 1 : 32, nullptr);
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  return swapValue(hdc, &DcState::dcBrushColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  return swapValue(hdc, &DcState::dcPenColor, color & 0xFFFFFF, CLR_INVALID);
}

// ---- attributes ----

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return swapValue(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) {
  return readValue(hdc, &DcState::textColor, CLR_INVALID);
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return swapValue(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC hdc) {
  return readValue(hdc, &DcState::bkColor, CLR_INVALID);
}
int SetBkMode(HDC hdc, int mode) {
  // Unknown modes fail with 0 and leave the DC untouched; SetROP2 below does the same for modes
  // outside R2_BLACK to R2_WHITE.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return swapValue(hdc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) {
  return readValue(hdc, &DcState::bkMode, 0);
}
int SetROP2(HDC hdc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return swapValue(hdc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC hdc) {
  return readValue(hdc, &DcState::rop2, 0);
}
UINT SetTextAlign(HDC hdc, UINT align) {
  // 0xFFFFFFFF marks failure here because 0 is a valid alignment.
  return swapValue(hdc, &DcState::textAlign, align, 0xFFFFFFFFu);
}
UINT GetTextAlign(HDC hdc) {
  return readValue(hdc, &DcState::textAlign, 0xFFFFFFFFu);
}
int SetPolyFillMode(HDC hdc, int mode) {
  return swapValue(hdc, &DcState::polyFillMode, mode, 0);
}
int SetStretchBltMode(HDC hdc, int mode) {
  return swapValue(hdc, &DcState::stretchMode, mode, 0);
}
int SetMapMode(HDC hdc, int mode) {
  // Only MM_TEXT exists: asking for it reports MM_TEXT as the old mode, any other mode fails with
  // 0, and nothing is stored.
  return dcOf(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC hdc) {
  return dcOf(hdc) ? MM_TEXT : 0;
}

namespace {
// Sets one origin in DcState, reporting the old value first if asked; relative adds the offset to
// the current point instead of replacing it.
BOOL setPoint(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool relative) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->state.*field;
  if (old) *old = p;
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}
BOOL getPoint(HDC hdc, POINT DcState::*field, LPPOINT out) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->state.*field;
  return TRUE;
}
}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setPoint(hdc, &DcState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point) {
  return getPoint(hdc, &DcState::viewportOrg, point);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setPoint(hdc, &DcState::windowOrg, x, y, old, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point) {
  return getPoint(hdc, &DcState::windowOrg, point);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return setPoint(hdc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setPoint(hdc, &DcState::brushOrg, x, y, old, false);
}

// Logical = device + window origin - viewport origin; with viewport origin (10,0) and window
// origin (0,0), device x 15 becomes logical 5. A null array succeeds and changes nothing.
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  for (int i = 0; points && i < count; ++i) {
    points[i].x += dc->state.windowOrg.x - dc->state.viewportOrg.x;
    points[i].y += dc->state.windowOrg.y - dc->state.viewportOrg.y;
  }
  return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  for (int i = 0; points && i < count; ++i) {
    // The inverse of DPtoLP: in the same example, logical x 5 maps back to device x 15.
    points[i].x -= dc->state.windowOrg.x - dc->state.viewportOrg.x;
    points[i].y -= dc->state.windowOrg.y - dc->state.viewportOrg.y;
  }
  return TRUE;
}

// ---- regions ----

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Reversed corners are swapped, so (10,10,0,0) makes the same region as (0,0,10,10).
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(table().add(GdiRegion{Region(r)}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = regionOf(dst);
  Region* ra = regionOf(a);
  if (!d || !ra) return ERROR;
  // RGN_COPY ignores b, so b may be null for it.
  if (mode == RGN_COPY) {
    *d = *ra;
    return d->kind();
  }
  Region* rb = regionOf(b);
  if (!rb) return ERROR;
  // Indexed by mode - RGN_AND, which relies on RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF being
  // consecutive in that order.
  static const Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
  if (mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  *d = Region::combined(*ra, *rb, ops[mode - RGN_AND]);
  return d->kind();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* r = regionOf(region);
  if (!r) return FALSE;
  *r = Region(
      RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = regionOf(region);
  if (!r) return ERROR;
  r->offset(dx, dy);
  return r->kind();
}

int GetRgnBox(HRGN region, LPRECT rect) {
  Region* r = regionOf(region);
  if (!r || !rect) return ERROR;
  *rect = r->bounds();
  return r->kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = regionOf(region);
  return r && r->contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = regionOf(region);
  return r && rect && r->intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = regionOf(a);
  Region* rb = regionOf(b);
  return ra && rb && *ra == *rb;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return ERROR;
  // A null region clears the clip, and only with RGN_COPY; the other modes need a region to
  // combine with.
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->state.clip.reset();
    return clipKind(*dc);
  }
  Region* r = regionOf(region);
  if (!r) return ERROR;
  setClip(*dc, *r, mode);
  return clipKind(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect) return ERROR;
  Region r = dc->drawable();
  RECT b = r.bounds();
  // The drawable bounds are in target coordinates: the window offset is removed first, then the
  // origins are undone as in DPtoLP, leaving logical coordinates.
  OffsetRect(&b, -dc->origin.x, -dc->origin.y);
  OffsetRect(&b, dc->state.windowOrg.x - dc->state.viewportOrg.x,
             dc->state.windowOrg.y - dc->state.viewportOrg.y);
  *rect = b;
  return r.kind();
}

int GetClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = dcOf(hdc);
  Region* r = regionOf(region);
  if (!dc || !r) return -1;
  // Returns 0 when no clip is set, 1 after copying it, and -1 on a bad handle; the copy is in the
  // device coordinates the clip is kept in.
  if (!dc->state.clip) return 0;
  *r = *dc->state.clip;
  return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return ERROR;
  // The rectangle is moved by the origins before it narrows the clip, since the clip is kept in
  // device coordinates.
  setClip(*dc, Region(toDevice(*dc, RECT{left, top, right, bottom})), RGN_AND);
  return clipKind(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return ERROR;
  setClip(*dc, Region(toDevice(*dc, RECT{left, top, right, bottom})), RGN_DIFF);
  return clipKind(*dc);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  // The point is tested in target coordinates, the space drawable() uses.
  POINT p = dc->toTarget(x, y);
  return dc->drawable().contains(p.x, p.y);
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  return dc->drawable().intersects(dc->toTarget(*rect));
}
