// The Date Book's print dialog: the common print dialog with the Date Book's range options
// (template 1538) and the hook that runs them, writing the chosen range into the job's settings.
#pragma once
#include "agendo/dialogs/DatePrintJob.h"
#include "platform/ui/CommonDialogs.h"

constexpr UINT IDD_DATE_PRINT = 1538;
constexpr UINT WM_PRINTDLG_SYNC_COPIES = 0x83F0;
// The Date Book's controls of the print dialog.
constexpr int IDC_PRINT_TODAY = 5117;
constexpr int IDC_PRINT_DATES = 5118;
constexpr int IDC_PRINT_MONTHS = 5119;
constexpr int IDC_PRINT_FROM = 5120;
constexpr int IDC_PRINT_TO = 5122;
constexpr int IDC_PRINT_FROM_DAY = 5123;
constexpr int IDC_PRINT_TO_DAY = 5124;
constexpr int IDC_PRINT_FROM_PICK = 5125;
constexpr int IDC_PRINT_TO_PICK = 5126;
constexpr int IDC_PRINT_NOTES = 6653;

// Sets the dialog's template and hook and prepares the settings for it: current date and view key
// of the view, no addendum, no refused range carried over unless the last job's was refused.
void CustomizeDatePrintDialog(PRINTDLG& pd, HINSTANCE resources, DatePrintSettings& settings, int viewKey,
                              const CTimeTz& currentDate);

UINT_PTR CALLBACK DatePrintDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
