#include "agendo/views/CMoreEventsArrow.h"

#include <vector>

#include "platform/base/Resources.h"

namespace {

// The arrow pictures, 13 x 9: '#' dark, anything else the light face.
constexpr const char* kTopPicture[9] = {".............", "......#......", ".....###.....",
                                        "....#####....", "...#######...", "..#########..",
                                        ".###########.", ".............", "............."};
constexpr const char* kBottomPicture[9] = {".............", ".............", ".###########.",
                                           "..#########..", "...#######...", "....#####....",
                                           ".....###.....", "......#......", "............."};

// A 24-bit bottom-up bitmap of a 13 by 9 picture (rows padded to 4 bytes).
std::vector<unsigned char> arrowImage(const char* const (&picture)[9]) {
  constexpr int kW = CMoreEventsArrow::kWidth, kH = CMoreEventsArrow::kHeight;
  constexpr int kRow = (kW * 3 + 3) / 4 * 4, kBytes = 54 + kRow * kH;
  std::vector<unsigned char> bytes(kBytes, 0);
  auto put = [&](int at, int value, int count) {
    for (int i = 0; i < count; ++i)
      bytes[static_cast<size_t>(at + i)] = static_cast<unsigned char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, kBytes, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, kW, 4);
  put(22, kH, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool dark = picture[kH - 1 - y][x] == '#';
      const size_t at = static_cast<size_t>(54 + y * kRow + x * 3);
      bytes[at] = dark ? 0x40 : 0xF0;      // blue
      bytes[at + 1] = dark ? 0x40 : 0xF0;  // green
      bytes[at + 2] = dark ? 0x40 : 0xF0;  // red
    }
  return bytes;
}

const std::vector<unsigned char> kTopImage = arrowImage(kTopPicture);
const std::vector<unsigned char> kBottomImage = arrowImage(kBottomPicture);

const skarn::res::Resource kResources[] = {
    {skarn::res::type::bitmap, IDB_MOREEVENTS_TOP, kTopImage.data(), kTopImage.size()},
    {skarn::res::type::bitmap, IDB_MOREEVENTS_BOTTOM, kBottomImage.data(), kBottomImage.size()},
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
