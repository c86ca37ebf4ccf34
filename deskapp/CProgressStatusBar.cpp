/*
 * Builds the status bar with a stretching message pane, the record pane and an optional archive
 * pane, and keeps a progress control over it. The control's left edge is measured once from the
 * status texts, and each resize places the control again. BeginProgress, StepProgress and
 * EndProgress show, advance and hide it around a long task.
 */
#include "deskapp/CProgressStatusBar.h"

#include "deskapp/DeskAppResource.h"

IMPLEMENT_DYNAMIC(CProgressStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CProgressStatusBar, CStatusBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr UINT kIndicators[] = {ID_SEPARATOR /* the message pane */, ID_INDICATOR_RECORD};
constexpr UINT kArchiveIndicators[] = {ID_SEPARATOR, ID_INDICATOR_RECORD, ID_INDICATOR_ARCHIVE};
constexpr UINT kStatusTexts[] = {IDS_STATUS_LOADING, IDS_STATUS_SAVING, IDS_STATUS_EDIT_USERS,
                                 IDS_STATUS_LAUNCHING};
constexpr int kProgressTop = 4;
constexpr int kProgressWidth = 200;

}  // namespace

BOOL CProgressStatusBar::CreateBar(CWnd* parent) {
  // The frame's size box lies over the bar's corner: the bar never paints over it (its ridges under
  // the box are a shade off the box's own).
  if (!Create(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_BOTTOM, IDW_STATUS_BAR)) return FALSE;
  if (!SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) return FALSE;
  // Pane 0 stretches over the width the other panes leave and draws no border.
  SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 0);
  CString ready;
  AfxLoadString(IDS_READY, ready);
  SetPaneText(0, ready);
  if (!m_progress.Create(0, CRect(0, 0, 0, 0), this, IDC_STATUS_PROGRESS)) return FALSE;
  MeasureProgressLeft();
  return TRUE;
}

BOOL CProgressStatusBar::ShowArchivePane(BOOL show) {
  // Setting the indicators again rebuilds every pane, so pane 0's style and text are set anew
  // below.
  const BOOL set = show ? SetIndicators(kArchiveIndicators, static_cast<int>(std::size(kArchiveIndicators)))
                        : SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
  if (!set) return FALSE;
  SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 0);
  CString text;
  AfxLoadString(IDS_READY, text);
  SetPaneText(0, text);
  if (show) {
    AfxLoadString(IDS_ARCHIVE_PANE, text);
    SetPaneText(2, text);
  }
  return TRUE;
}

// The progress starts right of the widest of the four status texts.
void CProgressStatusBar::MeasureProgressLeft() {
  CClientDC dc(this);
  // The bar's font is selected so the widths match what the panes draw.
  CFont* old = dc.SelectObject(GetFont());
  for (UINT id : kStatusTexts) {
    CString text;
    AfxLoadString(id, text);
    // m_progressLeft starts at 0 and only grows: widths of 90, 120, 80 and 100 leave 120.
    m_progressLeft = std::max(m_progressLeft, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  if (old) dc.SelectObject(old);
}

void CProgressStatusBar::PlaceProgress() {
  if (!m_progress.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The control sits 4 pixels below the top and is 6 shorter than the client area: a 20-pixel bar
  // gives a height of 14, and the height never goes below 0.
  m_progress.SetWindowPos(nullptr, m_progressLeft, kProgressTop, kProgressWidth,
                          std::max(0, static_cast<int>(client.Height()) - 6), SWP_NOZORDER | SWP_NOREDRAW);
}

void CProgressStatusBar::OnSize(UINT nType, int cx, int cy) {
  CStatusBar::OnSize(nType, cx, cy);
  PlaceProgress();
}

void CProgressStatusBar::BeginProgress(LPCTSTR text, int steps) {
  SetPaneText(0, text);
  // The text is painted now, because the task that follows may keep the message loop from
  // painting.
  UpdateWindow();
  if (!m_progress.GetSafeHwnd()) return;
  // A step of 1 over 0..steps means that `steps` calls to StepProgress fill the bar.
  m_progress.SetRange32(0, steps);
  m_progress.SetPos(0);
  m_progress.SetStep(1);
  PlaceProgress();
  m_progress.ShowWindow(SW_SHOW);
}

void CProgressStatusBar::StepProgress() {
  if (m_progress.GetSafeHwnd()) m_progress.StepIt();
}

void CProgressStatusBar::EndProgress() {
  CString ready;
  AfxLoadString(IDS_READY, ready);
  SetPaneText(0, ready);
  UpdateWindow();
  if (m_progress.GetSafeHwnd()) m_progress.ShowWindow(SW_HIDE);
}
