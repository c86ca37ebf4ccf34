/*
 * Puts a date range into the system Print dialog through a template and a hook: printing today, a
 * run of days or a run of whole months, with or without notes. CustomizeDatePrintDialog points the
 * PRINTDLG at the hook and template and passes the settings through lCustData. On WM_INITDIALOG
 * the hook builds one state per dialog window, subclasses the date fields and calendar buttons,
 * and fills in the first range. WM_COMMAND follows the option clicks and date picks and checks the
 * dates on OK; WM_DESTROY releases the state. The settings must outlive the dialog, since the
 * state keeps only a pointer to them.
 */
#include "agendo/dialogs/DatePrintDialog.h"

#include <map>
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/CSelectDateDlg.h"
#include "outside/tuvoui/CEditDate.h"
#include "outside/tuvoui/COwnerDrawButton.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/mfc/ResourceChain.h"

namespace {

// The copies label is enabled or disabled to match the copies edit whenever
// WM_PRINTDLG_SYNC_COPIES arrives.
constexpr int kCopiesLabel = 1092;
constexpr int kCopiesEdit = 1154;
constexpr int kPrinterList = 1139;
// Hidden when the dialog opens.
constexpr int kPageRangeControls[] = {1056, 1057, 1058, 1152, 1153};

constexpr UINT kCalendarBitmap = 6828, kCalendarBitmapDisabled = 5164;

// What the hook keeps for one open dialog.
struct PrintDialogState {
  DatePrintSettings* settings = nullptr;
  CEditDate from;
  CEditDate to;
  COwnerDrawButton fromButton;  // opens Select Date for the first date
  COwnerDrawButton toButton;    // and for the last
  CString fromText;
  CString toText;
};

// Built on first use; each state is owned here from the end of initDialog until WM_DESTROY erases
// it.
std::map<HWND, std::unique_ptr<PrintDialogState>>& openDialogs() {
  static std::map<HWND, std::unique_ptr<PrintDialogState>> dialogs;
  return dialogs;
}

// Null before WM_INITDIALOG has stored the state and after WM_DESTROY; the hook then returns 0 and
// leaves the message to the default procedure.
PrintDialogState* stateOf(HWND dialog) {
  auto it = openDialogs().find(dialog);
  return it == openDialogs().end() ? nullptr : it->second.get();
}

BOOL isChecked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void setNotes(HWND dialog, BOOL enabled, BOOL checked) {
  EnableWindow(GetDlgItem(dialog, IDC_PRINT_NOTES), enabled);
  CheckDlgButton(dialog, IDC_PRINT_NOTES, checked ? BST_CHECKED : BST_UNCHECKED);
}

// An id that is none of the three, such as 0, unchecks them all.
void selectOption(HWND dialog, int id) {
  for (int option : {IDC_PRINT_TODAY, IDC_PRINT_DATES, IDC_PRINT_MONTHS})
    CheckDlgButton(dialog, option, option == id ? BST_CHECKED : BST_UNCHECKED);
}

// The weekday text is cleared when the field holds no readable date.
void showWeekday(HWND dialog, const CEditDate& field, int staticId) {
  int y = 0, m = 0, d = 0;
  SetDlgItemText(dialog, staticId, field.GetDateEntered(y, m, d) ? field.GetDay() : CString());
}

CString fieldText(HWND dialog, int id) {
  char text[64] = {};
  // Text longer than 63 characters is cut off.
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The date buttons show a calendar (bitmap 6828; 5164 while disabled) drawn by the button itself.
void attachCalendarButton(HWND dialog, int id, COwnerDrawButton& button) {
  // When subclassing fails the button keeps its plain look, which is why WM_DESTROY checks m_hWnd
  // before unsubclassing it.
  if (!button.SubclassDlgItem(id, CWnd::FromHandle(dialog))) return;
  button.ModifyStyle(0, BS_OWNERDRAW);
  LPCSTR name = MAKEINTRESOURCE(kCalendarBitmap);
  button.LoadBitmaps(AfxFindResourceHandle(name, RT_BITMAP), kCalendarBitmap, 0, 0, kCalendarBitmapDisabled);
}

BOOL initDialog(HWND dialog, PRINTDLG* pd) {
  auto state = std::make_unique<PrintDialogState>();
  state->settings = reinterpret_cast<DatePrintSettings*>(pd->lCustData);
  DatePrintSettings& s = *state->settings;
  state->from.SubclassDlgItem(IDC_PRINT_FROM, CWnd::FromHandle(dialog));
  state->to.SubclassDlgItem(IDC_PRINT_TO, CWnd::FromHandle(dialog));
  attachCalendarButton(dialog, IDC_PRINT_FROM_PICK, state->fromButton);
  attachCalendarButton(dialog, IDC_PRINT_TO_PICK, state->toButton);
  __int64 start = 0, end = 0;
  InitialPrintRange(s.viewKey, s.currentDate, g_nWeekStart, start, end);
  state->from.SetDate(start);
  state->to.SetDate(end);
  showWeekday(dialog, state->from, IDC_PRINT_FROM_DAY);
  showWeekday(dialog, state->to, IDC_PRINT_TO_DAY);
  // Kept so that an EN_CHANGE which leaves the text as it was does not switch the option to Dates.
  state->fromText = fieldText(dialog, IDC_PRINT_FROM);
  state->toText = fieldText(dialog, IDC_PRINT_TO);
  for (int id : kPageRangeControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);

  // Dates is chosen, and notes are on unless the view is 102. The first sync message then puts the
  // focus in the From field and clears the flag.
  if (s.errorFlag) {
    selectOption(dialog, IDC_PRINT_DATES);
    setNotes(dialog, s.viewKey != 102, s.viewKey != 102);
  } else if (s.viewKey == 103) {
    selectOption(dialog, 0);
  } else if (s.viewKey == 102) {
    selectOption(dialog, IDC_PRINT_MONTHS);
    setNotes(dialog, FALSE, FALSE);
  } else {
    // Today is preselected only for view 100 when its current date is today's date; otherwise
    // Dates is chosen.
    CTimeTz today(CIntlTime().GetTime());
    BOOL isToday = s.viewKey == 100 && today.GetYear() == s.currentDate.GetYear() &&
                   today.GetMonth() == s.currentDate.GetMonth() && today.GetDay() == s.currentDate.GetDay();
    selectOption(dialog, isToday ? IDC_PRINT_TODAY : IDC_PRINT_DATES);
    setNotes(dialog, TRUE, TRUE);
  }
  // The state is stored before the posted sync message is handled, so stateOf finds it.
  openDialogs()[dialog] = std::move(state);
  // Posted, so it runs only after this message has returned. lParam 1 marks the first sync, the
  // one that acts on errorFlag.
  PostMessage(dialog, WM_PRINTDLG_SYNC_COPIES, 0, 1);
  SetDlgItemText(dialog, kCopiesEdit, "1");
  return TRUE;
}

// The range of the chosen option into the settings; FALSE (and the dialog stays open) when a date
// it needs cannot be read.
BOOL acceptOptions(HWND dialog, PrintDialogState& state) {
  DatePrintSettings& s = *state.settings;
  s.printNotes = isChecked(dialog, IDC_PRINT_NOTES);
  s.monthFormat = 0;
  // Today covers 00:00:00 to 23:59:59 of the current day, whatever dates the fields hold.
  if (isChecked(dialog, IDC_PRINT_TODAY)) {
    CTimeTz now(CIntlTime().GetTime());
    s.rangeStart = CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0).GetTime();
    s.rangeEnd = CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59).GetTime();
    return TRUE;
  }
  BOOL dates = isChecked(dialog, IDC_PRINT_DATES), months = isChecked(dialog, IDC_PRINT_MONTHS);
  // With no option checked (view 103) the range in the settings stays as it was.
  if (!dates && !months) return TRUE;
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  BOOL fromOk = state.from.GetDateEntered(y1, m1, d1);
  BOOL toOk = state.to.GetDateEntered(y2, m2, d2);
  if (!fromOk || !toOk) {
    // The focus goes to From when that date is unreadable, otherwise to To.
    SetFocus(GetDlgItem(dialog, fromOk ? IDC_PRINT_TO : IDC_PRINT_FROM));
    AfxMessageBox(skarn::tuvoui::loadString(IDS_TUVOUI_INVALID_DATE), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (dates) {
    s.rangeStart = CTimeTz(y1, m1, d1, 0, 0, 0).GetTime();
    s.rangeEnd = CTimeTz(y2, m2, d2, 23, 59, 59).GetTime();
  } else {
    // Months run from the first of the first month to the last day of the last. With y2 - y1 = 1,
    // m1 = 11 and m2 = 2, months = 12 + 2 - 11 + 1 = 4.
    s.rangeStart = CTimeTz(y1, m1, 1, 0, 0, 0).GetTime();
    s.rangeEnd = CTimeTz(y2, m2, DaysInMonth(m2, y2), 23, 59, 59).GetTime();
    s.monthFormat = 1;
    s.months = (y2 - y1) * 12 + m2 - m1 + 1;
  }
  return TRUE;
}

void pickDate(HWND dialog, CEditDate& field, int staticId) {
  // -1 is passed when the field holds no readable date. A cancelled picker leaves the field as it
  // is.
  __int64 time = -1;
  if (!field.GetDateEntered(time)) time = -1;
  CSelectDateDlg picker(time, CSelectDateDlg::kDayMode, nullptr);
  if (picker.DoModal() != IDOK) return;
  int y = 0, m = 0, d = 0;
  picker.GetDate(y, m, d);
  field.SetDate(y, m, d);
  SetDlgItemText(dialog, staticId, field.GetDay());
}

UINT_PTR onCommand(HWND dialog, PrintDialogState& state, int id, int code) {
  // Returning 1 makes the default procedure ignore this OK, so the dialog stays open for the date
  // to be corrected.
  if (id == IDOK && code == 0 && !acceptOptions(dialog, state)) return 1;
  // Choosing an option resets the notes box: Months turns it off and disables it, Today or Dates
  // turns it back on.
  if (id == IDC_PRINT_MONTHS && code == BN_CLICKED) setNotes(dialog, FALSE, FALSE);
  if ((id == IDC_PRINT_TODAY || id == IDC_PRINT_DATES) && code == BN_CLICKED) setNotes(dialog, TRUE, TRUE);
  if (id == IDC_PRINT_FROM_PICK && code == BN_CLICKED) pickDate(dialog, state.from, IDC_PRINT_FROM_DAY);
  if (id == IDC_PRINT_TO_PICK && code == BN_CLICKED) pickDate(dialog, state.to, IDC_PRINT_TO_DAY);
  if (id == IDC_PRINT_FROM || id == IDC_PRINT_TO) {
    BOOL from = id == IDC_PRINT_FROM;
    CEditDate& field = from ? state.from : state.to;
    // A date field entered by a click too has its whole date chosen, so that a date typed replaces
    // it, as in the other date fields (posted: the click places the caret after the focus comes).
    if (code == EN_SETFOCUS) ::PostMessage(field.m_hWnd, EM_SETSEL, 0, -1);
    if (code == EN_KILLFOCUS) showWeekday(dialog, field, from ? IDC_PRINT_FROM_DAY : IDC_PRINT_TO_DAY);
    if (code == EN_CHANGE) {
      CString& last = from ? state.fromText : state.toText;
      CString text = fieldText(dialog, id);
      // Typing a date selects Dates, unless Months is chosen, because months also read these
      // fields.
      if (text != last && !isChecked(dialog, IDC_PRINT_MONTHS)) selectOption(dialog, IDC_PRINT_DATES);
      last = text;
    }
  }
  // lParam 0 only realigns the copies label with the copies edit for the new printer.
  if (id == kPrinterList && code == CBN_SELCHANGE) PostMessage(dialog, WM_PRINTDLG_SYNC_COPIES, 0, 0);
  return 0;
}

}  // namespace

void CustomizeDatePrintDialog(PRINTDLG& pd, HINSTANCE resources, DatePrintSettings& settings, int viewKey,
                              const CTimeTz& currentDate) {
  pd.lStructSize = 0x42;
  pd.Flags =
      (pd.Flags | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE) & ~(PD_NOSELECTION | PD_DISABLEPRINTTOFILE);
  pd.lpfnPrintHook = DatePrintDialogHookProc;
  pd.hInstance = resources;
  pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_DATE_PRINT);
  // The print hook receives this PRINTDLG at WM_INITDIALOG, and that is how initDialog reaches
  // these settings.
  settings.currentDate = currentDate;
  settings.viewKey = viewKey;
  settings.addendum = 0;
  settings.months = 0;
  pd.lCustData = reinterpret_cast<LPARAM>(&settings);
}

UINT_PTR CALLBACK DatePrintDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return initDialog(dialog, reinterpret_cast<PRINTDLG*>(lParam));
  PrintDialogState* state = stateOf(dialog);
  if (!state) return 0;
  switch (message) {
    case WM_COMMAND:
      return onCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM: {
      // The dialog is no window of the class library: the date buttons are drawn from here.
      auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      if (wParam == IDC_PRINT_FROM_PICK) state->fromButton.DrawItem(item);
      if (wParam == IDC_PRINT_TO_PICK) state->toButton.DrawItem(item);
      // Returns TRUE only for the two calendar buttons; every other owner-drawn item goes to the
      // default procedure.
      return wParam == IDC_PRINT_FROM_PICK || wParam == IDC_PRINT_TO_PICK;
    }
    case WM_PRINTDLG_SYNC_COPIES:
      EnableWindow(GetDlgItem(dialog, kCopiesLabel), IsWindowEnabled(GetDlgItem(dialog, kCopiesEdit)));
      if (lParam == 1 && state->settings->errorFlag) {
        SetFocus(GetDlgItem(dialog, IDC_PRINT_FROM));
        SendDlgItemMessage(dialog, IDC_PRINT_FROM, EM_SETSEL, 0, -1);
      }
      // Cleared after the first sync, so the error focus happens once per opening.
      if (lParam == 1) state->settings->errorFlag = 0;
      return 0;
    case WM_DESTROY:
      // These windows are detached before erase destroys the objects that are still attached to
      // them.
      state->from.UnsubclassWindow();
      state->to.UnsubclassWindow();
      if (state->fromButton.m_hWnd) state->fromButton.UnsubclassWindow();
      if (state->toButton.m_hWnd) state->toButton.UnsubclassWindow();
      openDialogs().erase(dialog);
      return 0;
    default:
      return 0;
  }
}
