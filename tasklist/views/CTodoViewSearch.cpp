// The To Do view's search: its own Find dialog (the list, then the other categories) and the
// host's find across modules, on one text matcher over descriptions and notes.
//
// A Find Next goes on after the last match: the view remembers the item and where the match ended
// in its field, and shows the match selected in the card. Masked private records are never
// matched, since finding one would tell what its text holds.
#include <algorithm>

#include "outside/tuvoui/CTuvoFindReplaceDlg.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/views/CTodoView.h"
#include "tasklist/views/TodoViewResource.h"

namespace {
// Search phase values: a search begins in the description; kPhaseNote marks a match found in the
// note, so offsets refer to that field.
constexpr int kPhaseDescription = 3;
constexpr int kPhaseNote = 2;
}  // namespace

// ---- Matching ---------------------------------------------------------------------------------------

int CTodoView::MatchRecordText(CTodoRecord* record, const CString& text, BOOL matchCase, BOOL wholeWord,
                               int offset) {
  // In the description phase the offset applies to the description; if nothing matches there the
  // note is searched from 0. Example: description "buy milk", text "milk", offset 0 gives 4; Find
  // Next then passes offset 8, the rest is empty and the note is tried from its start.
  if (m_nSearchPhase == kPhaseDescription) {
    CString description;
    record->GetField(eTodoDescription, description);
    // An offset at or past the end yields an empty string instead of calling Mid out of range.
    const CString rest = offset < description.GetLength() ? description.Mid(offset) : CString();
    const int match = CompareStrings(text, rest, matchCase, wholeWord, 0);
    // CompareStrings reports a position within the rest, so the offset is added back to give a
    // field position.
    if (match >= 0) return match + offset;
    offset = 0;
  }
  CString note;
  record->GetField(eTodoNote, note);
  if (!note.IsEmpty()) {
    const CString rest = offset < note.GetLength() ? note.Mid(offset) : CString();
    const int match = CompareStrings(text, rest, matchCase, wholeWord, 0);
    if (match >= 0) {
      m_nSearchPhase = kPhaseNote;
      return match + offset;
    }
  }
  return -1;
}

// Turns a position in the field named by m_nSearchPhase into a card selection. The description is
// at the card's start; the note is found only if the card text ends with it. Example: card length
// 50, note length 20 and a tail that matches put offset 3 at 33.
void CTodoView::ShowMatchInCard(int fieldOffset, int length) {
  CTodoRecord* record = RecordAt(m_nMatchItem);
  if (!record || !m_card.GetSafeHwnd()) return;
  const CString& cardText = m_card.GetCardText();
  int start = -1;
  if (m_nSearchPhase == kPhaseDescription) {
    start = fieldOffset;  // the description is the card's heading, its first line
  } else {
    CString note;
    record->GetField(eTodoNote, note);
    // Collapsing CRLF to LF and then expanding every LF gives CRLF endings for both kinds without
    // doubling them, so the note can match the card text.
    note.Replace("\r\n", "\n");
    note.Replace("\n", "\r\n");
    if (cardText.GetLength() >= note.GetLength() && cardText.Right(note.GetLength()) == note)
      start = cardText.GetLength() - note.GetLength() + fieldOffset;
  }
  if (start >= 0) {
    m_card.SetSel(start, start + length);
    // The selection is read back so the stored bounds are what the control actually kept.
    m_card.GetSel(m_nMatchStart, m_nMatchEnd);
  } else {
    m_card.ClearSelection();
    m_nMatchStart = m_nMatchEnd = -1;
  }
}

// ---- The view's Find dialog -------------------------------------------------------------------------

CTuvoFindReplaceDlg* CTodoView::GetFindDialog() {
  // The pointer is kept only while its window exists and still maps to the same permanent CWnd;
  // otherwise it is treated as gone and both members are cleared.
  if (m_pFindDlg && !(::IsWindow(m_hFindDlg) && CWnd::FromHandlePermanent(m_hFindDlg) == m_pFindDlg)) {
    m_pFindDlg = nullptr;
    m_hFindDlg = nullptr;
  }
  return m_pFindDlg;
}

void CTodoView::OnEditFind() {
  // Only one Find dialog at a time: a live one just takes the focus.
  if (CTuvoFindReplaceDlg* dialog = GetFindDialog()) {
    dialog->SetFocus();
    return;
  }
  auto* dialog = new CTuvoFindReplaceDlg;
  if (!dialog->Create(TRUE, "", nullptr, FR_DOWN | FR_HIDEUPDOWN, this)) {
    if (dialog->GetSafeHwnd())
      dialog->DestroyWindow();  // the dialog frees itself with its window
    else
      delete dialog;
    return;
  }
  m_pFindDlg = dialog;
  m_hFindDlg = dialog->GetSafeHwnd();
  m_pFindDlg->SetWindowText(LoadViewString(IDS_TODOVIEW_FIND_TITLE));
  // Emptying the search text makes the first Find Next count as a new search.
  m_strSearchText.Empty();
  m_nSearchPhase = kPhaseDescription;
}

LRESULT CTodoView::OnFindReplace(WPARAM, LPARAM lParam) {
  CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
  if (!dialog) return 0;
  if (dialog->IsTerminating()) {
    // Only our own dialog is forgotten; another dialog's termination leaves the members alone.
    if (dialog == m_pFindDlg) {
      m_pFindDlg = nullptr;
      m_hFindDlg = nullptr;
    }
    return 0;
  }
  if (dialog->FindNext()) FindNext(dialog->GetFindString(), dialog->MatchCase(), dialog->MatchWholeWord());
  return 0;
}

void CTodoView::FindNext(const CString& text, BOOL matchCase, BOOL wholeWord) {
  if (text.IsEmpty()) return;
  BOOL newSearch = FALSE;
  // Changed text starts a new search and records the category it began in; the same text continues
  // from the last match.
  if (text != m_strSearchText) {
    m_strSearchText = text;
    m_nSearchStartCategory = m_categoryCombo.GetCurCatID();
    newSearch = TRUE;
  }
  BOOL found = FindInList(matchCase, wholeWord, newSearch);
  // Other categories are tried only when the search did not start in the all-categories view.
  if (!found && m_nSearchStartCategory != CCategoryCombo::kAll)
    found = FindInOtherCategories(matchCase, wholeWord);
  if (found) return;
  CString message;
  if (newSearch)
    AfxFormatString1(message, IDS_TODOVIEW_NOT_FOUND, text);
  else
    message = skarn::tuvoui::loadString(IDS_TUVOUI_NO_MORE_FOUND);
  // Fills %1 in the "no more" string too, which AfxFormatString1 does not touch.
  message.Replace("%1", text);
  if (CTuvoFindReplaceDlg* dialog = GetFindDialog()) {
    dialog->SetErrorText(message);
    // The error is posted, so the dialog shows it after this call returns.
    dialog->PostMessage(WM_COMMAND, ID_FIND_SHOW_ERROR);
  }
  // Clearing the text makes the next Find Next start over from the top.
  m_strSearchText.Empty();
}

BOOL CTodoView::FindInList(BOOL matchCase, BOOL wholeWord, BOOL newSearch) {
  CWaitCursor wait;
  const int count = m_taskList.GetItemCount();
  // With no selection (-1) the search starts at item 0.
  int start = std::max(0, m_taskList.GetFirstSelectedItem());
  int offset = 0;
  if (newSearch) {
    m_nSearchPhase = kPhaseDescription;
    start = 0;
  } else if (m_nMatchItem == start) {
    offset = m_nMatchFieldEnd;  // on after the last match, in the field it was in
  } else {
    m_nSearchPhase = kPhaseDescription;
  }
  if (start >= count) return FALSE;
  int found = -1, match = -1;
  for (int item = start; item < count; ++item) {
    CTodoRecord* record = RecordAt(item);
    match = -1;
    // Masked private records are never matched, so a hit cannot reveal their text.
    if (record && !(m_bMaskPrivate && record->IsTrue(eTodoPrivate)))
      match = MatchRecordText(record, m_strSearchText, matchCase, wholeWord, offset);
    if (record && match >= 0) {
      found = item;
      break;
    }
    // Items after the first are searched from the start of their description.
    offset = 0;
    m_nSearchPhase = kPhaseDescription;
  }
  if (found < 0) return FALSE;
  // An item already selected is only scrolled into view; otherwise it is selected and the card
  // refreshed before the match is selected in it.
  if (m_taskList.GetFirstSelectedItem() == found) {
    m_taskList.EnsureVisible(found, FALSE);
  } else {
    SelectOnly(found);
    RefreshCard(TRUE);
  }
  m_nMatchItem = found;
  m_nMatchRecordPos = RecordAt(found)->GetOffset();
  // The end is in field positions: a match at 4 of "milk" gives 8, where the next search resumes.
  m_nMatchFieldEnd = match + m_strSearchText.GetLength();
  ShowMatchInCard(match, m_strSearchText.GetLength());
  return TRUE;
}

BOOL CTodoView::FindInOtherCategories(BOOL matchCase, BOOL wholeWord) {
  CTodoTable* table = GetTable();
  if (!table) return FALSE;
  const int current = m_categoryCombo.GetCurCatID();
  const int last = m_categoryCombo.GetCount() - 1;
  // After the search has moved to another category it resumes at the next combo entry; otherwise
  // it scans from entry 0.
  int entry = current != m_nSearchStartCategory ? m_categoryCombo.GetCurSel() + 1 : 0;
  for (; entry < last; ++entry) {
    const int id = m_categoryCombo.GetCatID(entry);
    // The starting category and the all and edit-categories entries are skipped; the last combo
    // entry is never reached by the loop.
    if (id == m_nSearchStartCategory || id == CCategoryCombo::kAll || id == CCategoryCombo::kEditCategories)
      continue;
    CTodoIterator records(table);
    CTodoRecord record(table);
    for (int rc = records.FindFirst(record, 1); rc == 0; rc = records.FindNext(record, 1)) {
      if (record.IsArchived() || record.IsStatus(eStatusDeleted)) continue;
      // A record counts only in its first category.
      if (record.GetCatMemberField().GetFirst() != id) continue;
      const BOOL isPrivate = record.IsTrue(eTodoPrivate);
      if (isPrivate && (m_taskList.IsHidingPrivateItems() || m_bMaskPrivate)) continue;
      if (m_taskList.IsHidingCompletedItems() && record.IsTrue(eTodoCompleted)) continue;
      const __int64 due = record.GetDueDate();
      // The due-only filter keeps records due today or earlier, and those with no due date.
      if (m_taskList.IsShowingDueItemsOnly() && !CTaskList::IsDueTodayOrEarlier(due) && due != kNoDueDate)
        continue;
      m_nSearchPhase = kPhaseDescription;
      if (MatchRecordText(&record, m_strSearchText, matchCase, wholeWord, 0) < 0) continue;
      m_categoryCombo.SetCurSel(entry);
      ApplyCategorySelection();
      // The first hit switches the category and reruns the list search from item 0 as a new
      // search.
      return FindInList(matchCase, wholeWord, TRUE);
    }
  }
  return FALSE;
}

// ---- The host's find across modules -------------------------------------------------------------------

void CTodoView::ResetFind() {
  // Restarts the host's search at table position 0.
  m_lHostFindIndex = 0;
}

// Each call scans table positions from m_lHostFindIndex and returns on the first match, filling
// hit; the next call resumes at the record's offset plus one.
BOOL CTodoView::FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) {
  CTodoTable* table = GetTable();
  if (!table || !hit || !text) return FALSE;
  CTodoIterator records(table);
  CTodoRecord record(table);
  const LONG count = table->GetRecordCount();
  for (LONG position = m_lHostFindIndex; position < count; ++position) {
    // Positions that cannot be read are skipped.
    if (records.GetAt(record, position) != 0) continue;
    // Each record is matched from its description, never resuming in a note.
    m_nSearchPhase = kPhaseDescription;
    if (record.IsTrue(eTodoPrivate) && (m_taskList.IsHidingPrivateItems() || m_bMaskPrivate)) continue;
    if (record.IsArchived() || record.IsStatus(eStatusDeleted)) continue;
    if (MatchRecordText(&record, text, matchCase, wholeWord, 0) < 0) continue;
    CString description;
    record.GetField(eTodoDescription, description);
    // Only the description's first line, up to a carriage return, is shown in the hit.
    const int lineEnd = description.Find('\r');
    if (lineEnd >= 0) description = description.Left(lineEnd);
    CString due;
    CTaskList::BuildDateStringGMT(record.GetDueDate(), due, 1);
    hit->m_lItemId = record.GetOffset();
    hit->m_strFirst = description;
    hit->m_strSecond = due;
    m_lHostFindIndex = record.GetOffset() + 1;
    return TRUE;
  }
  return FALSE;
}

// Shows the record at GetGotoItem, switching category and lifting the completed and due-only
// filters when they would hide it, then refilling the list once.
BOOL CTodoView::GoToFindItem() {
  CTodoTable* table = GetTable();
  BOOL shown = FALSE;
  if (table && m_taskList.GetSafeHwnd() && GetGotoItem() >= 0) {
    CTodoIterator records(table);
    CTodoRecord record(table);
    if (records.GetAt(record, GetGotoItem()) == 0) {
      const int first = record.GetCatMemberField().GetFirst();
      if (m_categoryCombo.GetCurCatID() != CCategoryCombo::kAll && first != m_categoryCombo.GetCurCatID()) {
        m_categoryCombo.SetCurCatID(first);
        ApplyCategorySelection();
      }
      BOOL refill = FALSE;
      if (record.IsTrue(eTodoCompleted) && m_taskList.IsHidingCompletedItems()) {
        m_taskList.HideCompletedItems(FALSE);
        refill = TRUE;
      }
      if (m_taskList.IsShowingDueItemsOnly() && !CTaskList::IsDueTodayOrEarlier(record.GetDueDate())) {
        m_taskList.ShowDueItemsOnly(FALSE);
        refill = TRUE;
      }
      if (refill) m_taskList.RefreshAllItemData(table);
      const int item = m_taskList.FindItemByRecordPos(static_cast<int>(record.GetOffset()));
      if (item >= 0) {
        SelectOnly(item);
        RefreshCard(TRUE);
        shown = TRUE;
      }
    }
  }
  // The goto target is cleared whether or not it was shown, so it is not tried again.
  SetGotoItem(-1, nullptr);
  return shown;
}
