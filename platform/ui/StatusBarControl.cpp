// The status bar: panes along the bottom of the parent (right edges set by SB_SETPARTS, -1 for
// "to the end"), each with text and a drawing type, or one simple text across the whole bar.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// SB_SETPARTS refuses larger counts.
constexpr int kMaxParts = 256;
constexpr int kGripSize = 14;

// For an owner-drawn pane, ownerData holds the caller's value and the text stays empty.
struct Pane {
  std::string text;
  UINT type = 0;  // SBT_ bits
  LPARAM ownerData = 0;
};

// edges and panes always have the same length, one entry each until SB_SETPARTS. paneRect indexes
// edges by pane number, which depends on this. The simple pane is kept apart, so SB_SIMPLE can
// switch back and forth without losing the panes.
struct StatusState {
  std::vector<int> edges{-1};
  std::vector<Pane> panes{Pane{}};
  Pane simple;
  bool isSimple = false;
  HFONT font = nullptr;
  int minHeight = 0;
};
ControlStates<StatusState> g_states;

// Example: a font with tmHeight 16 gives 22, unless SB_SETMINHEIGHT set something larger, such as
// 30.
int barHeight(HWND hwnd, const StatusState& st) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(st.minHeight, tm.tmHeight + 6);
}

// Places the bar along the bottom (or top) of the parent's client area at its own height.
void align(HWND hwnd, const StatusState& st) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  HWND parent = GetParent(hwnd);
  if (!parent || (style & CCS_NOPARENTALIGN) || (style & CCS_NORESIZE)) return;
  RECT area;
  GetClientRect(parent, &area);
  int height = barHeight(hwnd, st);
  // Only the two low style bits matter here. CCS_TOP places the bar at y 0, and any other value
  // places it at the parent's bottom.
  int y = (style & 3) == CCS_TOP ? 0 : area.bottom - height;
  SetWindowPos(hwnd, nullptr, 0, y, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Example: edges {100, 200, -1} in a 400-wide bar give panes 0..100, 100..200 and 200..400. A -1
// or too-large right edge stretches to the client edge. A -1 left edge moves the pane to the
// client edge, giving it zero width. The top is inset by 2, the vertical border SB_GETBORDERS
// reports.
RECT paneRect(HWND hwnd, const StatusState& st, int part) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (st.isSimple) return client;
  int left = part == 0 ? 0 : st.edges[static_cast<size_t>(part - 1)];
  int right = st.edges[static_cast<size_t>(part)];
  if (right < 0 || right > client.right) right = client.right;
  if (left < 0) left = client.right;
  return {left, client.top + 2, right, client.bottom};
}

void drawPane(HWND hwnd, StatusState& st, HDC dc, const Pane& pane, RECT r, int part) {
  if (pane.type & SBT_OWNERDRAW) {
    // The item ID is the part number, or SB_SIMPLEID for the simple pane. The item data is the
    // value given to SB_SETTEXT with SBT_OWNERDRAW.
    DRAWITEMSTRUCT dis{
        0, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(part), ODA_DRAWENTIRE, 0, hwnd, dc,
        r, static_cast<ULONG_PTR>(pane.ownerData)};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (!(pane.type & SBT_NOBORDERS)) {
    RECT edge = r;
    DrawEdge(dc, &edge, (pane.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  RECT text{r.left + 3, r.top, r.right - 3, r.bottom};
  // Tabs split the text into left, centred and right-aligned parts.
  std::string rest = pane.text;
  UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  // Each piece is drawn over the same rectangle. Example: "Ready\tLn 3\tCol 7" puts "Ready" at the
  // left, "Ln 3" centred and "Col 7" at the right. Text after a third tab is not drawn.
  for (int k = 0; k < 3 && !rest.empty(); ++k) {
    size_t tab = rest.find('\t');
    std::string piece = rest.substr(0, tab);
    rest = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
    DrawText(dc, piece.c_str(), -1, &text,
             align[k] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  (void)st;
}

void paint(HWND hwnd, StatusState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (st.isSimple) {
    drawPane(hwnd, st, dc, st.simple, paneRect(hwnd, st, 0), SB_SIMPLEID);
  } else {
    for (size_t i = 0; i < st.panes.size(); ++i)
      drawPane(hwnd, st, dc, st.panes[i], paneRect(hwnd, st, static_cast<int>(i)), static_cast<int>(i));
  }
  if (GetWindowLong(hwnd, GWL_STYLE) & SBARS_SIZEGRIP) {
    // Three diagonal ridges in the corner.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
    // k takes the values 4, 8 and 12, giving three lines across the bottom-right corner, each from
    // the bottom edge to the right edge.
    for (int k = 4; k <= kGripSize - 2; k += 4) {
      MoveToEx(dc, client.right - k, client.bottom - 1, nullptr);
      LineTo(dc, client.right - 1, client.bottom - k);
    }
    SelectObject(dc, oldPen);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

Pane* paneFor(StatusState& st, int part) {
  if (part == SB_SIMPLEID) return &st.simple;
  if (part < 0 || part >= static_cast<int>(st.panes.size())) return nullptr;
  return &st.panes[static_cast<size_t>(part)];
}

}  // namespace

LRESULT CALLBACK statusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StatusState* st = g_states.get(hwnd);
  // Messages outside the WM_NCCREATE to WM_NCDESTROY span go straight to DefWindowProc, so the
  // cases below can dereference st.
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // The window name, for example the text given to CreateStatusWindow, becomes the first
      // pane's text.
      if (cs && cs->lpszName) st->panes[0].text = cs->lpszName;
      align(hwnd, *st);
      return 0;
    }
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case WM_SIZE:
      // The parent passes its WM_SIZE on; the bar places itself again.
      if (!(GetWindowLong(hwnd, GWL_STYLE) & CCS_NORESIZE)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        RECT area;
        GetClientRect(GetParent(hwnd), &area);
        // The bar realigns only when its width differs from the parent's client width or its
        // height differs from barHeight. Once it matches, the WM_SIZE that its own SetWindowPos
        // sends stops here.
        if (r.right - r.left != area.right || r.bottom - r.top != barHeight(hwnd, *st)) align(hwnd, *st);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      align(hwnd, *st);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETTEXT:
      DefWindowProc(hwnd, msg, wParam, lParam);
      st->panes[0].text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case SB_SETTEXTA: {
      // The low byte of wParam selects the part, and paneFor maps SB_SIMPLEID to the simple pane.
      // The next byte holds the SBT_ drawing bits, which replace the pane's previous ones.
      Pane* pane = paneFor(*st, static_cast<int>(wParam & 0xFF));
      if (!pane) return FALSE;
      pane->type = static_cast<UINT>(wParam & 0xFF00);
      if (pane->type & SBT_OWNERDRAW) {
        pane->ownerData = lParam;
        pane->text.clear();
      } else {
        pane->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
      Pane* pane = paneFor(*st, static_cast<int>(wParam));
      if (!pane) return 0;
      if (pane->type & SBT_OWNERDRAW) return static_cast<LRESULT>(pane->ownerData);
      if (msg == SB_GETTEXTA && lParam)
        std::memcpy(reinterpret_cast<char*>(lParam), pane->text.c_str(), pane->text.size() + 1);
      // Example: a pane holding "Ready" with SBT_POPOUT returns 5 in the low word and the
      // SBT_POPOUT bits in the high word. An owner-drawn pane returns its item data instead.
      return MAKELRESULT(static_cast<WORD>(pane->text.size()), static_cast<WORD>(pane->type));
    }
    case SB_SETPARTS: {
      int n = static_cast<int>(wParam);
      auto* edges = reinterpret_cast<const int*>(lParam);
      if (n <= 0 || n > kMaxParts || !edges) return FALSE;
      // Panes that remain keep their text. New panes start empty, and panes past the new count are
      // dropped.
      st->edges.assign(edges, edges + n);
      st->panes.resize(static_cast<size_t>(n));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* out = reinterpret_cast<int*>(lParam);
      int n = static_cast<int>(st->edges.size());
      if (out)
        for (int i = 0; i < std::min(n, static_cast<int>(wParam)); ++i)
          out[i] = st->edges[static_cast<size_t>(i)];
      // Copies at most wParam edges, but always returns the full part count, so a null buffer can
      // be used to ask for the count.
      return n;
    }
    case SB_GETBORDERS: {
      if (auto* out = reinterpret_cast<int*>(lParam)) {
        out[0] = 0;
        out[1] = 2;
        out[2] = 2;
      }
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      // Takes effect at the next alignment, on WM_SIZE or WM_SETFONT; nothing is moved or redrawn
      // now.
      st->minHeight = static_cast<int>(wParam);
      return 0;
    case SB_SIMPLE:
      st->isSimple = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case SB_ISSIMPLE:
      return st->isSimple;
    case SB_GETRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      int part = static_cast<int>(wParam);
      // In simple mode any part number is accepted, and the whole client rectangle is returned.
      if (!out || (!st->isSimple && (part < 0 || part >= static_cast<int>(st->edges.size())))) return FALSE;
      *out = paneRect(hwnd, *st, part);
      return TRUE;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, *st);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls

// Created at zero size, because WM_CREATE aligns the bar to its parent. The id travels in the menu
// argument, where a child window's ID goes.
HWND CreateStatusWindow(LONG style, LPCSTR text, HWND parent, UINT id) {
  return CreateWindowEx(0, STATUSCLASSNAME, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}
