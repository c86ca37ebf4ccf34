// The modeless find and replace dialogs: each button sends the owner the "commdlg_FindReplace"
// message with the caller's FINDREPLACE record, its texts and flags brought up to date.
#include <map>

#include "platform/ui/CommonDialogShared.h"

using namespace skarn;
using namespace skarn::commdlg;

namespace {

// Every focusable control in both templates uses this: visible and reachable with Tab.
constexpr DWORD kFindReplaceSize32 = 40;  // the record as 32-bit programs passed it
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | WS_CLIPSIBLINGS;

// The Find controls are found only by these ids (edt1, chx1, rad1, IDOK and the rest), both when
// init fills them and when tell reads them.
const res::DialogItem kFindItems[] = {
    item("STATIC", "Fi&nd what:", -1, WS_VISIBLE, 4, 8, 42, 8),
    item("EDIT", "", edt1, kTab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP, 47, 7, 128, 12),
    item("BUTTON", "Match &whole word only", chx1, kTab | BS_AUTOCHECKBOX | WS_GROUP, 4, 26, 100, 12),
    item("BUTTON", "Match &case", chx2, kTab | BS_AUTOCHECKBOX, 4, 42, 64, 12),
    item("BUTTON", "Direction", grp1, WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 107, 26, 68, 28),
    item("BUTTON", "&Up", rad1, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 111, 38, 25, 12),
    item("BUTTON", "&Down", rad2, WS_VISIBLE | BS_AUTORADIOBUTTON, 138, 38, 35, 12),
    item("BUTTON", "&Find Next", IDOK, kTab | BS_DEFPUSHBUTTON | WS_GROUP, 182, 5, 50, 14),
    item("BUTTON", "Cancel", IDCANCEL, kTab, 182, 23, 50, 14),
    item("BUTTON", "&Help", pshHelp, kTab, 182, 45, 50, 14),
};
const res::Dialog kFind{kDialogStyle, 0, 30, 73, 236, 62, "Find", nullptr, 0, 8, "MS Shell Dlg", kFindItems};

const res::DialogItem kReplaceItems[] = {
    item("STATIC", "Fi&nd what:", -1, WS_VISIBLE, 4, 9, 48, 8),
    item("EDIT", "", edt1, kTab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP, 54, 7, 114, 12),
    item("STATIC", "Re&place with:", -1, WS_VISIBLE, 4, 26, 48, 8),
    item("EDIT", "", edt2, kTab | WS_BORDER | ES_AUTOHSCROLL | WS_GROUP, 54, 24, 114, 12),
    item("BUTTON", "Match &whole word only", chx1, kTab | BS_AUTOCHECKBOX | WS_GROUP, 5, 46, 104, 12),
    item("BUTTON", "Match &case", chx2, kTab | BS_AUTOCHECKBOX, 5, 62, 59, 12),
    item("BUTTON", "&Find Next", IDOK, kTab | BS_DEFPUSHBUTTON | WS_GROUP, 174, 4, 50, 14),
    item("BUTTON", "&Replace", psh1, kTab | WS_GROUP, 174, 21, 50, 14),
    item("BUTTON", "Replace &All", psh2, kTab, 174, 38, 50, 14),
    item("BUTTON", "Cancel", IDCANCEL, kTab, 174, 55, 50, 14),
    item("BUTTON", "&Help", pshHelp, kTab, 174, 75, 50, 14),
};
// Replace has no direction radios, so tell leaves FR_DOWN as the caller set it.
const res::Dialog kReplace{kDialogStyle, 0, 36, 44, 230, 94, "Replace", nullptr, 0, 8, "MS Shell Dlg",
                           kReplaceItems};

// Per-dialog state: the caller's own record, which tell writes back into, whether edt2 is used,
// and the registered message id that goes to the owner.
struct FindState {
  FINDREPLACE* fr;
  bool replace;
  UINT message;
};
// Keyed by dialog window, one map per thread; an entry lives from WM_INITDIALOG until
// WM_NCDESTROY.
thread_local std::map<HWND, FindState> t_open;

// A hook runs only when the flag is set and a procedure is given; open refuses the flag without a
// procedure.
bool hooked(const FINDREPLACE* fr) {
  return (fr->Flags & FR_ENABLEHOOK) && fr->lpfnHook;
}

// Find Next, Replace and Replace All are enabled only while the find text is non-empty; findProc
// calls this again on each EN_CHANGE from edt1.
void enableButtons(HWND dlg) {
  bool any = !itemText(dlg, edt1).empty();
  for (int id : {IDOK, psh1, psh2}) enableItem(dlg, id, any);
}

void init(HWND dlg, const FindState& st) {
  FINDREPLACE* fr = st.fr;
  SetDlgItemText(dlg, edt1, fr->lpstrFindWhat);
  if (st.replace) SetDlgItemText(dlg, edt2, fr->lpstrReplaceWith ? fr->lpstrReplaceWith : "");
  // One slot is left for the terminator, so a wFindWhatLen of 80 allows 79 characters; open has
  // already refused a zero length, so the subtraction cannot wrap.
  SendDlgItemMessage(dlg, edt1, EM_LIMITTEXT, fr->wFindWhatLen - 1u, 0);
  if (st.replace && fr->wReplaceWithLen)
    SendDlgItemMessage(dlg, edt2, EM_LIMITTEXT, fr->wReplaceWithLen - 1u, 0);
  check(dlg, chx1, fr->Flags & FR_WHOLEWORD);
  check(dlg, chx2, fr->Flags & FR_MATCHCASE);
  // Up is checked when FR_DOWN is clear, so a Flags of zero opens searching upward.
  check(dlg, rad1, !(fr->Flags & FR_DOWN));
  check(dlg, rad2, fr->Flags & FR_DOWN);
  if (fr->Flags & FR_NOWHOLEWORD) enableItem(dlg, chx1, false);
  if (fr->Flags & FR_NOMATCHCASE) enableItem(dlg, chx2, false);
  if (fr->Flags & FR_NOUPDOWN)
    for (int id : {grp1, rad1, rad2}) enableItem(dlg, id, false);
  if (fr->Flags & FR_HIDEWHOLEWORD) showItem(dlg, chx1, false);
  if (fr->Flags & FR_HIDEMATCHCASE) showItem(dlg, chx2, false);
  if (fr->Flags & FR_HIDEUPDOWN)
    for (int id : {grp1, rad1, rad2}) showItem(dlg, id, false);
  // Help appears only with FR_SHOWHELP, in a caller's template as well.
  showItem(dlg, pshHelp, fr->Flags & FR_SHOWHELP);
  enableButtons(dlg);
}

// The record takes the dialog's texts and options, then goes to the owner with `what`.
void tell(HWND dlg, const FindState& st, DWORD what) {
  FINDREPLACE* fr = st.fr;
  copyOut(itemText(dlg, edt1), fr->lpstrFindWhat, fr->wFindWhatLen);
  if (st.replace && fr->lpstrReplaceWith)
    copyOut(itemText(dlg, edt2), fr->lpstrReplaceWith, fr->wReplaceWithLen);
  // Clearing every result bit first means the owner sees only the one in `what`: a Replace click
  // after Find Next turns FR_FINDNEXT off and FR_REPLACE on; the option bits are rebuilt from the
  // checkboxes.
  fr->Flags &= ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_WHOLEWORD | FR_MATCHCASE);
  if (isChecked(dlg, chx1)) fr->Flags |= FR_WHOLEWORD;
  if (isChecked(dlg, chx2)) fr->Flags |= FR_MATCHCASE;
  // A template without the direction radios keeps the direction it was given.
  if (GetDlgItem(dlg, rad1) || GetDlgItem(dlg, rad2)) {
    fr->Flags &= ~FR_DOWN;
    if (isChecked(dlg, rad2)) fr->Flags |= FR_DOWN;
  }
  fr->Flags |= what;
  // Sent synchronously, so the owner handles the updated record before the click returns.
  SendMessage(fr->hwndOwner, st.message, 0, reinterpret_cast<LPARAM>(fr));
}

INT_PTR CALLBACK findProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // lParam points at the FindState on open's stack; CreateDialogIndirectParam delivers
    // WM_INITDIALOG before it returns, so the state is copied here while it still exists.
    auto* st = reinterpret_cast<FindState*>(lParam);
    t_open[dlg] = *st;
    init(dlg, *st);
    // The hook gets the record, not the FindState, as lParam, and its result becomes the
    // WM_INITDIALOG result.
    if (hooked(st->fr))
      return callHook(st->fr->lpfnHook, dlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(st->fr));
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG, or for windows not in this thread's map, get
  // default handling.
  auto it = t_open.find(dlg);
  if (it == t_open.end()) return FALSE;
  FindState st = it->second;
  // The entry goes at the last message, so a reused handle starts fresh; the hook is not called
  // for it.
  if (msg == WM_NCDESTROY) {
    t_open.erase(it);
    return FALSE;
  }
  // A nonzero hook result claims the message and skips all built-in handling, button clicks
  // included.
  if (hooked(st.fr) && callHook(st.fr->lpfnHook, dlg, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == edt1 && code == EN_CHANGE) {
    enableButtons(dlg);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDOK:
      tell(dlg, st, FR_FINDNEXT);
      return TRUE;
    case psh1:
      tell(dlg, st, FR_REPLACE);
      return TRUE;
    case psh2:
      tell(dlg, st, FR_REPLACEALL);
      return TRUE;
    case IDCANCEL:
      // The owner hears of termination while the record and dialog are still valid; destroying the
      // window then ends in WM_NCDESTROY, which drops the entry.
      tell(dlg, st, FR_DIALOGTERM);
      DestroyWindow(dlg);
      return TRUE;
    case pshHelp:
      // Help goes out as its own registered message, with the dialog in wParam and the record in
      // lParam, and leaves Flags unchanged.
      SendMessage(st.fr->hwndOwner, RegisterWindowMessage(HELPMSGSTRING), reinterpret_cast<WPARAM>(dlg),
                  reinterpret_cast<LPARAM>(st.fr));
      return TRUE;
    default:
      return FALSE;
  }
}

// The checks run in this order, and the first failure sets its error and returns null; setError(0)
// up front leaves zero on success.
HWND open(FINDREPLACE* fr, bool replace) {
  setError(0);
  if (!fr) {
    setError(CDERR_INITIALIZATION);
    return nullptr;
  }
  if (fr->lStructSize != sizeof(FINDREPLACE) && fr->lStructSize != kFindReplaceSize32) {
    setError(CDERR_STRUCTSIZE);
    return nullptr;
  }
  if (!fr->lpstrFindWhat || fr->wFindWhatLen == 0 || (replace && !fr->lpstrReplaceWith)) {
    setError(FRERR_BUFFERLENGTHZERO);
    return nullptr;
  }
  if (!IsWindow(fr->hwndOwner)) {
    setError(CDERR_DIALOGFAILURE);
    return nullptr;
  }
  if ((fr->Flags & FR_ENABLEHOOK) && !fr->lpfnHook) {
    setError(CDERR_NOHOOK);
    return nullptr;
  }
  const res::Dialog* t = replace ? &kReplace : &kFind;
  HINSTANCE instance = nullptr;
  // With FR_ENABLETEMPLATEHANDLE, hInstance itself is taken as a pointer to an in-memory template
  // and no instance is passed; otherwise FR_ENABLETEMPLATE loads a named template from hInstance.
  if (fr->Flags & FR_ENABLETEMPLATEHANDLE) {
    t = reinterpret_cast<const res::Dialog*>(fr->hInstance);
  } else if (fr->Flags & FR_ENABLETEMPLATE) {
    t = callerTemplate(fr->hInstance, fr->lpTemplateName);
    instance = fr->hInstance;
  }
  if (!t) return nullptr;
  FindState st{fr, replace, RegisterWindowMessage(FINDMSGSTRING)};
  HWND dlg = CreateDialogIndirectParam(instance, t, fr->hwndOwner, findProc, reinterpret_cast<LPARAM>(&st));
  if (!dlg) {
    setError(CDERR_DIALOGFAILURE);
    return nullptr;
  }
  // Modeless: open returns once the dialog is shown, and everything after that happens in
  // findProc.
  ShowWindow(dlg, SW_SHOW);
  return dlg;
}

}  // namespace

HWND FindText(LPFINDREPLACE fr) {
  return open(fr, false);
}

HWND ReplaceText(LPFINDREPLACE fr) {
  return open(fr, true);
}
