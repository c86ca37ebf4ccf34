/*
 * A vertical bar of buttons, one per row, each with its picture above its caption. m_buttons keeps
 * buttons in the order they were added, and creator occurrences count over it. m_order lists
 * indexes into m_buttons in display order, and each button's m_bVisible filters that list.
 * VisibleOrder maps a visible index to a button index, and drawing, geometry and hit-testing all
 * go through it. A click makes a selectable button current and sends its command to the parent;
 * pointing at a button sends its command id to the frame as status text. GetLayout and
 * RestoreLayout save and restore order, visibility and picture size as a string.
 */
#include "outside/tuvoui/CTuvoUIToolbar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "outside/tuvoui/ThemeFunctions.h"

namespace {

constexpr char kLayoutTag[] = "TBL1";
constexpr int kLargeImage = 32;
constexpr int kSmallImage = 16;
constexpr int kPadding = 6;
constexpr int kBarElement = 0;
constexpr int kSelectedElement = 1;
constexpr char kWindowClass[] = "TuvoUIToolbarWindow";
// The timer that notices the mouse leaving the pointed button.
constexpr UINT_PTR kPointerTimer = 1;
constexpr UINT kPointerCheckMs = 200;

// Every separator yields a part, so empty text gives one empty part and "a;;b" gives three, the
// middle one empty; RestoreLayout's part count relies on this.
std::vector<CString> split(const CString& text, char separator) {
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    int at = text.Find(separator, start);
    parts.push_back(at < 0 ? text.Mid(start) : text.Mid(start, at - start));
    if (at < 0) return parts;
    start = at + 1;
  }
}

// Only exactly eight hex digits pass: "0000ABCD" gives 0xABCD, while "ABCD" or "+000ABCD" fail,
// though strtoul alone would take them.
bool parseCreator(const CString& text, DWORD& creator) {
  if (text.GetLength() != 8) return false;
  for (int i = 0; i < 8; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  creator = static_cast<DWORD>(std::strtoul(text.GetString(), nullptr, 16));
  return true;
}

}  // namespace

CTuvoUIToolbar::~CTuvoUIToolbar() {
  if (GetSafeHwnd()) DestroyWindow();
}

// The class is registered on the first Create and found by GetClassInfo afterwards. Its procedure
// is AfxWndProc, so messages reach WindowProc.
BOOL CTuvoUIToolbar::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  WNDCLASS wc{};
  if (!::GetClassInfo(AfxGetInstanceHandle(), kWindowClass, &wc)) {
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (!::RegisterClass(&wc)) return FALSE;
  }
  return CWnd::Create(kWindowClass, windowName, style, rect, parent, id);
}

BOOL CTuvoUIToolbar::AddButton(CTuvoUIToolbarButton* button) {
  if (!button) return FALSE;
  m_buttons.emplace_back(button);
  // A new button goes at the end of the display order and keeps its own m_bVisible.
  m_order.push_back(static_cast<int>(m_buttons.size()) - 1);
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

int CTuvoUIToolbar::IndexOfCreator(DWORD creator) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i]->m_dwCreator == creator) return static_cast<int>(i);
  return -1;
}

// A button that is not selectable is refused and the current one stays. Visibility is not checked,
// so a hidden button can be current.
BOOL CTuvoUIToolbar::SetCurrentButton(int index, BOOL redraw) {
  if (index < 0 || index >= GetButtonCount() || !m_buttons[static_cast<size_t>(index)]->IsSelectable())
    return FALSE;
  m_current = index;
  if (redraw && GetSafeHwnd()) Invalidate();
  return TRUE;
}

BOOL CTuvoUIToolbar::SetCurrentButtonByCreator(DWORD creator, BOOL redraw, BOOL makeVisible) {
  int index = IndexOfCreator(creator);
  if (index < 0) return FALSE;
  // The first button with the creator is used, and it is made visible even when SetCurrentButton
  // then refuses it.
  if (makeVisible) m_buttons[static_cast<size_t>(index)]->m_bVisible = TRUE;
  return SetCurrentButton(index, redraw);
}

// ---- Layout ------------------------------------------------------------------------------------------

CString CTuvoUIToolbar::GetLayout() const {
  // Example: buttons added with creators 0x10, 0x20, 0x10, shown in the order 0x20, first 0x10,
  // second 0x10, with the last hidden and large pictures, give
  // "TBL1;L;00000020,00000010,-00000010#2". Only a repeated creator gets a '#n' suffix, counted in
  // adding order.
  CString layout = kLayoutTag;
  layout += m_bLarge ? ";L;" : ";S;";
  for (size_t i = 0; i < m_order.size(); ++i) {
    const CTuvoUIToolbarButton& button = *m_buttons[static_cast<size_t>(m_order[i])];
    CString entry;
    entry.Format("%s%08X", button.m_bVisible ? "" : "-", static_cast<unsigned>(button.m_dwCreator));
    if (int occurrence = OccurrenceOf(m_order[i]); occurrence > 1) {
      CString suffix;
      suffix.Format("#%d", occurrence);
      entry += suffix;
    }
    if (i) layout += ',';
    layout += entry;
  }
  return layout;
}

// Shows every button in adding order with large pictures; no redraw is asked here.
void CTuvoUIToolbar::RestoreDefaultLayout() {
  m_order.clear();
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i]->m_bVisible = TRUE;
    m_order.push_back(static_cast<int>(i));
  }
  m_bLarge = TRUE;
}

// The 1-based count of buttons up to and including index that share its creator: with creators A,
// B, A, index 2 gives 2 and index 0 gives 1.
int CTuvoUIToolbar::OccurrenceOf(int index) const {
  int occurrence = 0;
  for (int i = 0; i <= index; ++i)
    occurrence +=
        m_buttons[static_cast<size_t>(i)]->m_dwCreator == m_buttons[static_cast<size_t>(index)]->m_dwCreator;
  return occurrence;
}

// The inverse of OccurrenceOf: with creators A, B, A, IndexOf(A, 2) answers 2; it answers -1 when
// too few buttons have the creator.
int CTuvoUIToolbar::IndexOf(DWORD creator, int occurrence) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i]->m_dwCreator == creator && --occurrence == 0) return static_cast<int>(i);
  return -1;
}

BOOL CTuvoUIToolbar::RestoreLayout(LPCTSTR layout) {
  struct Entry {
    DWORD creator;
    int occurrence;
    bool visible;
  };
  std::vector<CString> parts = split(layout ? layout : "", ';');
  // Valid text has exactly three ';' parts: the tag, L or S, and the entries. An empty entry list
  // is allowed and skips the loop.
  bool valid = parts.size() == 3 && parts[0] == kLayoutTag && (parts[1] == "L" || parts[1] == "S");
  std::vector<Entry> entries;
  if (valid && !parts[2].IsEmpty()) {
    for (CString text : split(parts[2], ',')) {
      Entry entry{0, 1, true};
      if (text.GetLength() > 0 && text[0] == '-') {
        entry.visible = false;
        text = text.Mid(1);
      }
      if (int hash = text.Find('#'); hash >= 0) {
        char* end = nullptr;
        long n = std::strtol(text.GetString() + hash + 1, &end, 10);
        // The suffix must be whole decimal digits from 2 to 999, because a first occurrence
        // carries none: "#1", "#" and "#2x" all invalidate the layout.
        if (*end || n < 2 || n > 999 || hash + 1 == text.GetLength()) valid = false;
        entry.occurrence = static_cast<int>(n);
        text = text.Left(hash);
      }
      // A bad creator, or a creator and occurrence pair already seen, stops the parse and
      // invalidates the whole layout.
      if (!valid || !parseCreator(text, entry.creator) ||
          std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.creator == entry.creator && e.occurrence == entry.occurrence;
          })) {
        valid = false;
        break;
      }
      entries.push_back(entry);
    }
  }
  // On any error in the text none of it is used: the default layout replaces the current one and
  // FALSE is returned.
  if (!valid) {
    RestoreDefaultLayout();
    if (GetSafeHwnd()) Invalidate();
    return FALSE;
  }
  // Entries are placed in their saved order, and buttons the text does not name follow, shown, in
  // adding order. Example: "B,-A" with buttons A, B, C added gives B, A (hidden), C.
  std::vector<int> order;
  std::vector<bool> placed(m_buttons.size(), false);
  for (const Entry& entry : entries) {
    int index = IndexOf(entry.creator, entry.occurrence);
    if (index < 0) continue;  // a component that is not loaded now
    m_buttons[static_cast<size_t>(index)]->m_bVisible = entry.visible;
    placed[static_cast<size_t>(index)] = true;
    order.push_back(index);
  }
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (!placed[i]) {
      m_buttons[i]->m_bVisible = TRUE;  // new since the layout was saved
      order.push_back(static_cast<int>(i));
    }
  m_order = std::move(order);
  // The picture size is applied only after the whole text has been accepted.
  m_bLarge = parts[1] == "L";
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

void CTuvoUIToolbar::SetLargeImages(BOOL large) {
  m_bLarge = large;
  if (GetSafeHwnd()) Invalidate();
}

// ---- Geometry -----------------------------------------------------------------------------------------

std::vector<int> CTuvoUIToolbar::VisibleOrder() const {
  // Built afresh on each call, so every geometry call reflects the current m_order and m_bVisible.
  std::vector<int> visible;
  for (int index : m_order)
    if (m_buttons[static_cast<size_t>(index)]->m_bVisible) visible.push_back(index);
  return visible;
}

int CTuvoUIToolbar::GetVisibleButtonCount() const {
  return static_cast<int>(VisibleOrder().size());
}

// Row height is the picture side plus the text height with Ordinal116's object selected, plus
// three paddings. Example: large pictures and tmHeight 16 give 32 + 16 + 18 = 66.
int CTuvoUIToolbar::ButtonHeight() const {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, Ordinal116());
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return (m_bLarge ? kLargeImage : kSmallImage) + tm.tmHeight + 3 * kPadding;
}

// Rows stack from 2 pixels below the top, with 2-pixel side margins. Example: with height 66,
// visible row 2 spans 134 to 200.
BOOL CTuvoUIToolbar::GetButtonRect(int visibleIndex, RECT* rect) const {
  std::vector<int> visible = VisibleOrder();
  if (!rect || visibleIndex < 0 || visibleIndex >= static_cast<int>(visible.size()) || !GetSafeHwnd())
    return FALSE;
  CRect client;
  GetClientRect(&client);
  int height = ButtonHeight();
  *rect = CRect(client.left + 2, client.top + 2 + visibleIndex * height, client.right - 2,
                client.top + 2 + (visibleIndex + 1) * height);
  return TRUE;
}

CTuvoUIToolbarButton* CTuvoUIToolbar::GetButtonPtr(int visibleIndex) const {
  std::vector<int> visible = VisibleOrder();
  if (visibleIndex < 0 || visibleIndex >= static_cast<int>(visible.size())) return nullptr;
  return m_buttons[static_cast<size_t>(visible[static_cast<size_t>(visibleIndex)])].get();
}

// ---- Drawing and input ----------------------------------------------------------------------------------

LRESULT CTuvoUIToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages are handled here directly rather than through a message map.
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONUP:
      // Coordinates go through short, so positions left of or above the client area stay negative.
      Click(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
      return 0;
    case WM_MOUSEMOVE:
      TrackPointedButton();
      return 0;
    case WM_TIMER:
      if (wParam != kPointerTimer) return CWnd::WindowProc(message, wParam, lParam);
      TrackPointedButton();
      return 0;
    case WM_IDLEUPDATECMDUI:  // the program is idle: the mouse may have gone elsewhere meanwhile
      if (m_nPointedCommand) TrackPointedButton();
      return 0;
    case WM_SYSCOLORCHANGE:
      Invalidate();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CTuvoUIToolbar::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The client area goes to Ordinal107 with kBarElement before any button is drawn over it.
  Ordinal107(dc.m_hDC, &client, kBarElement, 0);
  std::vector<int> visible = VisibleOrder();
  for (size_t i = 0; i < visible.size(); ++i) {
    CRect rect;
    GetButtonRect(static_cast<int>(i), &rect);
    DrawButton(dc, *m_buttons[static_cast<size_t>(visible[i])], rect, visible[i] == m_current);
  }
}

void CTuvoUIToolbar::DrawButton(CDC& dc, CTuvoUIToolbarButton& button, const CRect& rect, bool current) {
  // The current button's rectangle goes to Ordinal107 again with kSelectedElement and
  // TUVO_PAINT_FRAME.
  if (current) Ordinal107(dc.m_hDC, &rect, kSelectedElement, TUVO_PAINT_FRAME);
  int side = m_bLarge ? kLargeImage : kSmallImage;
  CBitmap* image = nullptr;
  // The current button takes its selected picture, else the unselected one, else the selected one,
  // so a button with only selected pictures shows one in either state. With none, only the caption
  // is drawn.
  if (current)
    image = button.GetImage(m_bLarge ? CTuvoUIToolbarButton::kSelectedLarge
                                     : CTuvoUIToolbarButton::kSelectedSmall);
  if (!image)
    image = button.GetImage(m_bLarge ? CTuvoUIToolbarButton::kUnselectedLarge
                                     : CTuvoUIToolbarButton::kUnselectedSmall);
  if (!image)
    image = button.GetImage(m_bLarge ? CTuvoUIToolbarButton::kSelectedLarge
                                     : CTuvoUIToolbarButton::kSelectedSmall);
  if (image) {
    HBITMAP bitmap = static_cast<HBITMAP>(image->GetSafeHandle());
    // Pictures are drawn with their top-left colour as the transparent one.
    HDC memory = ::CreateCompatibleDC(dc.m_hDC);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The key colour is read from pixel (0, 0) through a temporary memory DC, whose previous
    // object is restored before the DC is deleted.
    COLORREF key = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // The picture is centred across the row, kPadding below its top.
    Ordinal123(dc.m_hDC, bitmap, rect.left + (rect.Width() - side) / 2, rect.top + kPadding, key);
  }
  // The caption area starts half a padding below the picture and ends half a padding above the
  // row's bottom; a longer caption ends in an ellipsis.
  CRect text(rect.left, rect.top + kPadding + side + kPadding / 2, rect.right, rect.bottom - kPadding / 2);
  HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, Ordinal116());
  TuvoDrawThemedText(dc.m_hDC, button.m_strText, &text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS,
                     current ? kSelectedElement : kBarElement);
  ::SelectObject(dc.m_hDC, oldFont);
}

// Answers 0 when no visible button is under the point, so a button whose command id is 0 looks the
// same as no button.
UINT CTuvoUIToolbar::CommandAt(CPoint point) const {
  for (int i = 0; i < GetVisibleButtonCount(); ++i) {
    CRect rect;
    if (GetButtonRect(i, &rect) && rect.PtInRect(point)) return GetButtonPtr(i)->m_nCommandId;
  }
  return 0;
}

void CTuvoUIToolbar::TrackPointedButton() {
  CPoint point;
  ::GetCursorPos(&point);
  // The cursor must be over this very window; a window covering the bar counts as outside.
  const bool over = ::WindowFromPoint(point) == m_hWnd;
  ScreenToClient(&point);
  const UINT command = over ? CommandAt(point) : 0;
  // Only a change is acted on, so the status text is not resent on each mouse move.
  if (command == m_nPointedCommand) return;
  m_nPointedCommand = command;
  // No message says that the mouse left the bar: a timer looks while a button is pointed at, and
  // so does each idle update of the program.
  if (command)
    SetTimer(kPointerTimer, kPointerCheckMs, nullptr);
  else
    KillTimer(kPointerTimer);
  // AFX_IDS_IDLEMESSAGE restores the frame's idle text once no button is pointed at.
  if (CFrameWnd* frame = GetParentFrame())
    frame->SendMessage(WM_SETMESSAGESTRING, command ? command : AFX_IDS_IDLEMESSAGE, 0);
}

// The first row holding the point wins. A button that is not selectable is not made current but
// still sends its command, with the bar's window as lParam.
void CTuvoUIToolbar::Click(CPoint point) {
  for (int i = 0; i < GetVisibleButtonCount(); ++i) {
    CRect rect;
    if (!GetButtonRect(i, &rect) || !rect.PtInRect(point)) continue;
    int index = VisibleOrder()[static_cast<size_t>(i)];
    CTuvoUIToolbarButton* button = m_buttons[static_cast<size_t>(index)].get();
    if (button->IsSelectable()) SetCurrentButton(index, TRUE);
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, button->m_nCommandId, reinterpret_cast<LPARAM>(m_hWnd));
    return;
  }
}
