/*
 * Fits the common print dialog with the To Do template and a hook. CustomizeTodoPrintDialog passes
 * the caller's print-notes flag in lCustData. On WM_INITDIALOG the hook keeps that pointer in a
 * file-wide global, hides the page-range controls, checks Print notes and sets the flag to 1. On
 * an OK click it writes the check's state back. Because the pointer is global, one dialog at a
 * time can use it.
 */
#include "tasklist/views/TodoPrintDialog.h"

#include "tasklist/views/TodoViewResource.h"

namespace {

// The flag of the open print dialog.
int* g_pPrintNotes = nullptr;

constexpr UINT kPageRangeControls[] = {IDC_PRINT_PAGES, IDC_PRINT_FROM_LABEL, IDC_PRINT_FROM,
                                       IDC_PRINT_TO_LABEL, IDC_PRINT_TO};

}  // namespace

void CustomizeTodoPrintDialog(PRINTDLG& pd, HINSTANCE resources, int* printNotes) {
  pd.lCustData = reinterpret_cast<LPARAM>(printNotes);
  pd.lpfnPrintHook = PrintDialogHookProc;
  pd.Flags =
      (pd.Flags | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE) & ~(PD_NOSELECTION | PD_DISABLEPRINTTOFILE);
  pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_TODO_PRINT);
  pd.hInstance = resources;
}

UINT_PTR CALLBACK PrintDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* pd = reinterpret_cast<const PRINTDLG*>(lParam);
      g_pPrintNotes = reinterpret_cast<int*>(pd->lCustData);
      for (UINT id : kPageRangeControls) ShowWindow(GetDlgItem(dialog, static_cast<int>(id)), SW_HIDE);
      CheckDlgButton(dialog, IDC_PRINT_NOTES, BST_CHECKED);
      if (g_pPrintNotes) *g_pPrintNotes = 1;
      // Posted, so the label is matched after initialization has finished. It is posted again
      // whenever another printer is chosen.
      PostMessage(dialog, WM_PRINTDLG_SYNC_COPIES_TODO, 0, 0);
      SetDlgItemText(dialog, IDC_PRINT_COPIES, "1");
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0 && g_pPrintNotes)
        *g_pPrintNotes = IsDlgButtonChecked(dialog, IDC_PRINT_NOTES) == BST_CHECKED;
      else if (LOWORD(wParam) == IDC_PRINT_PRINTER && HIWORD(wParam) == CBN_SELCHANGE)
        PostMessage(dialog, WM_PRINTDLG_SYNC_COPIES_TODO, 0, 0);
      return 0;
    case WM_PRINTDLG_SYNC_COPIES_TODO:
      EnableWindow(GetDlgItem(dialog, IDC_PRINT_COPIES_LABEL),
                   IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_COPIES)));
      return 0;
    default:
      return 0;
  }
}
