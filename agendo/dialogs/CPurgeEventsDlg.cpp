/*
 * The age combo gets its strings after the base init and starts on the first; the archive check is
 * exchanged only while shown.
 */
#include "agendo/dialogs/CPurgeEventsDlg.h"

#include "agendo/dialogs/DialogResources.h"

namespace {
constexpr int IDC_AGE = 6010;
constexpr int IDC_ARCHIVE = 6648;
}  // namespace

CPurgeEventsDlg::CPurgeEventsDlg(CWnd* pParent) : CBaseDialog(IDD_PURGE_EVENTS, pParent, 1, 0) {}

void CPurgeEventsDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AGE, m_comboAge);
  if (!m_bHideArchive) DDX_Check(pDX, IDC_ARCHIVE, m_bArchive);
  DDX_CBIndex(pDX, IDC_AGE, m_nAge);
}

BOOL CPurgeEventsDlg::OnInitDialog() {
  if (m_bHideArchive)
    if (CWnd* check = GetDlgItem(IDC_ARCHIVE)) check->ShowWindow(SW_HIDE);
  CBaseDialog::OnInitDialog();
  // Four consecutive string ids, in the order m_nAge counts.
  for (UINT id = IDS_AGE_1_WEEK; id < IDS_AGE_1_WEEK + 4; ++id) m_comboAge.AddString(LoadDialogString(id));
  m_comboAge.SetCurSel(0);
  return TRUE;
}
