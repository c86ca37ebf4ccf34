// Device contexts of the class library. CDC owns a DC it created (CreateCompatibleDC) unless it
// was attached; CPaintDC, CClientDC and CWindowDC hold a window's DC for their lifetime.
#pragma once
#include "platform/mfc/CGdiObject.h"

// Forward declarations suffice because this header uses these types only through pointers.
class CPalette;
class CWnd;

// A wrapper around one HDC. Most members pass m_hDC straight to the GDI function of the same name
// and return its result, so on an object holding no handle they pass null to GDI.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  // m_hDC and m_hAttribDC are set and cleared together by FromHandle, Attach and Detach. All
  // output and queries here go through m_hDC.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  CDC() = default;
  ~CDC() override;
  // Copying is deleted because two copies would each delete or detach the same handle in their
  // destructors.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A wrapper made for an unattached handle is held by the thread's handle map, not by the caller.
  static CDC* FromHandle(HDC h);
  // Implicit, so a CDC can be passed wherever Win32 expects an HDC.
  operator HDC() const { return m_hDC; }  // NOLINT(google-explicit-constructor)
  HDC GetSafeHdc() const { return m_hDC; }
  // Registers this object as the handle's permanent wrapper; a null handle is refused with FALSE.
  BOOL Attach(HDC h);
  // Returns the handle held and clears ownership, so the caller takes over deleting or releasing
  // it.
  HDC Detach();
  // A null dc makes a memory DC compatible with the screen.
  BOOL CreateCompatibleDC(CDC* dc);
  // A printer device context (IsPrinting() TRUE), owned by this object.
  BOOL CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const void* initData);

  // Print jobs.
  int StartDoc(LPDOCINFO info) { return ::StartDoc(m_hDC, info); }
  // Builds a DOCINFO with only the document name set, and no output file or datatype.
  int StartDoc(LPCTSTR docName);
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }
  int SetAbortProc(BOOL(CALLBACK* proc)(HDC, int)) { return ::SetAbortProc(m_hDC, proc); }
  // Deletes only a handle this object still holds, and clears IsPrinting either way.
  BOOL DeleteDC();
  // Looked up through WindowFromDC and wrapped by CWnd::FromHandle.
  CWnd* GetWindow() const;
  int SaveDC() { return ::SaveDC(m_hDC); }
  // saved is a value from SaveDC, or a negative number counting back from the latest save.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  BOOL IsPrinting() const { return m_bPrinting; }
  BOOL m_bPrinting = FALSE;  // a printer's context (set by CreateDC and the printing loop)

  // Selection: the previous object, as a temporary wrapper.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // A region is selected as the clipping region rather than as a GDI object, and the return is the
  // region type. A null region passes null, which removes clipping.
  int SelectObject(CRgn* region) {
    return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
  }
  // The index is one of GetStockObject's; the previous object comes back wrapped.
  CGdiObject* SelectStockObject(int index);
  // The raw form returns the previous handle unwrapped.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // Wraps the font currently in the DC, however it was selected.
  CFont* GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
  }

  // Attributes.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  CPoint SetBrushOrg(int x, int y);
  void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
  // A RECT is read as two POINTs, left-top then right-bottom, so both corners are converted in one
  // call.
  void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
  void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
  void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

  // Clipping.
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
  // Same as SelectObject(CRgn*), so the same null and return rules apply.
  int SelectClipRgn(CRgn* region) { return SelectObject(region); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The RECT forms unpack the struct and forward, so rect must not be null.
  int IntersectClipRect(const RECT* rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(const RECT* rect) {
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(const RECT* rect) const { return ::RectVisible(m_hDC, rect); }

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  // The brush is dereferenced for its handle, so it must not be null; the same holds for FrameRect
  // and FillRgn.
  void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, *brush); }
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const RECT* rect, CBrush* brush) { ::FrameRect(m_hDC, rect, *brush); }
  void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }
  void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
  void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  // Drag feedback: the frame of lpRect, `size` thick (the whole rectangle when the frame would
  // meet itself), inverted by XOR with the brush (a halftone brush when null); the frame of
  // lpRectLast (sizeLast thick, pBrushLast or pBrush) is inverted again, so it disappears. Drawing
  // the same frame twice leaves no trace; a null or empty lpRect only erases the last frame.
  void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = nullptr,
                    CBrush* pBrushLast = nullptr);
  // A 50% checkerboard brush, kept for the life of the process.
  static CBrush* GetHalftoneBrush();
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

  // Blits.
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null source becomes a null source HDC, usable only with raster operations that read no
  // source pixels.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }

  // Palettes: drawing is true colour, so a palette changes no colour (see CPalette.h).
  CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
  UINT RealizePalette() { return 0; }

  // Text.
  BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
  // The CString overloads pass the string's own length, so the whole string is used.
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT length, LPINT dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, length, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, LPINT dx) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), dx);
  }
  int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format) {
    return ::DrawText(m_hDC, text, length, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  CSize GetTextExtent(LPCTSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  // Same as GetTextExtent, since the output and attribute handles are always the same here.
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
  BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
  // Copies the selected font's face name into face and returns the count that GetTextFace reports.
  int GetTextFace(CString& face) const;

 protected:
  bool m_owned = false;  // created here: DeleteDC on destruction
};

// A DC for WM_PAINT: the constructor begins painting and the destructor ends it. One object must
// therefore span the paint handler, and wnd must be non-null.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Filled by BeginPaint with the area to repaint, and handed back to EndPaint.
  PAINTSTRUCT m_ps{};

 protected:
  // The window that BeginPaint and EndPaint are called for.
  HWND m_hWnd;
};

// The client-area DC of wnd, or of the screen when wnd is null, released in the destructor.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  // The window the DC is released to.
  HWND m_hWnd;
};

// The DC of the whole window, non-client area included, released in the destructor.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
