/*
 * Implements the export save dialog with a custom template that adds an all/selected range choice.
 * Both constructors normalise the starting range and switch in the template. OnInitDialog shows or
 * enables the radio buttons. DoDataExchange maps the chosen radio button back to a range, which
 * GetRange then reports.
 */
#include "outside/xport50/CExpFileDlg.h"

#include "outside/xport50/Xport50Module.h"
#include "outside/xport50/Xport50Resource.h"

namespace {

// An empty or missing chain string falls back to the library's own loader.
CString chainString(UINT id) {
  CString text;
  if (!text.LoadString(id) || text.IsEmpty()) text = skarn::xport::loadString(id);
  return text;
}

}  // namespace

CExpFileDlg::CExpFileDlg(LPCTSTR defaultExtension, UINT filterId, CWnd* parent, int ranges, int range)
    : CFileDialog(FALSE, defaultExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  chainString(filterId).GetString(), parent),
      m_nRanges(ranges),
      m_nRange(range) {
  useTemplate();
}

CExpFileDlg::CExpFileDlg(UINT titleId, LPCTSTR filter, CWnd* parent, int ranges, int range)
    : CFileDialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent),
      m_nRanges(ranges),
      m_nRange(range),
      m_strTitle(chainString(titleId)) {
  useTemplate();
  // The title pointer refers to m_strTitle's buffer, so that member must not change while the
  // dialog is shown.
  m_ofn.lpstrTitle = m_strTitle.GetString();
}

void CExpFileDlg::useTemplate() {
  // An unknown range becomes "all", and "selected" becomes "all" when it is not offered. For
  // example, ranges 1 with range 2 gives range 1 and radio 0.
  if (m_nRange != eRangeAll && m_nRange != eRangeSelected && m_nRange != eRangeOne) m_nRange = eRangeAll;
  if (m_nRange == eRangeSelected && !(m_nRanges & eRangeSelected)) m_nRange = eRangeAll;
  m_nRadio = m_nRange == eRangeSelected ? 1 : 0;
  // Without OFN_EXPLORER, the template is taken as an old-style whole dialog, which is the form
  // the range controls are built in.
  m_ofn.Flags = (m_ofn.Flags | OFN_ENABLETEMPLATE) & ~OFN_EXPLORER;
  m_ofn.hInstance = skarn::xport::resourceModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_XPORT_EXPORT_FILE);
}

BOOL CExpFileDlg::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // One record: no choice. Otherwise "All" always, "Selected" only when offered.
  bool choice = m_nRange != eRangeOne;
  for (UINT id : {IDC_XPORT_RANGE_GROUP, IDC_XPORT_RANGE_ALL, IDC_XPORT_RANGE_SELECTED})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(choice ? SW_SHOW : SW_HIDE);
  // Selected is disabled, not hidden, when it is not offered, so the group still shows "All"
  // beside it.
  if (CWnd* selected = GetDlgItem(IDC_XPORT_RANGE_SELECTED))
    selected->EnableWindow((m_nRanges & eRangeSelected) != 0);
  CheckDlgButton(IDC_XPORT_RANGE_ALL, m_nRadio == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_XPORT_RANGE_SELECTED, m_nRadio == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CExpFileDlg::DoDataExchange(CDataExchange* pDX) {
  CFileDialog::DoDataExchange(pDX);
  // With a single record there are no visible radio buttons to exchange, so the range stays
  // eRangeOne.
  if (m_nRange == eRangeOne) return;
  DDX_Radio(pDX, IDC_XPORT_RANGE_ALL, m_nRadio);
  if (pDX->m_bSaveAndValidate)
    m_nRange = m_nRadio == 1 && (m_nRanges & eRangeSelected) ? eRangeSelected : eRangeAll;
}
