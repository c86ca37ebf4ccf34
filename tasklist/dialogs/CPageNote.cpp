/*
 * Holds the note text for the sheet and sizes its edit to the user's data format. OnInitDialog
 * subclasses the edit, asks the main window for the current user id and sets the limit from
 * NoteLimit. Each change in the edit is copied back into m_strNote, so the member follows what is
 * typed. OnSetActive and PlaceCaretAtEnd put the caret after the text.
 */
#include "tasklist/dialogs/CPageNote.h"

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoutility/DataFormat.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "sharekit/PageBand.h"

namespace {

// Asks the main window for the current user's id. It gives 0 when there is no main window or the
// message returns nonzero, so 0 also means the id could not be read.
DWORD CurrentUserId() {
  DWORD userId = 0;
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return 0;
  if (mainWnd->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, reinterpret_cast<LPARAM>(&userId)) !=
      0)
    return 0;
  return userId;
}

}  // namespace

IMPLEMENT_DYNCREATE(CPageNote, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageNote, CPropertyPage)
ON_WM_PAINT()
ON_EN_CHANGE(IDC_TODO_NOTE, OnNoteChanged)
END_MESSAGE_MAP()

CPageNote::CPageNote() : CPropertyPage(IDD_TODO_PAGE_NOTE) {}

CPageNote::CPageNote(CTodoRecord* record, BOOL multiCategory)
    : CPropertyPage(IDD_TODO_PAGE_NOTE), m_pRecord(record), m_bMultiCategory(multiCategory) {
  if (record) record->GetNote(m_strNote);
}

// Format 1, and any format not listed, gets the 4096 default.
UINT CPageNote::NoteLimit(int dataFormat) {
  switch (dataFormat) {
    case 0:
      return 65533;
    case 2:
      return 32767;
    default:
      return 4096;
  }
}

void CPageNote::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TODO_NOTE, m_strNote);
}

BOOL CPageNote::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_editNote.SubclassDlgItem(IDC_TODO_NOTE, this);
  // The edit keeps the limit in characters and gives the window twice as many bytes.
  m_editNote.SetTextLimit(NoteLimit(GetDesktopDataFormat(CurrentUserId())));
  // The frame goes to the bottom of the sibling z-order, so the note edit draws above it.
  if (CWnd* frame = GetDlgItem(IDC_TODO_NOTE_FRAME))
    frame->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

// The caret goes after the note when the page is shown, never on a mere repaint.
BOOL CPageNote::OnSetActive() {
  BOOL shown = CPropertyPage::OnSetActive();
  PlaceCaretAtEnd();
  return shown;
}

void CPageNote::ResetForNew() {
  m_strNote.Empty();
  // Before the page window exists only the member is cleared; the page's first data exchange shows
  // it later.
  if (m_hWnd) UpdateData(FALSE);
}

void CPageNote::PlaceCaretAtEnd() {
  // Does nothing until OnInitDialog has subclassed the edit.
  if (!m_editNote.m_hWnd) return;
  const int end = m_editNote.GetWindowTextLength();
  m_editNote.SetSel(end, end);
}

void CPageNote::OnNoteChanged() {
  // Keeps m_strNote equal to the edit's text after every change.
  UpdateData(TRUE);
}

void CPageNote::OnPaint() {
  CPaintDC dc(this);
  PaintPageBand(*this, dc, IDC_TODO_NOTE_FRAME, LoadTodoString(IDS_TODO_NOTE_TITLE));
}
