/*
 * Paints a record page's themed header band and its title, placed from one of the page's frame
 * controls.
 */
#include "sharekit/PageBand.h"

#include "outside/tuvoui/ThemeFunctions.h"

namespace {
constexpr int kBandElement = 40;
}  // namespace

bool PaintPageBand(CWnd& page, CDC& dc, UINT frameId, LPCSTR title, UINT extraFormat, CRect* frame) {
  CWnd* control = page.GetDlgItem(frameId);
  if (!control) return false;
  CRect rect;
  control->GetWindowRect(&rect);
  page.ScreenToClient(&rect);
  // The band is 20 pixels tall, starting 8 below the frame's top and stopping 3 short of its right
  // edge: a frame whose top is 100 gives a band from 108 to 128.
  CRect band(rect.left, rect.top + 8, rect.right - 3, rect.top + 28);
  TuvoPaintBand(dc.GetSafeHdc(), &band, kBandElement);
  HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), TuvoGetHeaderFont());
  TuvoDrawThemedText(dc.GetSafeHdc(), title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | extraFormat,
                     kBandElement);
  ::SelectObject(dc.GetSafeHdc(), oldFont);
  if (frame) *frame = rect;
  return true;
}
