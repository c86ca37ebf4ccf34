/*
 * Shows the find dialog from its own template, with a panel below the More button for the event
 * found last. OnInitDialog keeps the full window size and a collapsed one that ends 8 pixels under
 * More, and starts collapsed. OnMore switches between the two sizes and relabels the button; the
 * setters fill the panel's fields.
 */
#include "agendo/dialogs/CDateFindDlg.h"

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CIntlTime.h"

namespace {
constexpr int IDC_MORE = 6656;
constexpr int IDC_EVENT_LINE = 6657;
constexpr int IDC_DESCRIPTION = 6643;
constexpr int IDC_NOTE = 6011;
}  // namespace

BEGIN_MESSAGE_MAP(CDateFindDlg, CTuvoFindReplaceDlg)
ON_BN_CLICKED(IDC_MORE, OnMore)
END_MESSAGE_MAP()

CDateFindDlg::CDateFindDlg(HINSTANCE resourceInstance) {
  m_fr.hInstance = resourceInstance;
  m_fr.lpTemplateName = MAKEINTRESOURCE(IDD_DATE_FIND);
  // FR_ENABLETEMPLATE makes the common dialog load lpTemplateName from hInstance; FR_SHOWHELP adds
  // its Help button.
  m_fr.Flags |= FR_ENABLETEMPLATE | FR_SHOWHELP;
}

BOOL CDateFindDlg::OnInitDialog() {
  CTuvoFindReplaceDlg::OnInitDialog();
  m_staticEvent.SubclassDlgItem(IDC_EVENT_LINE, this);
  m_buttonMore.SubclassDlgItem(IDC_MORE, this);
  GetWindowRect(&m_rectFull);
  m_rectCollapsed = m_rectFull;
  // Without the More button the collapsed size stays the full one, so the panel is always shown.
  if (m_buttonMore.m_hWnd) {
    CRect more;
    m_buttonMore.GetWindowRect(&more);
    m_rectCollapsed.bottom = more.bottom + 8;
  }
  resizeTo(m_rectCollapsed);
  return TRUE;
}

void CDateFindDlg::resizeTo(const CRect& rect) {
  SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

void CDateFindDlg::OnMore() {
  m_bExpanded = !m_bExpanded;
  resizeTo(m_bExpanded ? m_rectFull : m_rectCollapsed);
  m_buttonMore.SetWindowText(LoadDialogString(m_bExpanded ? IDS_LESS : IDS_MORE));
}

void CDateFindDlg::SetDescriptionText(LPCTSTR text) {
  if (CWnd* edit = GetDlgItem(IDC_DESCRIPTION)) edit->SetWindowText(text);
}

void CDateFindDlg::SetNoteText(LPCTSTR text) {
  if (CWnd* edit = GetDlgItem(IDC_NOTE)) edit->SetWindowText(text);
}

void CDateFindDlg::SetEventText(__int64 start, __int64 end) {
  CString line;
  // With both times -1 the line stays empty, which clears what the previous search put there.
  if (start == -1 && end != -1) {
    line = "Untimed, " + CIntlTime(CTimeTz(end)).FormatDate(CIntlTime::kShortDate);
  } else if (start != -1) {
    const CIntlTime from{CTimeTz(start)}, to{CTimeTz(end)};
    line = from.FormatTime() + "-" + to.FormatTime() + ", " + from.FormatDate(CIntlTime::kShortDate);
  }
  // Falls back to the plain dialog item when m_staticEvent holds no window.
  if (m_staticEvent.m_hWnd)
    m_staticEvent.SetWindowText(line);
  else if (CWnd* item = GetDlgItem(IDC_EVENT_LINE))
    item->SetWindowText(line);
}
