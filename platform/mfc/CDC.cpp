/*
 * Wraps Win32 device context handles in CDC objects and draws through them. A thread-local
 * HandleMap links each HDC to its CDC. Attach records the object as the handle's permanent
 * wrapper, and Detach removes that entry only while it still points at this object. FromHandle
 * falls back to a temporary wrapper for handles nobody attached. A DC made by CreateCompatibleDC
 * or CreateDC is deleted by the destructor; any other is only detached. CPaintDC, CClientDC and
 * CWindowDC attach a window's DC in their constructor and give it back to the window in their
 * destructor.
 */
#include "platform/mfc/CDC.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/mfc/CPalette.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/HandleMap.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace skarn::afx {
// One map per thread, so a handle attached on one thread is not found by FromHandle on another.
HandleMap<HDC, CDC>& deviceContexts() {
  thread_local HandleMap<HDC, CDC> map;
  return map;
}
}  // namespace skarn::afx

// DeleteDC detaches before deleting, so either branch leaves the map without this object's entry.
CDC::~CDC() {
  if (m_owned)
    DeleteDC();
  else
    Detach();
}

// A null handle gives null, and a handle with a permanent wrapper gives that object. Otherwise the
// map's temporary entry is used, built by the lambda only if the map calls it.
CDC* CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  auto& map = skarn::afx::deviceContexts();
  if (CDC* dc = map.lookup(h)) return dc;
  return map.temporary(h, [h] {
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = h;
    return dc;
  });
}

// Leaves m_owned as it was. The Create functions set it only after Attach succeeds, so a failed
// creation leaves the object untouched.
BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  skarn::afx::deviceContexts().setPermanent(h, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  // The check keeps a wrapper from removing the entry of another object that has since attached
  // the same handle.
  if (h && skarn::afx::deviceContexts().permanent(h) == this) skarn::afx::deviceContexts().removePermanent(h);
  m_hDC = m_hAttribDC = nullptr;
  // Cleared so the destructor never deletes a handle this object no longer holds.
  m_owned = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (!Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr))) return FALSE;
  m_owned = true;
  return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* initData) {
  if (!Attach(::CreateDC(driver, device, output, static_cast<const DEVMODE*>(initData)))) return FALSE;
  m_owned = true;
  // Only a raster printer sets IsPrinting; other devices made here leave it FALSE.
  m_bPrinting = ::GetDeviceCaps(m_hDC, TECHNOLOGY) == DT_RASPRINTER;
  return TRUE;
}

int CDC::StartDoc(LPCTSTR docName) {
  DOCINFO info{sizeof(DOCINFO), docName, nullptr, nullptr, 0};
  return StartDoc(&info);
}

BOOL CDC::DeleteDC() {
  m_bPrinting = FALSE;
  HDC h = Detach();
  // Because Detach nulls the handle, a second DeleteDC finds nothing and returns FALSE.
  return h ? ::DeleteDC(h) : FALSE;
}

CWnd* CDC::GetWindow() const {
  return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

// Each overload passes the object's handle, or null for a null pointer, and wraps the handle that
// ::SelectObject gives back through CGdiObject::FromHandle.
CPen* CDC::SelectObject(CPen* pen) {
  return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(
      CGdiObject::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return static_cast<CBitmap*>(
      CGdiObject::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

// These origin and position setters return the previous value, which the Ex function writes back.
CPoint CDC::SetViewportOrg(int x, int y) {
  CPoint old;
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  CPoint p;
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  CPoint old;
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return old;
}
CPoint CDC::SetWindowOrg(int x, int y) {
  CPoint old;
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetWindowOrg() const {
  CPoint p;
  ::GetWindowOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::SetBrushOrg(int x, int y) {
  CPoint old;
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::MoveTo(int x, int y) {
  CPoint old;
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetCurrentPosition() const {
  CPoint p;
  ::GetCurrentPositionEx(m_hDC, &p);
  return p;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  // ExtTextOut with ETO_OPAQUE and zero characters fills the rectangle with the background colour.
  // The old colour is put back so the caller's text background is unchanged.
  COLORREF old = ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, "", 0, nullptr);
  ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Width and height become right and bottom: (10, 20, 5, 3) gives the rectangle from 10,20 to
  // 15,23.
  CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, color);
}
void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left edges stop one pixel short, and the right and bottom edges run full length,
  // so both shared corners take bottomRight. For a 4 by 3 rectangle at 0,0: the top row covers x 0
  // to 2, the left column y 0 to 1, the right column x 3 for y 0 to 2, and the bottom row y 2 for
  // x 0 to 3.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

namespace {
// The frame of `r`, `size` thick, as rectangles that do not overlap (so each pixel is inverted
// once); the whole rectangle when the frame would meet itself.
std::vector<CRect> framePieces(const RECT& r, SIZE size) {
  CRect outer(r);
  outer.NormalizeRect();
  if (outer.IsRectEmpty()) return {};
  // Negative thickness counts as zero.
  int cx = std::max<int>(size.cx, 0), cy = std::max<int>(size.cy, 0);
  // Example: a 10 by 8 rectangle with size 2 by 2 gives 10 by 2 strips at top and bottom and 2 by
  // 4 strips at left and right. That is 56 pixels, the rectangle minus its 6 by 4 inside. With
  // size 5 by 2 the frame meets itself and the whole rectangle is returned.
  if (2 * cx >= outer.Width() || 2 * cy >= outer.Height()) return {outer};
  return {CRect(outer.left, outer.top, outer.right, outer.top + cy),
          CRect(outer.left, outer.bottom - cy, outer.right, outer.bottom),
          CRect(outer.left, outer.top + cy, outer.left + cx, outer.bottom - cy),
          CRect(outer.right - cx, outer.top + cy, outer.right, outer.bottom - cy)};
}
}  // namespace

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast) {
  // XOR undoes itself, so erasing the old frame and drawing the new one in turn leaves exactly
  // the pixels of one of the two frames inverted.
  auto invert = [this](const RECT* rect, SIZE thickness, CBrush* brush) {
    if (!rect) return;
    // A null brush picks the halftone brush, so the last frame falls back from pBrushLast to
    // pBrush to the halftone pattern.
    HGDIOBJ old = ::SelectObject(m_hDC, brush ? static_cast<HBRUSH>(*brush) : *GetHalftoneBrush());
    for (const CRect& piece : framePieces(*rect, thickness))
      ::PatBlt(m_hDC, piece.left, piece.top, piece.Width(), piece.Height(), PATINVERT);
    ::SelectObject(m_hDC, old);
  };
  invert(lpRectLast, sizeLast, pBrushLast ? pBrushLast : pBrush);
  invert(lpRect, size, pBrush);
}

CBrush* CDC::GetHalftoneBrush() {
  // The static is built on the first call only and the brush is never deleted, so every caller
  // shares one handle.
  static const HBRUSH halftone = [] {
    // Rows of a monochrome bitmap are padded to 16 bits.
    std::array<BYTE, 16> rows{};
    // Only the first byte of each two-byte row is set, and the padding stays zero. Even and odd
    // rows get complementary bytes, so the pattern shifts one pixel per row.
    for (size_t y = 0; y < 8; ++y) rows[2 * y] = (y % 2) ? 0x55 : 0xAA;
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows.data());
    HBRUSH brush = ::CreatePatternBrush(pattern);
    ::DeleteObject(pattern);
    return brush;
  }();
  return CBrush::FromHandle(halftone);
}

CPalette* CDC::SelectPalette(CPalette*, BOOL) {
  // Nothing is ever selected: the previous palette is always the default one.
  return CPalette::FromHandle(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)));
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const {
  // Zero-initialised, so a failed measurement returns a 0 by 0 size.
  SIZE s{};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return s;
}

int CDC::GetTextFace(CString& face) const {
  // Zeroed so that face becomes empty if nothing is written into the buffer.
  char buffer[LF_FACESIZE]{};
  int n = ::GetTextFace(m_hDC, sizeof buffer, buffer);
  face = buffer;
  return n;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) {
  // Attach registers the paint DC without marking it owned, so the base destructor never deletes
  // it.
  Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
  // Detach runs before EndPaint and leaves m_hDC null, so the base destructor's own Detach then
  // finds nothing to do.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// A null window passes a null HWND to GetDC, which gives the DC of the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetDC(m_hWnd));
}
// Detach both unregisters the wrapper and hands back the handle that ReleaseDC needs.
CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, Detach());
}

// Like CClientDC, but GetWindowDC covers the whole window including its non-client area.
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC() {
  ::ReleaseDC(m_hWnd, Detach());
}
