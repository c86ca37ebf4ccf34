/*
 * Backs the To Do options page, whose three check boxes mirror the show-completed, show-only-due
 * and record-completion-date settings of the desktop's option set. OnInitDialog loads the settings
 * into the int members and pushes them to the boxes through DoDataExchange. OnApply writes the
 * members back. With no option set, nothing is read or written.
 */
#include "tasklist/module/CTodoConfigPage.h"

#include "sharekit/CTuvoDesktopOptions.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"

IMPLEMENT_DYNCREATE(CTodoConfigPage, CPropertyPage)

CTodoConfigPage::CTodoConfigPage() : CPropertyPage(IDD_TODO_CONFIG_PAGE) {}

void CTodoConfigPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TODO_SHOW_COMPLETED, m_bShowCompleted);
  DDX_Check(pDX, IDC_TODO_SHOW_DUE_ONLY, m_bShowDueOnly);
  DDX_Check(pDX, IDC_TODO_MARK_COMPLETION, m_bMarkCompletionDate);
}

BOOL CTodoConfigPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (const CTuvoDesktopOptions* options = GetTodoDesktopOptions()) {
    // The getters' results are folded to exactly 0 or 1, the two values DDX_Check writes into a
    // check box.
    m_bShowCompleted = options->GetTodoShowCompleted() ? 1 : 0;
    m_bShowDueOnly = options->GetTodoShowDueItemsOnly() ? 1 : 0;
    m_bMarkCompletionDate = options->GetTodoMarkCompletionDate() ? 1 : 0;
  }
  // The base OnInitDialog has already moved the members (still 0) into the boxes. Without this
  // second exchange the loaded settings would never show.
  UpdateData(FALSE);
  return TRUE;
}

BOOL CTodoConfigPage::OnApply() {
  // The members are stored as they stand. Without an option set the page still applies through the
  // base class but changes nothing.
  if (CTuvoDesktopOptions* options = GetTodoDesktopOptions()) {
    options->SetTodoShowCompleted(m_bShowCompleted);
    options->SetTodoShowDueItemsOnly(m_bShowDueOnly);
    options->SetTodoMarkCompletionDate(m_bMarkCompletionDate);
  }
  return CPropertyPage::OnApply();
}
