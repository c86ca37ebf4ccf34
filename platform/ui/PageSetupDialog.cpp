// The page set-up dialog: paper, orientation, margins (thousandths of an inch or hundredths of a
// millimetre) and the printer, kept in the PAGESETUPDLG record and its device blocks.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Locale.h"
#include "platform/ui/CommonDialogShared.h"

using namespace skarn;
using namespace skarn::commdlg;

namespace {

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
// Indexed in the same order as kMarginNames and as the values arrays of showMargins and
// readMargins, so index 2 is always the right margin, in edt6.
constexpr int kMarginEdits[] = {edt4, edt5, edt6, edt7};  // left, top, right, bottom
constexpr const char* kMarginNames[] = {"left", "top", "right", "bottom"};

// A margin as typed: a number whose decimals follow a "." or a "," (the locale shows one of them,
// and people type either), then blanks and the unit's mark ("\"", "mm") if they like. Nothing for
// text that is not such a number.
std::optional<double> marginValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Trailing blanks, inch marks and the letter m are stripped in any mix, so "25 mm", "25mm" and
  // "0.25\"" become "25" and "0.25".
  while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == 'm'))
    text.remove_suffix(1);
  std::string number(text);
  // A single comma becomes the decimal point only when no dot comes before it and no second
  // separator follows: "6,5" reads as 6.5, while "1.000,5" and "6,5,1" are refused.
  if (const size_t comma = number.find(','); comma != std::string::npos) {
    if (number.find_first_of(".,", comma + 1) != std::string::npos || number.find('.') < comma)
      return std::nullopt;
    number[comma] = '.';
  }
  double value = 0;
  const char* end = number.data() + number.size();
  // The fixed format refuses exponents, and the stop check refuses trailing text such as "6.5x"; a
  // minus sign still parses and is left to readMargins' range check.
  const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
  if (number.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Built once per process; its control IDs are the ones init, onCommand and the margin arrays
// address, so a caller's own template must use the same IDs to work.
const res::Dialog* ourTemplate() {
  static const std::vector<res::DialogItem> items = {
      item("BUTTON", "Paper", grp2, WS_VISIBLE | BS_GROUPBOX, 7, 4, 224, 34),
      item("STATIC", "Si&ze:", stc2, WS_VISIBLE, 14, 20, 30, 8),
      item("COMBOBOX", "", cmb2, kTab | CBS_DROPDOWNLIST | WS_GROUP, 48, 18, 174, 80),
      item("BUTTON", "Orientation", grp1, WS_VISIBLE | BS_GROUPBOX, 7, 42, 80, 44),
      item("BUTTON", "P&ortrait", rad1, kTab | BS_AUTORADIOBUTTON | WS_GROUP, 14, 56, 64, 10),
      item("BUTTON", "L&andscape", rad2, WS_VISIBLE | BS_AUTORADIOBUTTON, 14, 70, 64, 10),
      item("BUTTON", "", grp4, WS_VISIBLE | BS_GROUPBOX, 94, 42, 137, 44),
      item("STATIC", "&Left:", stc15, WS_VISIBLE, 100, 56, 26, 8),
      item("EDIT", "", edt4, kTab | WS_BORDER | WS_GROUP, 128, 54, 30, 12),
      item("STATIC", "&Right:", stc16, WS_VISIBLE, 164, 56, 30, 8),
      item("EDIT", "", edt6, kTab | WS_BORDER, 196, 54, 30, 12),
      item("STATIC", "&Top:", stc17, WS_VISIBLE, 100, 70, 26, 8),
      item("EDIT", "", edt5, kTab | WS_BORDER, 128, 68, 30, 12),
      item("STATIC", "&Bottom:", stc18, WS_VISIBLE, 164, 70, 30, 8),
      item("EDIT", "", edt7, kTab | WS_BORDER, 196, 68, 30, 12),
      item("BUTTON", "&Help", pshHelp, kTab | WS_GROUP, 7, 94, 50, 14),
      item("BUTTON", "P&rinter...", psh3, kTab, 73, 94, 50, 14),
      item("BUTTON", "OK", IDOK, kTab | BS_DEFPUSHBUTTON | WS_GROUP, 127, 94, 50, 14),
      item("BUTTON", "Cancel", IDCANCEL, kTab, 181, 94, 50, 14),
  };
  static const res::Dialog t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                             0,
                             0,
                             0,
                             238,
                             114,
                             "Page Setup",
                             nullptr,
                             0,
                             8,
                             "MS Shell Dlg",
                             items};
  return &t;
}

class PageSetupDialog {
 public:
  explicit PageSetupDialog(PAGESETUPDLG* psd) : m_psd(psd) {}
  BOOL run();

 private:
  static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
  // A hook is used only when the flag asks for one; run refuses the flag without a hook before any
  // dialog is made.
  LPPAGESETUPHOOK hook() const {
    return (m_psd->Flags & PSD_ENABLEPAGESETUPHOOK) ? m_psd->lpfnPageSetupHook : nullptr;
  }
  bool metric() const { return m_psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS; }
  // Hundredths of a millimetre per inch (2540) or thousandths of an inch (1000); every conversion
  // between paper, margins and text goes through this.
  int unitsPerInch() const { return metric() ? 2540 : 1000; }
  void chooseUnits();
  POINT paperSize() const;
  RECT minMargins() const;
  void init(HWND dlg);
  void showMargins(const RECT& margins);
  // The index of the first margin that is not a number, or -1 with all four read; `usable` says
  // whether each lies within 0 to 1000 units.
  int readMargins(RECT* out, bool* usable = nullptr);
  void sayNotANumber(int index);
  void onCommand(int id, int code);
  bool finish();
  void choosePrinter();

  PAGESETUPDLG* m_psd;
  HWND m_dlg = nullptr;
  PrinterInfo m_printer;
  DEVMODE m_mode{};

  static inline thread_local std::map<HWND, PageSetupDialog*> t_open;
};

void PageSetupDialog::chooseUnits() {
  // Units the caller chose are kept; otherwise the user's locale decides, and the chosen flag is
  // written back into the record so the caller learns which units its margins are in.
  if (m_psd->Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) return;
  char measure[4] = {};
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
  m_psd->Flags |= measure[0] == '0' ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES;
}

// The paper in the record's units, as oriented.
POINT PageSetupDialog::paperSize() const {
  SIZE tenths = Printers::paperTenthsMm(m_mode.dmPaperSize);
  if (m_mode.dmOrientation == DMORIENT_LANDSCAPE) std::swap(tenths.cx, tenths.cy);
  // Tenths of a millimetre to record units, rounded: A4's 2100 tenths wide give 2100 * 2540 / 254
  // = 21000 in metric, or 2100 * 1000 / 254 = 8267.7, rounded to 8268, in inches.
  auto convert = [&](LONG t) { return static_cast<LONG>(std::lround(t * unitsPerInch() / 254.0)); };
  return {convert(tenths.cx), convert(tenths.cy)};
}

// The edge the printer cannot reach, unless the caller gives its own minimum.
RECT PageSetupDialog::minMargins() const {
  if (m_psd->Flags & PSD_MINMARGINS) return m_psd->rtMinMargin;
  // A quarter inch (250 or 635 units) for a CUPS printer, none for any other.
  LONG edge = m_printer.cups ? unitsPerInch() / 4 : 0;
  return {edge, edge, edge, edge};
}

BOOL PageSetupDialog::run() {
  // The error is cleared first so that CommDlgExtendedError reports only on this call.
  setError(0);
  if (!m_psd) {
    setError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (m_psd->lStructSize != sizeof(PAGESETUPDLG) && m_psd->lStructSize != PAGESETUPDLG_SIZE_32) {
    setError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((m_psd->Flags & PSD_ENABLEPAGESETUPHOOK) && !m_psd->lpfnPageSetupHook) {
    setError(CDERR_NOHOOK);
    return FALSE;
  }
  std::vector<PrinterInfo> printers = Printers::list();
  // Asking for the default while passing device blocks is refused before those blocks are read.
  if ((m_psd->Flags & PSD_RETURNDEFAULT) && (m_psd->hDevMode || m_psd->hDevNames)) {
    setError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  m_printer = printerOf(m_psd->hDevNames, m_psd->hDevMode, printers);
  m_mode = devModeFor(m_printer, m_psd->hDevMode);
  // Units must be settled here, before paperSize converts into them.
  chooseUnits();
  // Fills the device blocks and paper size without showing anything; the margins in the record are
  // left as they were.
  if (m_psd->Flags & PSD_RETURNDEFAULT) {
    storeDevMode(m_psd->hDevMode, m_mode);
    storeDevNames(m_psd->hDevNames, m_printer);
    m_psd->ptPaperSize = paperSize();
    return TRUE;
  }
  const res::Dialog* t = ourTemplate();
  HINSTANCE instance = nullptr;
  // A template handle wins over a named template; only the named one brings its module as the
  // dialog's instance.
  if (m_psd->Flags & PSD_ENABLEPAGESETUPTEMPLATEHANDLE) {
    t = static_cast<const res::Dialog*>(m_psd->hPageSetupTemplate);
  } else if (m_psd->Flags & PSD_ENABLEPAGESETUPTEMPLATE) {
    t = callerTemplate(m_psd->hInstance, m_psd->lpPageSetupTemplateName);
    instance = m_psd->hInstance;
  }
  if (!t) {
    // callerTemplate may already have set a more exact error, which is kept.
    if (CommDlgExtendedError() == 0) setError(CDERR_NOTEMPLATE);
    return FALSE;
  }
  INT_PTR result =
      DialogBoxIndirectParam(instance, t, m_psd->hwndOwner, proc, reinterpret_cast<LPARAM>(this));
  if (result == -1) setError(CDERR_DIALOGFAILURE);
  // Cancel, closing, or a failed dialog all give FALSE; only -1 also sets an error.
  return result == IDOK;
}

// Dialogs are found in a per-thread map filled at WM_INITDIALOG and emptied at WM_NCDESTROY; a
// message outside that span finds no entry and gets default handling.
INT_PTR CALLBACK PageSetupDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<PageSetupDialog*>(lParam);
    t_open[dlg] = self;
    self->init(dlg);
    // The hook receives the record itself, and its answer becomes the dialog's answer to
    // WM_INITDIALOG.
    if (LPPAGESETUPHOOK h = self->hook())
      return callHook(h, dlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(self->m_psd));
    return TRUE;
  }
  auto it = t_open.find(dlg);
  if (it == t_open.end()) return FALSE;
  PageSetupDialog* self = it->second;
  if (msg == WM_NCDESTROY) {
    t_open.erase(it);
    return FALSE;
  }
  // A message the hook handles goes no further; of the rest, only WM_COMMAND is acted on here.
  if (LPPAGESETUPHOOK h = self->hook(); h && callHook(h, dlg, msg, wParam, lParam)) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  self->onCommand(LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}

void PageSetupDialog::init(HWND dlg) {
  m_dlg = dlg;
  HWND paper = GetDlgItem(dlg, cmb2);
  // Emptied first because choosePrinter runs init again on the same dialog; a paper not in the
  // list leaves no selection.
  SendMessage(paper, CB_RESETCONTENT, 0, 0);
  for (const Paper& p : papers()) {
    LRESULT at = SendMessage(paper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
    SendMessage(paper, CB_SETITEMDATA, static_cast<WPARAM>(at), p.id);
    if (p.id == m_mode.dmPaperSize) SendMessage(paper, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  // Any orientation other than landscape shows as portrait.
  check(dlg, rad1, m_mode.dmOrientation != DMORIENT_LANDSCAPE);
  check(dlg, rad2, m_mode.dmOrientation == DMORIENT_LANDSCAPE);
  SetDlgItemText(dlg, grp4, metric() ? "Margins (millimeters)" : "Margins (inches)");
  LONG inch = unitsPerInch();
  // Without margins from the caller, one inch on every side (1000 or 2540 units).
  showMargins((m_psd->Flags & PSD_MARGINS) ? m_psd->rtMargin : RECT{inch, inch, inch, inch});
  if (m_psd->Flags & PSD_DISABLEPAPER)
    for (int id : {grp2, stc2, cmb2}) enableItem(dlg, id, false);
  if (m_psd->Flags & PSD_DISABLEORIENTATION)
    for (int id : {grp1, rad1, rad2}) enableItem(dlg, id, false);
  if (m_psd->Flags & PSD_DISABLEMARGINS)
    for (int id : kMarginEdits) enableItem(dlg, id, false);
  if (m_psd->Flags & PSD_DISABLEPRINTER) enableItem(dlg, psh3, false);
  showItem(dlg, pshHelp, m_psd->Flags & PSD_SHOWHELP);
}

// Margins show in inches with two decimals, or in millimetres with one.
void PageSetupDialog::showMargins(const RECT& margins) {
  // Metric 2540 shows as "25.4"; inch 250 shows as "0.25", which marginValue reads back.
  LONG values[] = {margins.left, margins.top, margins.right, margins.bottom};
  for (int i = 0; i < 4; ++i) {
    char text[32];
    if (metric())
      std::snprintf(text, sizeof text, "%.1f", values[i] / 100.0);
    else
      std::snprintf(text, sizeof text, "%.2f", values[i] / 1000.0);
    SetDlgItemText(m_dlg, kMarginEdits[i], text);
  }
}

// Stops at the first unreadable field and returns its index, leaving out untouched; a readable
// value outside 0 to 1000 counts as 0 and clears usable, so callers must check usable as well.
int PageSetupDialog::readMargins(RECT* out, bool* usable) {
  LONG values[4];
  if (usable) *usable = true;
  for (int i = 0; i < 4; ++i) {
    std::optional<double> v = marginValue(itemText(m_dlg, kMarginEdits[i]));
    if (!v) return i;
    if (!(*v >= 0 && *v <= 1000)) {
      if (usable) *usable = false;
      v = 0;
    }
    // Metric "7,5" becomes 7.5 * 100 = 750 hundredths of a millimetre.
    values[i] = static_cast<LONG>(std::lround(*v * (metric() ? 100.0 : 1000.0)));
  }
  *out = {values[0], values[1], values[2], values[3]};
  return -1;
}

// Names the margin and the text not understood, then hands that field back to be typed again.
void PageSetupDialog::sayNotANumber(int index) {
  const std::string text = "The " + std::string(kMarginNames[index]) + " margin, \"" +
                           itemText(m_dlg, kMarginEdits[index]) + "\", is not a number of " +
                           (metric() ? "millimeters" : "inches") + ".\nEnter a number such as " +
                           (metric() ? "6.5 or 6,5." : "0.25 or 0,25.");
  MessageBox(m_dlg, text.c_str(), "Page Setup", MB_OK | MB_ICONEXCLAMATION);
  HWND field = GetDlgItem(m_dlg, kMarginEdits[index]);
  SetFocus(field);
  // Selecting the whole field lets the next keystroke replace the text that was refused.
  SendMessage(field, EM_SETSEL, 0, -1);
}

void PageSetupDialog::onCommand(int id, int code) {
  // Only button clicks, and any notification from the paper list, go on.
  if (code != BN_CLICKED && id != cmb2) return;
  switch (id) {
    case cmb2:
      if (code == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessage(m_dlg, cmb2, CB_GETCURSEL, 0, 0);
        if (at >= 0) {
          // The item data holds the paper id init stored; width and length are taken from its
          // table size in tenths of a millimetre.
          SIZE size = Printers::paperTenthsMm(m_mode.dmPaperSize = static_cast<short>(
                                                  SendDlgItemMessage(m_dlg, cmb2, CB_GETITEMDATA, at, 0)));
          m_mode.dmPaperWidth = static_cast<short>(size.cx);
          m_mode.dmPaperLength = static_cast<short>(size.cy);
        }
      }
      break;
    case rad1:
    case rad2:
      // Auto radio buttons have already checked themselves by the time the click arrives, so
      // rad2's state is the new orientation.
      m_mode.dmOrientation = isChecked(m_dlg, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      break;
    case psh3:
      choosePrinter();
      break;
    case IDOK:
      // When finish refuses, the dialog stays open for another try.
      if (finish()) EndDialog(m_dlg, IDOK);
      break;
    case IDCANCEL:
      EndDialog(m_dlg, IDCANCEL);
      break;
    default:
      break;
  }
}

// "Printer...": the print set-up dialog over the same blocks.
void PageSetupDialog::choosePrinter() {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = m_dlg;
  pd.Flags = PD_PRINTSETUP;
  storeDevMode(pd.hDevMode, m_mode);
  storeDevNames(pd.hDevNames, m_printer);
  // Margins typed but not yet accepted are read now and put back after init, which would otherwise
  // reset them to the record's or the one-inch default; they are kept only when all four read and
  // are in range.
  RECT margins;
  bool usable = false;
  bool typed = readMargins(&margins, &usable) < 0 && usable;
  if (PrintDlg(&pd)) {
    std::vector<PrinterInfo> printers = Printers::list();
    m_printer = printerOf(pd.hDevNames, pd.hDevMode, printers);
    m_mode = devModeFor(m_printer, pd.hDevMode);
    init(m_dlg);
    if (typed) showMargins(margins);
  }
  // The blocks handed to the print set-up dialog are freed whether it was confirmed or cancelled.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

bool PageSetupDialog::finish() {
  RECT margins;
  POINT paper = paperSize();
  RECT least = minMargins();
  bool usable = false;
  // Checks run in order: a field that is no number, then margins out of range or leaving no room,
  // then margins inside the printer's edge; the record is written only once all pass.
  if (const int notANumber = readMargins(&margins, &usable); notANumber >= 0) {
    sayNotANumber(notANumber);
    return false;
  }
  // Margins must leave paper between them: letter paper in inches is 8500 wide, so 4250 left plus
  // 4250 right is refused.
  if (!usable || margins.left + margins.right >= paper.x || margins.top + margins.bottom >= paper.y) {
    MessageBox(m_dlg, "The margins are not valid.\nEnter margins that leave room on the paper.", "Page Setup",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // This warning also keeps the dialog open, unless the caller set PSD_NOWARNING.
  if (!(m_psd->Flags & PSD_NOWARNING) && (margins.left < least.left || margins.top < least.top ||
                                          margins.right < least.right || margins.bottom < least.bottom)) {
    MessageBox(m_dlg, "One or more margins are set outside the printable area of the page.", "Page Setup",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Marks paper size and orientation as set in the stored mode.
  m_mode.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
  m_psd->rtMargin = margins;
  m_psd->ptPaperSize = paper;
  storeDevMode(m_psd->hDevMode, m_mode);
  storeDevNames(m_psd->hDevNames, m_printer);
  return true;
}

}  // namespace

BOOL PageSetupDlg(LPPAGESETUPDLG psd) {
  // One dialog object per call, living only until the call returns.
  return PageSetupDialog(psd).run();
}
