// The To Do view's side of printing: the print dialog, the records to print, one item per record
// and the page header.
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/views/CTodoView.h"
#include "tasklist/views/TodoPrintDialog.h"
#include "tasklist/views/TodoPrintItems.h"

namespace {
// Password prompt kind passed to PromptForPassword when a masked private record is about to be
// printed.
constexpr int kPromptPrint = 2;
}  // namespace

void CTodoView::CustomizePrintDialog(PRINTDLG& pd) {
  // The print template lives in the table that holds the view's resources.
  HMODULE resources = nullptr;
  ::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                      reinterpret_cast<LPCSTR>(&PrintDialogHookProc), &resources);
  // The module is found from the address of PrintDialogHookProc, so the template loads from
  // whichever module holds that hook. m_bPrintNotes goes by address so the dialog can set the flag
  // that GetRecordPrintItem later hands to every item.
  CustomizeTodoPrintDialog(pd, resources, &m_bPrintNotes);
}

// Fills m_printIndex with list item indices to print and returns FALSE to cancel printing, leaving
// the index empty when a password is refused.
BOOL CTodoView::CollectPrintRecords() {
  m_printIndex.clear();
  // Without print info the flags are zero, so every list item is taken.
  const DWORD flags = m_pPrintInfo && m_pPrintInfo->m_pPD ? m_pPrintInfo->m_pPD->m_pd.Flags : 0;
  const int count = m_taskList.GetItemCount();
  if (flags & PD_SELECTION) {
    for (int item : SelectedItems()) m_printIndex.push_back(static_cast<UINT>(item));
    if (m_printIndex.empty()) {
      MessageBox(skarn::tuvoui::loadString(IDS_TUVOUI_NOTHING_SELECTED),
                 skarn::tuvoui::loadString(IDS_TUVOUI_PRINT_SELECTION), MB_ICONINFORMATION);
      return FALSE;
    }
  } else if (!(flags & PD_PAGENUMS)) {
    for (int item = 0; item < count; ++item) m_printIndex.push_back(static_cast<UINT>(item));
  }
  // Only the first private record found triggers the prompt: success stops the scan, refusal
  // clears the index and cancels.
  if (m_bMaskPrivate) {
    for (UINT item : m_printIndex) {
      CTodoRecord* record = RecordAt(static_cast<int>(item));
      if (!record || !record->IsTrue(eTodoPrivate)) continue;
      if (PromptForPassword(this, kPromptPrint)) break;
      m_printIndex.clear();
      return FALSE;
    }
  }
  return TRUE;
}

// n indexes m_printIndex, not the list; out of range throws. The previous record lets the item
// compare with the one printed just before it, and is null for n == 0. Returns a new heap object,
// or null if the record is gone.
CRecordPrintItem* CTodoView::GetRecordPrintItem(int n) {
  if (n < 0 || n >= static_cast<int>(m_printIndex.size())) AfxThrowInvalidArgException();
  CTodoRecord* record = RecordAt(static_cast<int>(m_printIndex[static_cast<size_t>(n)]));
  if (!record) return nullptr;
  CTodoRecord* previous =
      n > 0 ? RecordAt(static_cast<int>(m_printIndex[static_cast<size_t>(n - 1)])) : nullptr;
  CString categories;
  record->GetAllCatName(categories);
  return new CTodoRecordPrintItem(GetPrintFont(6), GetPrintFont(7), GetPrintFont(5), record, previous, TRUE,
                                  TRUE, m_bPrintNotes, m_taskList.GetSortOrder(), categories);
}

CPageHeader* CTodoView::GetPageHeader() {
  return new CTodoPageHeader(GetPrintFont(1), GetPrintFont(2), m_categoryCombo.GetCurCatName());
}
