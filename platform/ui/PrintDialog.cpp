// The print dialog (and print set-up): printer, page range, copies and collation, print to file;
// on OK the device-mode and device-names blocks and, when asked, the printer device context.
#include <cstdlib>
#include <map>

#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/ui/CommonDialogShared.h"

using namespace skarn;
using namespace skarn::commdlg;

namespace {

// Style for controls the user can tab to; each is also visible.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
// Upper limit that finish() enforces on the copies field, matching the text of its error message.
constexpr int kMaxCopies = 9999;

// The printer group at the top of both the print and the setup templates; both reuse these control
// ids, so init() and showPrinter() address the same items in either mode.
std::vector<res::DialogItem> printerGroup() {
  return {
      item("BUTTON", "Printer", grp4, WS_VISIBLE | BS_GROUPBOX, 7, 4, 274, 84),
      item("STATIC", "&Name:", stc6, WS_VISIBLE, 14, 20, 36, 8),
      item("COMBOBOX", "", cmb4, kTab | CBS_DROPDOWNLIST | WS_GROUP, 52, 18, 152, 100),
      item("BUTTON", "&Properties...", psh2, kTab | WS_DISABLED, 212, 17, 62, 14),
      item("STATIC", "Status:", stc8, WS_VISIBLE, 14, 36, 36, 8),
      item("STATIC", "", stc12, WS_VISIBLE | SS_NOPREFIX, 52, 36, 150, 8),
      item("STATIC", "Type:", stc7, WS_VISIBLE, 14, 48, 36, 8),
      item("STATIC", "", stc11, WS_VISIBLE | SS_NOPREFIX, 52, 48, 150, 8),
      item("STATIC", "Where:", stc10, WS_VISIBLE, 14, 60, 36, 8),
      item("STATIC", "", stc14, WS_VISIBLE | SS_NOPREFIX, 52, 60, 150, 8),
      item("STATIC", "Comment:", stc9, WS_VISIBLE, 14, 72, 36, 8),
      item("STATIC", "", stc13, WS_VISIBLE | SS_NOPREFIX, 52, 72, 150, 8),
  };
}

const res::Dialog* printTemplate() {
  // Built once, on the first call, as a function-local static, so the returned template pointer
  // stays valid for the life of the process.
  static const std::vector<res::DialogItem> items = [] {
    std::vector<res::DialogItem> v = printerGroup();
    std::vector<res::DialogItem> rest = {
        item("BUTTON", "Print to fi&le", chx1, kTab | BS_AUTOCHECKBOX, 212, 72, 64, 10),
        item("BUTTON", "Print range", grp1, WS_VISIBLE | BS_GROUPBOX, 7, 92, 150, 62),
        item("BUTTON", "&All", rad1, kTab | BS_AUTORADIOBUTTON | WS_GROUP, 14, 104, 60, 10),
        item("BUTTON", "Pa&ges", rad3, WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 119, 34, 10),
        item("BUTTON", "&Selection", rad2, WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 134, 60, 10),
        item("STATIC", "&from:", stc2, WS_VISIBLE, 50, 120, 20, 8),
        item("EDIT", "", edt1, kTab | WS_BORDER | ES_NUMBER | WS_GROUP, 70, 118, 26, 12),
        item("STATIC", "&to:", stc3, WS_VISIBLE, 102, 120, 12, 8),
        item("EDIT", "", edt2, kTab | WS_BORDER | ES_NUMBER, 116, 118, 26, 12),
        item("BUTTON", "Copies", grp2, WS_VISIBLE | BS_GROUPBOX, 164, 92, 117, 62),
        item("STATIC", "Number of &copies:", stc5, WS_VISIBLE, 170, 106, 66, 8),
        item("EDIT", "", edt3, kTab | WS_BORDER | ES_NUMBER | WS_GROUP, 240, 104, 32, 12),
        item("STATIC", "", ico3, WS_VISIBLE, 170, 122, 20, 20),
        item("BUTTON", "C&ollate", chx2, kTab | BS_AUTOCHECKBOX, 226, 126, 48, 10),
        item("BUTTON", "&Help", pshHelp, kTab | WS_GROUP, 7, 162, 50, 14),
        item("BUTTON", "OK", IDOK, kTab | BS_DEFPUSHBUTTON | WS_GROUP, 174, 162, 50, 14),
        item("BUTTON", "Cancel", IDCANCEL, kTab, 231, 162, 50, 14),
    };
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }();
  static const res::Dialog t{kDialogStyle, 0, 0, 0, 288, 182, "Print", nullptr, 0, 8, "MS Shell Dlg", items};
  return &t;
}

const res::Dialog* setupTemplate() {
  static const std::vector<res::DialogItem> items = [] {
    std::vector<res::DialogItem> v = printerGroup();
    std::vector<res::DialogItem> rest = {
        item("BUTTON", "Paper", grp2, WS_VISIBLE | BS_GROUPBOX, 7, 92, 150, 40),
        item("STATIC", "Si&ze:", stc2, WS_VISIBLE, 14, 108, 30, 8),
        item("COMBOBOX", "", cmb2, kTab | CBS_DROPDOWNLIST | WS_GROUP, 46, 106, 104, 80),
        item("BUTTON", "Orientation", grp1, WS_VISIBLE | BS_GROUPBOX, 164, 92, 117, 40),
        item("BUTTON", "P&ortrait", rad1, kTab | BS_AUTORADIOBUTTON | WS_GROUP, 172, 104, 60, 10),
        item("BUTTON", "L&andscape", rad2, WS_VISIBLE | BS_AUTORADIOBUTTON, 172, 117, 60, 10),
        item("BUTTON", "&Help", pshHelp, kTab | WS_GROUP, 7, 140, 50, 14),
        item("BUTTON", "OK", IDOK, kTab | BS_DEFPUSHBUTTON | WS_GROUP, 174, 140, 50, 14),
        item("BUTTON", "Cancel", IDCANCEL, kTab, 231, 140, 50, 14),
    };
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
  }();
  static const res::Dialog t{kDialogStyle,   0,    0, 0, 288, 160, "Print Setup", nullptr, 0, 8,
                             "MS Shell Dlg", items};
  return &t;
}

// Accepts one to six characters that strtol consumes entirely in base 10, so "12a" and "" fail.
// strtol also takes leading blanks and a sign, so "-5" passes here and the callers' range checks
// reject it. The length limit keeps the value far inside long.
bool parseNumber(const std::string& text, long* out) {
  if (text.empty() || text.size() > 6) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end) return false;
  *out = v;
  return true;
}

class PrintDialog {
 public:
  // Borrows the caller's structure; results are written straight back into it.
  explicit PrintDialog(PRINTDLG* pd) : m_pd(pd) {}
  BOOL run();

 private:
  // Static so it can serve as the dialog procedure; it finds its object through t_open.
  static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
  bool setup() const { return m_pd->Flags & PD_PRINTSETUP; }
  LPPRINTHOOKPROC hook() const {
    // In setup mode only the setup hook counts, and in print mode only the print hook. A flag
    // without its pointer gives null, which run() turns into CDERR_NOHOOK.
    if (setup()) return (m_pd->Flags & PD_ENABLESETUPHOOK) ? m_pd->lpfnSetupHook : nullptr;
    return (m_pd->Flags & PD_ENABLEPRINTHOOK) ? m_pd->lpfnPrintHook : nullptr;
  }
  bool devModeCopies() const { return m_pd->Flags & PD_USEDEVMODECOPIES; }
  void init(HWND dlg);
  void showPrinter();
  void onCommand(int id, int code);
  bool finish();
  BOOL returnDefault();
  void makeDC(const DEVMODE& mode);

  PRINTDLG* m_pd;
  HWND m_dlg = nullptr;
  std::vector<PrinterInfo> m_printers;
  PrinterInfo m_printer;
  DEVMODE m_mode{};

  // Maps each open dialog window of this thread to its object. It is filled at WM_INITDIALOG and
  // emptied at WM_NCDESTROY, so messages that arrive before WM_INITDIALOG return FALSE.
  static inline thread_local std::map<HWND, PrintDialog*> t_open;
};

// Stores the paper id with its size from the table and clears DM_PAPERWIDTH and DM_PAPERLENGTH. A
// reader of the device mode, such as the print job, then goes by the id and not by older custom
// dimensions.
void applyPaper(DEVMODE& mode, short paper) {
  SIZE size = Printers::paperTenthsMm(paper);
  mode.dmPaperSize = paper;
  mode.dmPaperWidth = static_cast<short>(size.cx);
  mode.dmPaperLength = static_cast<short>(size.cy);
  mode.dmFields = (mode.dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
}

BOOL PrintDialog::run() {
  // Clears the extended error first, so a success leaves CommDlgExtendedError at zero.
  setError(0);
  if (!m_pd) {
    setError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // Two structure sizes are accepted: the native one and PRINTDLG_SIZE_32.
  if (m_pd->lStructSize != sizeof(PRINTDLG) && m_pd->lStructSize != PRINTDLG_SIZE_32) {
    setError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  m_printers = Printers::list();
  // With PD_RETURNDEFAULT no dialog is shown; the default printer's blocks and DC are returned
  // directly.
  if (m_pd->Flags & PD_RETURNDEFAULT) return returnDefault();
  bool wantsHook = setup() ? (m_pd->Flags & PD_ENABLESETUPHOOK) : (m_pd->Flags & PD_ENABLEPRINTHOOK);
  if (wantsHook && !hook()) {
    setError(CDERR_NOHOOK);
    return FALSE;
  }
  const res::Dialog* t = setup() ? setupTemplate() : printTemplate();
  HINSTANCE instance = nullptr;
  DWORD handleFlag = setup() ? PD_ENABLESETUPTEMPLATEHANDLE : PD_ENABLEPRINTTEMPLATEHANDLE;
  DWORD nameFlag = setup() ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  // A template handle takes precedence over a template name; only a named template passes the
  // caller's instance to the dialog.
  if (m_pd->Flags & handleFlag) {
    t = static_cast<const res::Dialog*>(setup() ? m_pd->hSetupTemplate : m_pd->hPrintTemplate);
  } else if (m_pd->Flags & nameFlag) {
    t = callerTemplate(m_pd->hInstance, setup() ? m_pd->lpSetupTemplateName : m_pd->lpPrintTemplateName);
    instance = m_pd->hInstance;
  }
  if (!t) {
    // callerTemplate may already have set a more specific error; CDERR_NOTEMPLATE is set only when
    // none is.
    if (CommDlgExtendedError() == 0) setError(CDERR_NOTEMPLATE);
    return FALSE;
  }
  // The printer comes from the caller's device-names and device-mode blocks, then the working
  // device mode is built for it. The dialog edits these copies and writes them back only on OK.
  m_printer = printerOf(m_pd->hDevNames, m_pd->hDevMode, m_printers);
  m_mode = devModeFor(m_printer, m_pd->hDevMode);
  // Passes this object through lParam to WM_INITDIALOG, where proc() registers it.
  INT_PTR result = DialogBoxIndirectParam(instance, t, m_pd->hwndOwner, proc, reinterpret_cast<LPARAM>(this));
  if (result == -1) setError(CDERR_DIALOGFAILURE);
  // Cancel, closing the window and failure all return FALSE; only IDOK counts as success.
  return result == IDOK;
}

BOOL PrintDialog::returnDefault() {
  // Both handles must be empty; if either block is already set, the call is refused with
  // PDERR_RETDEFFAILURE.
  if (m_pd->hDevMode || m_pd->hDevNames) {
    setError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  m_printer = printerOf(nullptr, nullptr, m_printers);
  DEVMODE mode = Printers::defaultDevMode(m_printer.name);
  storeDevMode(m_pd->hDevMode, mode);
  storeDevNames(m_pd->hDevNames, m_printer);
  makeDC(mode);
  return TRUE;
}

void PrintDialog::makeDC(const DEVMODE& mode) {
  // Cleared first, so hDC is null unless a context is asked for; PD_RETURNDC wins over PD_RETURNIC
  // when both are set.
  m_pd->hDC = nullptr;
  if (m_pd->Flags & PD_RETURNDC)
    m_pd->hDC = CreateDC("winspool", m_printer.name.c_str(), nullptr, &mode);
  else if (m_pd->Flags & PD_RETURNIC)
    m_pd->hDC = CreateIC("winspool", m_printer.name.c_str(), nullptr, &mode);
}

INT_PTR CALLBACK PrintDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<PrintDialog*>(lParam);
    // Registered before init() and the hook run, so the messages they cause reach this object.
    t_open[dlg] = self;
    self->init(dlg);
    if (LPPRINTHOOKPROC h = self->hook())
      return callHook(h, dlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(self->m_pd));
    return TRUE;
  }
  auto it = t_open.find(dlg);
  if (it == t_open.end()) return FALSE;
  PrintDialog* self = it->second;
  if (msg == WM_NCDESTROY) {
    // Last message of the window; removing the entry keeps a later window that reuses the handle
    // from being matched to this object.
    t_open.erase(it);
    return FALSE;
  }
  // A hook that returns nonzero consumes the message, and the dialog's own command handling is
  // skipped.
  if (LPPRINTHOOKPROC h = self->hook(); h && callHook(h, dlg, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  self->onCommand(LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}

void PrintDialog::init(HWND dlg) {
  m_dlg = dlg;
  HWND combo = GetDlgItem(dlg, cmb4);
  for (const PrinterInfo& p : m_printers) {
    // The combo box has no CBS_SORT, so item indexes follow m_printers; onCommand() relies on this
    // to map a selection back to a printer.
    LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
    if (p.name == m_printer.name) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  // The Help button is shown only when PD_SHOWHELP is set.
  showItem(dlg, pshHelp, m_pd->Flags & PD_SHOWHELP);
  if (setup()) {
    HWND paper = GetDlgItem(dlg, cmb2);
    for (const Paper& p : papers()) {
      LRESULT at = SendMessage(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
      // Each paper entry carries its id as item data, which finish() reads back.
      SendMessage(paper, CB_SETITEMDATA, static_cast<WPARAM>(at), p.id);
      if (p.id == m_mode.dmPaperSize) SendMessage(paper, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    // Any orientation other than landscape shows as portrait.
    check(dlg, rad1, m_mode.dmOrientation != DMORIENT_LANDSCAPE);
    check(dlg, rad2, m_mode.dmOrientation == DMORIENT_LANDSCAPE);
    showPrinter();
    return;
  }
  check(dlg, chx1, m_pd->Flags & PD_PRINTTOFILE);
  if (m_pd->Flags & PD_DISABLEPRINTTOFILE) enableItem(dlg, chx1, false);
  if (m_pd->Flags & PD_HIDEPRINTTOFILE) showItem(dlg, chx1, false);
  // When several range flags are set, page numbers win over selection, and selection wins over all
  // pages.
  int range = (m_pd->Flags & PD_PAGENUMS) ? rad3 : (m_pd->Flags & PD_SELECTION) ? rad2 : rad1;
  for (int id : {rad1, rad2, rad3}) check(dlg, id, id == range);
  if (m_pd->Flags & PD_NOSELECTION) enableItem(dlg, rad2, false);
  if (m_pd->Flags & PD_NOPAGENUMS)
    for (int id : {rad3, stc2, stc3, edt1, edt2}) enableItem(dlg, id, false);
  // 0xFFFF in a page field means no page was given, and the edit stays empty.
  if (m_pd->nFromPage != 0xFFFF) SetDlgItemInt(dlg, edt1, m_pd->nFromPage, FALSE);
  if (m_pd->nToPage != 0xFFFF) SetDlgItemInt(dlg, edt2, m_pd->nToPage, FALSE);
  check(dlg, chx2, m_pd->Flags & PD_COLLATE);
  // Example: with PD_USEDEVMODECOPIES, DM_COPIES and dmCopies 3, the field shows 3. Otherwise
  // nCopies is shown, and a 0 there is raised to 1.
  WORD copies =
      devModeCopies() && (m_mode.dmFields & DM_COPIES) ? static_cast<WORD>(m_mode.dmCopies) : m_pd->nCopies;
  SetDlgItemInt(dlg, edt3, std::max<WORD>(copies, 1), FALSE);
  showPrinter();
}

namespace {

// Where a document printed to PDF goes: the documents folder (shown as a Linux path).
std::string documentsFolderText() {
  char folder[MAX_PATH] = {};
  // Falls back to a plain label when the folder cannot be found or created.
  if (SHGetFolderPath(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder) != 0)
    return "Documents folder";
  return skarn::PathMap::toLinux(folder).string();
}

}  // namespace

// The lines about the printer, and whether copies can be asked for.
void PrintDialog::showPrinter() {
  // Status and comment are fixed texts; only the type and location lines depend on whether the
  // printer is a CUPS one.
  SetDlgItemText(m_dlg, stc12, "Ready");
  SetDlgItemText(m_dlg, stc11, m_printer.cups ? "CUPS printer" : "PDF document");
  SetDlgItemText(m_dlg, stc14, m_printer.cups ? m_printer.name.c_str() : documentsFolderText().c_str());
  SetDlgItemText(m_dlg, stc13, "");
  if (setup()) return;
  // Copies kept in the device mode need a printer that makes them itself.
  bool copies = !devModeCopies() || m_printer.cups;
  // Example: PD_USEDEVMODECOPIES with the PDF printer forces 1 copy and disables the copies and
  // collate controls.
  if (!copies) SetDlgItemInt(m_dlg, edt3, 1, FALSE);
  enableItem(m_dlg, edt3, copies);
  enableItem(m_dlg, chx2, copies);
}

void PrintDialog::onCommand(int id, int code) {
  switch (id) {
    case cmb4:
      if (code == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessage(m_dlg, cmb4, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL is negative when nothing is selected; the upper bound keeps the index
        // inside m_printers.
        if (at >= 0 && static_cast<size_t>(at) < m_printers.size()) {
          m_printer = m_printers[static_cast<size_t>(at)];
          // The device mode is rebuilt for the new printer from the caller's block, so settings
          // held only in m_mode for the previous printer are replaced.
          m_mode = devModeFor(m_printer, m_pd->hDevMode);
          showPrinter();
        }
      }
      break;
    case edt1:
    case edt2:
      // Typing a page number selects Pages. The focus test keeps text that init() sets through
      // SetDlgItemInt, while the field lacks focus, from switching the range.
      if (code == EN_CHANGE && !isChecked(m_dlg, rad3) && !itemText(m_dlg, id).empty() &&
          GetFocus() == GetDlgItem(m_dlg, id))
        CheckRadioButton(m_dlg, rad1, rad3, rad3);
      break;
    case IDOK:
      // The dialog stays open when finish() rejects the input, because finish() has already shown
      // its message.
      if (code == BN_CLICKED && finish()) EndDialog(m_dlg, IDOK);
      break;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(m_dlg, IDCANCEL);
      break;
    default:
      break;
  }
}

bool PrintDialog::finish() {
  const char* caption = setup() ? "Print Setup" : "Print";
  if (setup()) {
    LRESULT at = SendDlgItemMessage(m_dlg, cmb2, CB_GETCURSEL, 0, 0);
    if (at >= 0)
      applyPaper(m_mode, static_cast<short>(SendDlgItemMessage(m_dlg, cmb2, CB_GETITEMDATA, at, 0)));
    // A caller's template may lack the orientation buttons; then the orientation in the device
    // mode is left as it was.
    if (GetDlgItem(m_dlg, rad1)) {
      m_mode.dmOrientation = isChecked(m_dlg, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      m_mode.dmFields |= DM_ORIENTATION;
    }
  } else {
    long copies = 1;
    HWND copiesEdit = GetDlgItem(m_dlg, edt3);
    // A missing or disabled copies field leaves copies at 1 without any check.
    if (copiesEdit && IsWindowEnabled(copiesEdit) &&
        (!parseNumber(itemText(m_dlg, edt3), &copies) || copies < 1 || copies > kMaxCopies)) {
      MessageBox(m_dlg, "The number of copies must be between 1 and 9999.", caption,
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    bool pages = isChecked(m_dlg, rad3);
    long from = 0, to = 0;
    if (pages) {
      bool fromOk = parseNumber(itemText(m_dlg, edt1), &from);
      bool toOk = parseNumber(itemText(m_dlg, edt2), &to);
      // An empty "to" field means a single page: from 3 with "to" empty gives pages 3 to 3.
      if (fromOk && !toOk && itemText(m_dlg, edt2).empty()) {
        to = from;
        toOk = true;
      }
      // Example: with nMinPage 1 and nMaxPage 10, "4 to 12" fails because 12 exceeds 10, and "5 to
      // 2" fails because from exceeds to.
      if (!fromOk || !toOk || from < m_pd->nMinPage || to > m_pd->nMaxPage || from > to) {
        std::string text = "This value is not within the page range.\nEnter a number between " +
                           std::to_string(m_pd->nMinPage) + " and " + std::to_string(m_pd->nMaxPage) + ".";
        MessageBox(m_dlg, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
      m_pd->nFromPage = static_cast<WORD>(from);
      m_pd->nToPage = static_cast<WORD>(to);
    }
    // The result flags are cleared and then set from the controls, so flags the caller passed in
    // do not carry over.
    m_pd->Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_PRINTTOFILE | PD_COLLATE);
    if (pages) m_pd->Flags |= PD_PAGENUMS;
    if (isChecked(m_dlg, rad2)) m_pd->Flags |= PD_SELECTION;
    if (isChecked(m_dlg, chx1)) m_pd->Flags |= PD_PRINTTOFILE;
    bool collate = isChecked(m_dlg, chx2);
    if (collate) m_pd->Flags |= PD_COLLATE;
    // Collation always goes into the device mode. Copies go either into dmCopies with nCopies 1,
    // or into nCopies with dmCopies 1, depending on PD_USEDEVMODECOPIES. Example: 3 copies without
    // the flag gives nCopies 3 and dmCopies 1.
    m_mode.dmFields |= DM_COPIES | DM_COLLATE;
    m_mode.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    if (devModeCopies()) {
      m_mode.dmCopies = static_cast<short>(copies);
      m_pd->nCopies = 1;
    } else {
      m_mode.dmCopies = 1;
      m_pd->nCopies = static_cast<WORD>(copies);
    }
  }
  // Shared by both modes: the blocks and the requested DC are written only after every check has
  // passed.
  storeDevMode(m_pd->hDevMode, m_mode);
  storeDevNames(m_pd->hDevNames, m_printer);
  makeDC(m_mode);
  return true;
}

}  // namespace

BOOL PrintDlg(LPPRINTDLG pd) {
  // One object per call, on the stack; it outlives the dialog because DialogBoxIndirectParam
  // returns only after the modal loop ends.
  return PrintDialog(pd).run();
}
