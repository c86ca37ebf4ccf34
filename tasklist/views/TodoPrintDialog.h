// The To Do view's print dialog: the common print dialog with template 1538, whose "Print notes"
// check sets the view's print-notes flag. One print dialog is open at a time.
#pragma once

#include "platform/ui/CommonDialogs.h"

constexpr UINT WM_PRINTDLG_SYNC_COPIES_TODO = 0x83F0;

// Sets the template, the hook and the flag the hook writes (the print-notes flag).
void CustomizeTodoPrintDialog(PRINTDLG& pd, HINSTANCE resources, int* printNotes);
UINT_PTR CALLBACK PrintDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
