/*
 * Draws a one-line date caption, centred inside a sunken one-pixel 3D frame, in a font sized from
 * the screen. The window object is made either through Create or through the registered
 * "DateHeader" class. The class procedure builds a CDateHeader on the window's first message,
 * marks it to delete itself in PostNcDestroy and hands the window to MFC's procedure. The setters
 * store a value and repaint once a window exists, and OnPaint asks GetCaption for the text, which
 * depends on the style bits kept at creation.
 */
#include "agendo/views/CDateHeader.h"

#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "outside/tuvoui/CRect3D.h"
#include "outside/tuvoui/ThemeFunctions.h"

BEGIN_MESSAGE_MAP(CDateHeader, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

WNDPROC CDateHeader::s_super = nullptr;

namespace {
constexpr UINT kByteAlignWindow = 0x2000;
}  // namespace

// Returns TRUE when the class already exists with this procedure or when registration succeeds; a
// class of that name with another procedure gives FALSE.
BOOL CDateHeader::RegisterWndClass() {
  WNDCLASS existing{};
  if (::GetClassInfo(AfxGetInstanceHandle(), kDateHeaderClass, &existing))
    return existing.lpfnWndProc == &CDateHeader::DateHeaderWndProc;
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_PARENTDC | kByteAlignWindow;
  wc.lpfnWndProc = &CDateHeader::DateHeaderWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDateHeaderClass;
  return AfxRegisterClass(&wc);
}

// Runs only for a window's first message: from then on the window procedure is AfxWndProc, which
// routes later messages to the attached object.
LRESULT CALLBACK CDateHeader::DateHeaderWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto header = std::make_unique<CDateHeader>();
  if (!header->Attach(hWnd)) return ::DefWindowProc(hWnd, message, wParam, lParam);
  header->m_autoDelete = TRUE;
  header.release();  // owned by its window from now on: PostNcDestroy deletes it
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  // The first message also goes through MFC, so it is handled rather than dropped.
  return ::CallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam);
}

// Only objects made by the class procedure set m_autoDelete; an object made for Create stays owned
// by its caller.
void CDateHeader::PostNcDestroy() {
  if (m_autoDelete) delete this;
}

BOOL CDateHeader::Create(CWnd* parent, const RECT& rect, DWORD captionStyle, UINT id) {
  LPCTSTR cls = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_PARENTDC, LoadCursor(nullptr, IDC_ARROW),
                                    HBRUSH(COLOR_BTNFACE + 1));
  // Only the low 16 bits of captionStyle reach the window style, and OnCreate keeps the same bits
  // in m_style.
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | (captionStyle & 0xFFFF), rect, parent, id);
}

int CDateHeader::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  m_style = create->style & 0xFFFF;
  // Screens narrower than 800 pixels get 9 points, the others 10.
  const int points = GetSystemMetrics(SM_CXSCREEN) < 800 ? 9 : 10;
  HDC screen = ::GetDC(nullptr);
  // A negative height asks for character height: 10 points at 96 pixels per inch gives MulDiv(10,
  // 96, 72) = 13, so height is -13.
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ::ReleaseDC(nullptr, screen);
  CString face;
  int faceHeight = 0;
  Ordinal137(&face, &faceHeight);
  m_font.CreateFont(height, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 4, 0x20, DEFAULT_QUALITY, 4,
                    face);
  return 0;
}

// Before the window exists the value is only stored, and the first paint reads it.
void CDateHeader::SetDate(const CTimeTz& date) {
  m_date = date;
  if (m_hWnd) Invalidate();
}

void CDateHeader::SetWeekStart(const COleDateTime& first) {
  m_weekStart = first;
  if (m_hWnd) Invalidate();
}

void CDateHeader::SetHighlight(BOOL on) {
  m_highlight = on;
  if (m_hWnd) Invalidate();
}

CString CDateHeader::GetCaption(HDC dc, int width) const {
  CString caption = BuildHeaderCaption(m_style, m_date, g_nWeekStart);
  // Only a week caption without the day bit is shortened, measured with the font already selected
  // into dc.
  if ((m_style & kHeaderShowsWeek) && !(m_style & kHeaderShowsDay)) FitWeekCaption(caption, dc, width);
  return caption;
}

void CDateHeader::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect3D frame(client, 1, CRect3D::kSunken | CRect3D::kFillFace);
  frame.Draw(&dc);
  CRect text = client;
  text.DeflateRect(1, 1);
  HGDIOBJ oldFont = SelectObject(dc.GetSafeHdc(), m_font.GetSafeHandle());
  const int oldMode = SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
  // The old colour is kept only when highlighted, the one case that restores it.
  const COLORREF oldColour = m_highlight ? SetTextColor(dc.GetSafeHdc(), RGB(255, 0, 0)) : 0;
  CString caption = GetCaption(dc.GetSafeHdc(), text.Width());
  DrawText(dc.GetSafeHdc(), caption.GetBuffer(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  caption.ReleaseBuffer();
  // Colour, mode and font go back in reverse order, so the DC leaves as it came.
  if (m_highlight) SetTextColor(dc.GetSafeHdc(), oldColour);
  SetBkMode(dc.GetSafeHdc(), oldMode);
  SelectObject(dc.GetSafeHdc(), oldFont);
}
