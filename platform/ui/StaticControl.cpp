// The static control: text, rectangles, frames, etched lines, bitmaps and owner-drawn statics.
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Per-window data, created at WM_NCCREATE and dropped at WM_NCDESTROY. The font is what WM_SETFONT
// last gave; null draws with the system font through fontOrDefault. The image is the one handle
// stored by STM_SETIMAGE or STM_SETICON, and paint reads it as a bitmap or an icon according to
// SS_BITMAP or SS_ICON.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
};
ControlStates<StaticState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// Draws at the bitmap's own size, never stretched. Example: a 40x20 bitmap in a 100x50 client
// lands at (30,15) when centred, at (0,0) otherwise. A bitmap larger than the client gives
// negative offsets and is clipped on both sides. A null handle or a failed GetObject draws
// nothing.
void drawBitmap(HDC dc, HBITMAP bitmap, const RECT& rc, bool centred) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  int x = centred ? (rc.right - rc.left - info.bmWidth) / 2 : 0;
  int y = centred ? (rc.bottom - rc.top - info.bmHeight) / 2 : 0;
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Frames, rectangles and etched lines only decorate: clicks on them go to what lies beneath.
bool isFrameOrRectangle(DWORD style) {
  // The two ranges are the six rectangle and frame types and the three etched types painted at the
  // top of paint.
  DWORD type = style & SS_TYPEMASK;
  return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME);
}

// Builds the DrawText flags for the text types. SS_SIMPLE replaces every flag with DT_SINGLELINE,
// so tabs are not expanded. SS_CENTERIMAGE and SS_ENDELLIPSIS remove wrapping afterwards. Example:
// SS_CENTER|SS_CENTERIMAGE gives DT_EXPANDTABS|DT_CENTER|DT_SINGLELINE|DT_VCENTER.
UINT textFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
      format = DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      break;
    default:
      format |= DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_ENDELLIPSIS) format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS;
  return format;
}

void paint(HWND hwnd, StaticState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  DWORD style = styleOf(hwnd);
  DWORD type = style & SS_TYPEMASK;
  // Plain rectangles and frames take system colours directly. Bitmap, icon and text types first
  // ask the parent for a background through WM_CTLCOLORSTATIC.
  switch (type) {
    case SS_BLACKRECT:
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITERECT:
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITEFRAME:
      FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      break;
    case SS_ETCHEDHORZ:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
      break;
    case SS_ETCHEDVERT:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT);
      break;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
      break;
    case SS_OWNERDRAW: {
      // The parent gets the control ID, a full redraw with ODS_DISABLED when the control is
      // disabled, this DC, the client rectangle and zero item data.
      DRAWITEMSTRUCT dis{ODT_STATIC,
                         static_cast<UINT>(GetDlgCtrlID(hwnd)),
                         0,
                         ODA_DRAWENTIRE,
                         IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED,
                         hwnd,
                         dc,
                         rc,
                         0};
      SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID),
                  reinterpret_cast<LPARAM>(&dis));
      break;
    }
    case SS_BITMAP:
      paintBackground(hwnd, dc, WM_CTLCOLORSTATIC, rc);
      drawBitmap(dc, static_cast<HBITMAP>(st.image), rc, (style & SS_CENTERIMAGE) != 0);
      break;
    case SS_ICON:
      paintBackground(hwnd, dc, WM_CTLCOLORSTATIC, rc);
      if (st.image) {
        // Centring treats every icon as 32x32. A 100-pixel-wide client puts it at x 34.
        int x = (style & SS_CENTERIMAGE) ? (rc.right - 32) / 2 : 0,
            y = (style & SS_CENTERIMAGE) ? (rc.bottom - 32) / 2 : 0;
        DrawIcon(dc, x, y, static_cast<HICON>(st.image));
      }
      break;
    default: {
      paintBackground(hwnd, dc, WM_CTLCOLORSTATIC, rc);
      // Text longer than 1023 characters is cut off.
      char text[1024];
      GetWindowText(hwnd, text, sizeof text);
      HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
      SetBkMode(dc, TRANSPARENT);
      // An enabled control keeps whatever text colour the parent's WM_CTLCOLORSTATIC handler left
      // on the DC.
      if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawText(dc, text, -1, &rc, textFormat(style));
      SelectObject(dc, old);
      break;
    }
  }
  // The sunken border is drawn after any type's content, so it stays on top of text, images and
  // owner drawing.
  if (style & SS_SUNKEN) DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state, so every case that
  // uses st checks it first.
  StaticState* st = g_states.get(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case WM_SETFONT:
      if (st) st->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag; without it the new font shows only at the next
      // repaint.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return st ? reinterpret_cast<LRESULT>(st->font) : 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      if (!st) return 0;
      HANDLE old = st->image;
      // STM_SETICON carries the handle in wParam and STM_SETIMAGE in lParam; the image-type wParam
      // of STM_SETIMAGE is not checked. The previous handle is returned to the caller.
      st->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return st ? reinterpret_cast<LRESULT>(st->image) : 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse to the window beneath unless SS_NOTIFY asks for clicks.
      if (isFrameOrRectangle(styleOf(hwnd)) && !(styleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      if (st) paint(hwnd, *st);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Clicks without SS_NOTIFY are swallowed silently.
      if (styleOf(hwnd) & SS_NOTIFY) notifyParent(hwnd, msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Sends WM_COMMAND with the control ID in the low word, the notification code in the high word and
// the control handle in lParam. A control without a parent notifies no one.
void notifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                reinterpret_cast<LPARAM>(control));
}

// Uses the brush the parent returns for the WM_CTLCOLOR message. If there is no parent or it
// returns null, DefWindowProc's default brush is used. Fills the area with that brush and returns
// it.
HBRUSH paintBackground(HWND control, HDC dc, UINT ctlColorMessage, const RECT& area) {
  HWND parent = GetParent(control);
  auto brush =
      reinterpret_cast<HBRUSH>(parent ? SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(control))
                                      : 0);
  if (!brush)
    brush = reinterpret_cast<HBRUSH>(DefWindowProc(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(control)));
  FillRect(dc, &area, brush);
  return brush;
}

HFONT fontOrDefault(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace skarn::controls
