/*
 * Edits an event's note in a single edit control. The constructor copies the note when editing
 * (mode 1), each change is read straight back into m_strNote, and IsModified compares it with the
 * event's note. The edit's text limit depends on the current user's desktop data format, which is
 * asked of the main window.
 */
#include "agendo/dialogs/PageNote.h"

#include "agendo/data/CDateEvent.h"
#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/DataFormat.h"
#include "sharekit/HostMessages.h"
#include "sharekit/PageBand.h"

namespace {
constexpr int IDC_NOTE_FRAME = 6155;
constexpr int IDC_NOTE = 6011;

// The edit control's own limit for a data format; the window's text limit is twice as much.
UINT noteLimit(int dataFormat) {
  // Formats 0 and 2 get their own limits; any other format gets the smallest.
  switch (dataFormat) {
    case 0:
      return 65533;
    case 2:
      return 32767;
    default:
      return 4096;
  }
}
}  // namespace

IMPLEMENT_DYNCREATE(PageNote, CPropertyPage)

BEGIN_MESSAGE_MAP(PageNote, CPropertyPage)
ON_WM_PAINT()
ON_EN_CHANGE(IDC_NOTE, OnNoteChanged)
END_MESSAGE_MAP()

PageNote::PageNote() : CPropertyPage(IDD_PAGE_NOTE) {}

PageNote::PageNote(CDateEvent* event, int mode) : CPropertyPage(IDD_PAGE_NOTE), m_pEvent(event) {
  if (mode == 1 && event) m_strNote = event->GetNote();
}

bool PageNote::IsModified() const {
  const CString original = m_pEvent ? m_pEvent->GetNote() : CString();
  return m_strNote != original;
}

void PageNote::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NOTE, m_strNote);
}

// Asks the main window for the current user's id; a missing window or a nonzero reply gives 0.
DWORD PageNote::currentUserId() {
  DWORD userId = 0;
  CWnd* mainWnd = AfxGetMainWnd();
  if (!mainWnd || !mainWnd->GetSafeHwnd()) return 0;
  if (mainWnd->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, reinterpret_cast<LPARAM>(&userId)) !=
      0)
    return 0;
  return userId;
}

BOOL PageNote::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_editNote.SubclassDlgItem(IDC_NOTE, this);
  m_editNote.SetTextLimit(noteLimit(GetDesktopDataFormat(currentUserId())));
  return TRUE;
}

// Read back on every change, so IsModified sees the text as typed.
void PageNote::OnNoteChanged() {
  UpdateData(TRUE);
}

void PageNote::PlaceCaretAtEnd() {
  if (!m_editNote.m_hWnd) return;
  const int end = m_editNote.GetWindowTextLength();
  m_editNote.SetSel(end, end);
}

void PageNote::OnPaint() {
  CPaintDC dc(this);
  PaintPageBand(*this, dc, IDC_NOTE_FRAME, LoadDialogString(IDS_NOTE_HEADER));
}
