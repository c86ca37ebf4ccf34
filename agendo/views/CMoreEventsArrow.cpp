#include "agendo/views/CMoreEventsArrow.h"

#include "platform/base/ResourceTemplates.h"

namespace {

// The arrow pictures, 13 x 9: '#' dark, anything else the light face.
constexpr const char* kTopPicture[9] = {".............", "......#......", ".....###.....",
                                        "....#####....", "...#######...", "..#########..",
                                        ".###########.", ".............", "............."};
constexpr const char* kBottomPicture[9] = {".............", ".............", ".###########.",
                                           "..#########..", "...#######...", "....#####....",
                                           ".....###.....", "......#......", "............."};

// The picture as a bitmap: '#' dark grey, anything else the light face.
constexpr auto arrowImage(const char* const (&picture)[9]) {
  return skarn::res::Picture<CMoreEventsArrow::kWidth, CMoreEventsArrow::kHeight>(
      [&picture](int x, int y) -> uint32_t { return picture[y][x] == '#' ? 0x404040 : 0xF0F0F0; });
}

constexpr auto kTopImage = arrowImage(kTopPicture);
constexpr auto kBottomImage = arrowImage(kBottomPicture);

const skarn::res::Resource kResources[] = {
    {skarn::res::type::bitmap, IDB_MOREEVENTS_TOP, kTopImage.bytes.data(), kTopImage.bytes.size()},
    {skarn::res::type::bitmap, IDB_MOREEVENTS_BOTTOM, kBottomImage.bytes.data(), kBottomImage.bytes.size()},
};
const skarn::res::Table kTable{{}, kResources};

// Loaded once for every arrow of the module.
CBitmap& arrowBitmap(int kind) {
  static CBitmap top, bottom;
  static const bool loaded = [] {
    top.LoadBitmap(IDB_MOREEVENTS_TOP);
    bottom.LoadBitmap(IDB_MOREEVENTS_BOTTOM);
    return true;
  }();
  (void)loaded;
  return kind == CMoreEventsArrow::kTop ? top : bottom;
}

}  // namespace

SKARN_RESOURCES(kTable)

BEGIN_MESSAGE_MAP(CMoreEventsArrow, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMoreEventsArrow::CMoreEventsArrow(int kind) : m_kind(kind) {}

BOOL CMoreEventsArrow::CreateIn(CWnd* grid) {
  static const LPCTSTR cls = AfxRegisterWndClass(CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
  arrowBitmap(m_kind);
  return CreateEx(WS_EX_NOPARENTNOTIFY, cls, "", WS_CHILD, CRect(0, 0, kWidth, kHeight), grid, 0);
}

void CMoreEventsArrow::showWindow(BOOL on) {
  if (m_hWnd) ShowWindow(on ? SW_SHOWNA : SW_HIDE);
}

void CMoreEventsArrow::Show(BOOL on) {
  m_shown = on;
  m_dirty = TRUE;
  showWindow(on);
}

void CMoreEventsArrow::SetAvailable(BOOL on) {
  m_dirty = TRUE;
  m_available = on;
  if (m_shown != on) {
    m_shown = on;
    showWindow(on);
  }
}

BOOL CMoreEventsArrow::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CMoreEventsArrow::OnPaint() {
  CPaintDC paint(this);
  CBitmap& bitmap = arrowBitmap(m_kind);
  if (!bitmap.GetSafeHandle()) return;
  HDC screen = paint.GetSafeHdc();
  HDC memory = CreateCompatibleDC(screen);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, bitmap.GetSafeHandle());
  BitBlt(screen, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CMoreEventsArrow::OnLButtonUp(UINT, CPoint) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(m_kind == kTop ? WM_MOREEVENTS_TOP : WM_MOREEVENTS_BOTTOM, 0, 0);
}
