// The print and page set-up dialogs driven by the scripted responder: the printer chosen, page
// ranges and copies, the device blocks and the device context they give, hooks with templates.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/GlobalMemory.h"
#include "platform/base/Launcher.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UI.h"
#include "testing/PrivateLocales.h"
#include "testing/TestHome.h"

using skarn::DialogScript;
using skarn::Launcher;

namespace {

// A print dialog template with an option of its own, as a module customises the print dialog.
constexpr int kPrintNotes = 9054;
// Private message the hook posts to itself, so the label check runs after the message now being
// handled is finished.
constexpr UINT kSyncCopies = 0x83F0;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The standard print control ids (cmb4, edt1, rad3 and so on) let the dialog run this template.
// kPrintNotes is seen only by the hook.
const skarn::res::DialogItem kPrintItems[] = {
    {"COMBOBOX", "", cmb4, kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 52, 18, 152, 100},
    {"BUTTON", "&Properties...", psh2, kChild, 0, 212, 17, 60, 14},
    {"BUTTON", "Print to fi&le", chx1, kChild | BS_AUTOCHECKBOX, 0, 212, 70, 60, 10},
    {"BUTTON", "&Viewed category", rad1, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 0, 14, 100, 80, 10},
    {"BUTTON", "&Selection", rad2, kChild | BS_AUTORADIOBUTTON, 0, 14, 112, 80, 10},
    {"BUTTON", "P&rint notes", kPrintNotes, kChild | BS_AUTOCHECKBOX, 0, 14, 124, 80, 10},
    {"BUTTON", "Pa&ges", rad3, kChild | BS_AUTORADIOBUTTON, 0, 14, 136, 40, 10},
    {"STATIC", "&from:", stc2, kChild, 0, 56, 137, 20, 8},
    {"EDIT", "", edt1, kChild | WS_BORDER, 0, 76, 135, 20, 12},
    {"STATIC", "&to:", stc3, kChild, 0, 100, 137, 12, 8},
    {"EDIT", "", edt2, kChild | WS_BORDER, 0, 114, 135, 20, 12},
    {"STATIC", "Number of &copies:", stc5, kChild, 0, 160, 100, 66, 8},
    {"EDIT", "", edt3, kChild | WS_BORDER, 0, 230, 98, 30, 12},
    {"BUTTON", "C&ollate", chx2, kChild | BS_AUTOCHECKBOX, 0, 226, 120, 48, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 174, 160, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 231, 160, 50, 14},
};
const skarn::res::Dialog kPrint{WS_POPUP | WS_CAPTION | DS_SETFONT,
                                0,
                                0,
                                0,
                                288,
                                180,
                                "Print",
                                nullptr,
                                0,
                                8,
                                "MS Sans Serif",
                                kPrintItems};
// Resource 1538 is the id HookAndTemplateOfTheCaller names through MAKEINTRESOURCE with the module
// handle.
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::dialog, 1538, kPrint)};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

std::string deviceOf(HGLOBAL names, WORD DEVNAMES::*field) {
  // DEVNAMES offsets count bytes from the start of the block. The member pointer picks which
  // NUL-terminated string to read.
  const auto* bytes = static_cast<const char*>(GlobalLock(names));
  std::string s = bytes + reinterpret_cast<const DEVNAMES*>(bytes)->*field;
  GlobalUnlock(names);
  return s;
}

DEVMODE modeOf(HGLOBAL block) {
  DEVMODE m{};
  // Copies a fixed sizeof(DEVMODE) bytes, so the block must hold at least a whole DEVMODE.
  std::memcpy(&m, GlobalLock(block), sizeof m);
  GlobalUnlock(block);
  return m;
}

void choose(HWND dlg, int combo, int index) {
  // Setting the selection by message does not tell the parent, so the change notice a user's
  // choice would send is sent by hand.
  SendDlgItemMessage(dlg, combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dlg, combo)));
}

void click(HWND dlg, int id) {
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

class PrintDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Launcher::setRecording(true);
    Launcher::clearRecorded();
    // The printer query answers "office", so the list holds "Print to PDF" then "office".
    Launcher::setResponse("lpstat", 0, "office\n");
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    pd.lStructSize = sizeof pd;
    // Pages 1 to 9 are the document's range. Any range typed must stay inside it.
    pd.nMinPage = 1;
    pd.nMaxPage = 9;
    pd.nFromPage = 1;
    pd.nToPage = 9;
    pd.nCopies = 1;
  }
  void TearDown() override {
    // Every scripted dialog step must have been used.
    EXPECT_EQ(DialogScript::pending(), 0u);
    if (pd.hDC) DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    Launcher::setRecording(false);
    Launcher::clearRecorded();
  }
  PRINTDLG pd{};
};

// The caller's blocks may be damaged: a name is read only from within them, else the device
// mode's name is used.
TEST(PrinterBlocks, DamagedDeviceNamesFallBackToTheDeviceMode) {
  DEVMODE mode{};
  std::strcpy(reinterpret_cast<char*>(mode.dmDeviceName), "Office Laser");
  HGLOBAL devMode = skarn::PrinterBlocks::makeDevMode(mode);
  // Copies raw bytes into a movable block without checks, so the cases can be malformed names
  // blocks.
  auto namesOf = [](const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  };
  const std::string cases[] = {
      std::string("\x08", 1),                                  // shorter than its header
      std::string("\x08\x00\x08\x00\x08\x00\x00\x00", 8),      // the header alone
      std::string("\x08\x00\xF0\x00\x08\x00\x00\x00x\0", 10),  // a name past the end
  };
  for (const std::string& bytes : cases) {
    HGLOBAL devNames = namesOf(bytes);
    // The case's length labels a failure.
    EXPECT_EQ(skarn::PrinterBlocks::deviceName(devNames, devMode), "Office Laser") << bytes.size();
    GlobalFree(devNames);
  }
  HGLOBAL good = namesOf(std::string("\x08\x00\x08\x00\x08\x00\x00\x00Ink Jet\0", 16));
  EXPECT_EQ(skarn::PrinterBlocks::deviceName(good, devMode), "Ink Jet");
  GlobalFree(good);
  GlobalFree(devMode);
}

TEST_F(PrintDialogs, ChosenPrinterRangeAndCopiesComeBackWithADeviceContext) {
  std::vector<std::string> printers;
  bool copiesForPdf = true, copiesForOffice = false;
  // With PD_USEDEVMODECOPIES the copies go into the device mode (3) while nCopies stays 1.
  pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIES;
  DialogScript::expect({"Print",
                        [&](HWND dlg) {
                          for (int i = 0; i < SendDlgItemMessage(dlg, cmb4, CB_GETCOUNT, 0, 0); ++i) {
                            char name[64] = {};
                            SendDlgItemMessage(dlg, cmb4, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
                            printers.push_back(name);
                          }
                          // The PDF printer is selected first and has its copies field disabled.
                          // Choosing index 1 ("office") enables it.
                          copiesForPdf = IsWindowEnabled(GetDlgItem(dlg, edt3));
                          choose(dlg, cmb4, 1);
                          copiesForOffice = IsWindowEnabled(GetDlgItem(dlg, edt3));
                          SetDlgItemText(dlg, edt3, "3");
                          // Selecting the pages radio and typing 2 and 4 must give PD_PAGENUMS
                          // with that range.
                          CheckRadioButton(dlg, rad1, rad3, rad3);
                          SetDlgItemText(dlg, edt1, "2");
                          SetDlgItemText(dlg, edt2, "4");
                        },
                        IDOK});
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(printers, (std::vector<std::string>{"Print to PDF", "office"}));
  EXPECT_FALSE(copiesForPdf) << "a PDF file makes no copies itself";
  EXPECT_TRUE(copiesForOffice);
  EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION), PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 4);
  EXPECT_EQ(pd.nCopies, 1);
  DEVMODE mode = modeOf(pd.hDevMode);
  EXPECT_STREQ(reinterpret_cast<const char*>(mode.dmDeviceName), "office");
  EXPECT_EQ(mode.dmCopies, 3);
  EXPECT_EQ(deviceOf(pd.hDevNames, &DEVNAMES::wDeviceOffset), "office");
  // The output string names the spooling system used for "office".
  EXPECT_EQ(deviceOf(pd.hDevNames, &DEVNAMES::wOutputOffset), "CUPS:");

  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 300);
  DOCINFO di{sizeof(DOCINFO), "Week", nullptr, nullptr, 0};
  // Clearing the record drops the launch the printer query made, so only the print job's launch is
  // counted.
  Launcher::clearRecorded();
  ASSERT_GT(StartDoc(pd.hDC, &di), 0);
  StartPage(pd.hDC);
  EndPage(pd.hDC);
  ASSERT_GT(EndDoc(pd.hDC), 0);
  auto launches = Launcher::recorded();
  ASSERT_EQ(launches.size(), 1u);
  // The job is sent to the chosen printer with the copies taken from the device mode.
  EXPECT_EQ(std::vector<std::string>(launches[0].arguments.begin(), launches[0].arguments.begin() + 4),
            (std::vector<std::string>{"-d", "office", "-n", "3"}));
}

TEST_F(PrintDialogs, PageRangeOutsideTheDocumentIsRefused) {
  pd.Flags = PD_RETURNDC;
  DialogScript::expect({"Print",
                        [](HWND dlg) {
                          CheckRadioButton(dlg, rad1, rad3, rad3);
                          SetDlgItemText(dlg, edt1, "3");
                          SetDlgItemText(dlg, edt2, "12");
                        },
                        IDOK});
  // 12 is beyond nMaxPage 9, so a box is shown and the dialog comes back, where the next step
  // cancels.
  DialogScript::expect({"not within the page range", nullptr, IDOK});
  DialogScript::expect({"Print", nullptr, IDCANCEL});
  EXPECT_FALSE(PrintDlg(&pd));
  // Cancelling is not a failure, so the extended error stays 0.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDC, nullptr);
  auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The numbers in the text come from nMinPage and nMaxPage.
  EXPECT_EQ(boxes[0].second, "This value is not within the page range.\nEnter a number between 1 and 9.");
}

// The hook of a customised print dialog: hides the page range, keeps a flag of its own and
// keeps the copies label in step with the copies edit.
int* g_printNotes;
UINT_PTR CALLBACK printHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // lCustData carries the caller's int, so the OK click can hand back the notes choice.
      g_printNotes = reinterpret_cast<int*>(reinterpret_cast<PRINTDLG*>(lParam)->lCustData);
      // Hides the page range controls.
      for (int id : {rad3, stc2, edt1, stc3, edt2}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
      CheckDlgButton(dlg, kPrintNotes, BST_CHECKED);
      *g_printNotes = 1;
      PostMessage(dlg, kSyncCopies, 0, 1);
      SetDlgItemText(dlg, edt3, "1");
      return TRUE;
    case WM_COMMAND:
      // A notice code of 0 is what a button click sends. Only then is the check box state stored.
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0)
        *g_printNotes = IsDlgButtonChecked(dlg, kPrintNotes) == BST_CHECKED;
      // The copies edit is enabled or disabled when the printer changes. The post makes the label
      // check run after that.
      if (LOWORD(wParam) == cmb4 && HIWORD(wParam) == CBN_SELCHANGE) PostMessage(dlg, kSyncCopies, 0, 0);
      return FALSE;
    case kSyncCopies:
      // The label follows the enabled state of the copies edit.
      EnableWindow(GetDlgItem(dlg, stc5), IsWindowEnabled(GetDlgItem(dlg, edt3)));
      return TRUE;
    default:
      return FALSE;
  }
}

TEST_F(PrintDialogs, HookAndTemplateOfTheCaller) {
  int printNotes = 0;
  bool labelAtStart = true, labelAfterChange = false, pagesHidden = false;
  // The smaller structure size must also be accepted.
  pd.lStructSize = PRINTDLG_SIZE_32;
  pd.Flags = PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE | PD_USEDEVMODECOPIES | PD_RETURNDC;
  pd.hInstance = GetModuleHandle(nullptr);
  pd.lpPrintTemplateName = MAKEINTRESOURCE(1538);
  pd.lpfnPrintHook = printHook;
  pd.lCustData = reinterpret_cast<LPARAM>(&printNotes);
  DialogScript::expect({"Print",
                        [&](HWND dlg) {
                          labelAtStart = IsWindowEnabled(GetDlgItem(dlg, stc5));
                          pagesHidden = !IsWindowVisible(GetDlgItem(dlg, edt1));
                          choose(dlg, cmb4, 1);
                        },
                        0});
  DialogScript::expect({"Print",
                        [&](HWND dlg) {
                          labelAfterChange = IsWindowEnabled(GetDlgItem(dlg, stc5));
                          CheckDlgButton(dlg, kPrintNotes, BST_UNCHECKED);
                        },
                        IDOK});
  ASSERT_TRUE(PrintDlg(&pd));
  // The dialog opens on the PDF printer, whose copies edit is disabled, so the label starts
  // disabled too.
  EXPECT_FALSE(labelAtStart);
  EXPECT_TRUE(labelAfterChange);
  EXPECT_TRUE(pagesHidden);
  // The hook set 1 at start. Unchecking before OK stores 0.
  EXPECT_EQ(printNotes, 0);
  EXPECT_NE(pd.hDC, nullptr);
}

TEST_F(PrintDialogs, ReturnDefaultGivesTheBlocksWithoutADialog) {
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  // No script step is used: PD_RETURNDEFAULT only fills in the default printer's blocks.
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(deviceOf(pd.hDevNames, &DEVNAMES::wDeviceOffset), "Print to PDF");
  EXPECT_EQ(modeOf(pd.hDevMode).dmSize, sizeof(DEVMODE));
  EXPECT_NE(pd.hDC, nullptr);

  PRINTDLG again = pd;
  again.hDC = nullptr;
  // The copy still holds the blocks from the first call, which PD_RETURNDEFAULT refuses.
  EXPECT_FALSE(PrintDlg(&again)) << "the blocks must not be given";
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  // A size that fits neither structure form is refused before anything else.
  again.lStructSize = 20;
  EXPECT_FALSE(PrintDlg(&again));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(PrintDialogs, PageSetupKeepsMarginsInTheUnitsAsked) {
  struct Case {
    DWORD units;
    LONG margin;
    const char* shown;
    const char* typed;
    LONG typedValue;
    POINT a4Landscape;
  } cases[] = {
      {PSD_INTHOUSANDTHSOFINCHES, 250, "0.25", "0.5", 500, {11693, 8268}},
      {PSD_INHUNDREDTHSOFMILLIMETERS, 500, "5.0", "12.5", 1250, {29700, 21000}},
  };
  for (const Case& c : cases) {
    PAGESETUPDLG psd{};
    psd.lStructSize = PAGESETUPDLG_SIZE_32;
    psd.Flags = PSD_MARGINS | c.units;
    psd.rtMargin = {c.margin, c.margin, c.margin, c.margin};
    std::string shown;
    DialogScript::expect({"Page Setup",
                          [&](HWND dlg) {
                            char text[16] = {};
                            GetDlgItemText(dlg, edt4, text, sizeof text);
                            shown = text;
                            // Index 2 in the paper combo is A4.
                            choose(dlg, cmb2, 2);  // A4
                            CheckRadioButton(dlg, rad1, rad2, rad2);
                            // Checking the radio does not notify, so the click is sent explicitly
                            // as well.
                            click(dlg, rad2);
                            SetDlgItemText(dlg, edt4, c.typed);
                          },
                          IDOK});
    ASSERT_TRUE(PageSetupDlg(&psd));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(psd.rtMargin.left, c.typedValue);
    // Only the typed left margin changes. The others keep the caller's value.
    EXPECT_EQ(psd.rtMargin.right, c.margin);
    EXPECT_EQ(psd.ptPaperSize.x, c.a4Landscape.x);
    EXPECT_EQ(psd.ptPaperSize.y, c.a4Landscape.y);
    DEVMODE mode = modeOf(psd.hDevMode);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(deviceOf(psd.hDevNames, &DEVNAMES::wDeviceOffset), "Print to PDF");
    // The fixture frees only pd's blocks, so each case frees its own.
    GlobalFree(psd.hDevMode);
    GlobalFree(psd.hDevNames);
  }
}

TEST_F(PrintDialogs, PageSetupRefusesMarginsThatLeaveNoPage) {
  PAGESETUPDLG psd{};
  psd.lStructSize = sizeof psd;
  // PSD_MARGINS is not set, so the margins the dialog starts with are its own.
  psd.Flags = PSD_INTHOUSANDTHSOFINCHES;
  // A 9-inch left margin leaves no page, while "abc" is no number. Each gets a box and reopens the
  // dialog before the final cancel.
  DialogScript::expect({"Page Setup", [](HWND dlg) { SetDlgItemText(dlg, edt4, "9"); }, IDOK});
  DialogScript::expect({"margins are not valid", nullptr, IDOK});
  DialogScript::expect({"Page Setup", [](HWND dlg) { SetDlgItemText(dlg, edt4, "abc"); }, IDOK});
  DialogScript::expect({"The left margin, \"abc\", is not a number", nullptr, IDOK});
  DialogScript::expect({"Page Setup", nullptr, IDCANCEL});
  EXPECT_FALSE(PageSetupDlg(&psd));
  // A cancel gives back no device mode.
  EXPECT_EQ(psd.hDevMode, nullptr);
  EXPECT_EQ(DialogScript::takeMessageBoxes().size(), 2u);
}

// The C library's numbers of a locale whose decimals follow a comma (fr_FR, made for the test), as
// setlocale(LC_ALL, "") gives them to the program, for as long as the object lives; inactive where
// the machine cannot make the locale.
class CommaNumbers {
 public:
  CommaNumbers()
      : m_saved(std::setlocale(LC_NUMERIC, nullptr)),
        m_locales(skarn::testing::TestHome::current()->path() / "locales") {
    // Active only if the locale could be installed and selected. Otherwise the C numbers stay in
    // place.
    m_active = m_locales.install("fr_FR", true) && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  }
  // Restores the numeric locale saved at construction, whether or not the switch succeeded.
  ~CommaNumbers() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
  bool active() const { return m_active; }

 private:
  std::string m_saved;
  skarn::testing::PrivateLocales m_locales;
  bool m_active = false;
};

// A margin is read with "." or "," before its decimals, whichever the program's numbers show (the
// C locale's, or a locale's that writes a comma), with blanks and the unit's mark around it; text
// that is no such number is refused with a message that names the margin and the text, and that
// field is chosen for another try; a number no margin can be is refused as before. Each row types
// the left margin (thousandths of an inch) and the bottom one stays.
TEST_F(PrintDialogs, PageSetupReadsMarginsWithAPointOrACommaAndNamesAMarginNotUnderstood) {
  enum Outcome { kKept, kNotANumber, kNotAMargin };
  const struct {
    const char* typed;
    Outcome outcome;
    LONG stored;
  } cases[] = {
      {"0.5", kKept, 500},        {"0,5", kKept, 500},       {" 0,75 \"", kKept, 750},
      {"1", kKept, 1000},         {",5", kKept, 500},        {".125", kKept, 125},
      {"0.5 in", kNotANumber, 0}, {"0,5,1", kNotANumber, 0}, {"1.2,5", kNotANumber, 0},
      {"abc", kNotANumber, 0},    {"", kNotANumber, 0},      {"½", kNotANumber, 0},
      {"-1", kNotAMargin, 0},     {"1001", kNotAMargin, 0},  {"9", kNotAMargin, 0},
  };
  for (const bool comma : {false, true}) {
    std::optional<CommaNumbers> numbers;
    if (comma) {
      numbers.emplace();
      // The C locale column has already run when this skip happens.
      if (!numbers->active()) GTEST_SKIP() << "no locale compiler here: the comma column did not run";
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(comma ? "comma locale, " : "C locale, ") + "typed \"" + c.typed + "\"");
      PAGESETUPDLG psd{};
      psd.lStructSize = sizeof psd;
      psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
      // Every row starts from 0.25 inch on all sides.
      psd.rtMargin = {250, 250, 250, 250};
      std::string shown, focused;
      DialogScript::expect({"Page Setup",
                            [&](HWND dlg) {
                              char text[16] = {};
                              // edt7 is not typed into, so it shows the starting 0.25 written with
                              // the active locale's separator.
                              GetDlgItemText(dlg, edt7, text, sizeof text);
                              shown = text;
                              SetDlgItemText(dlg, edt4, c.typed);
                            },
                            IDOK});
      // A refused row shows a box, then the dialog again. There the test records whether the left
      // field has focus with all its text selected, then cancels.
      if (c.outcome != kKept) {
        DialogScript::expect({"", nullptr, IDOK});  // the message
        DialogScript::expect({"Page Setup",
                              [&](HWND dlg) {
                                DWORD start = 0, end = 0;
                                SendDlgItemMessage(dlg, edt4, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                                   reinterpret_cast<LPARAM>(&end));
                                if (GetFocus() == GetDlgItem(dlg, edt4) && start == 0 &&
                                    end == std::strlen(c.typed))
                                  focused = "left, all chosen";
                              },
                              IDCANCEL});
      }
      // PageSetupDlg returns TRUE only for rows whose margin is kept.
      EXPECT_EQ(PageSetupDlg(&psd), c.outcome == kKept);
      EXPECT_EQ(shown, comma ? "0,25" : "0.25");
      const auto boxes = DialogScript::takeMessageBoxes();
      if (c.outcome == kKept) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(psd.rtMargin.left, c.stored);
        EXPECT_EQ(psd.rtMargin.bottom, 250);
      } else {
        ASSERT_EQ(boxes.size(), 1u);
        // Text that is no number gets a message naming the left margin and quoting it. Numbers
        // that cannot be margins get the general message.
        EXPECT_EQ(
            boxes[0].second,
            c.outcome == kNotANumber
                ? std::string("The left margin, \"") + c.typed +
                      "\", is not a number of inches.\nEnter a number such as 0.25 or 0,25."
                : std::string("The margins are not valid.\nEnter margins that leave room on the paper."));
        if (c.outcome == kNotANumber) EXPECT_EQ(focused, "left, all chosen");
      }
      // Each row must use up all its steps. Clearing keeps a failed row from spilling into the
      // next.
      EXPECT_EQ(DialogScript::pending(), 0u);
      DialogScript::clear();
      GlobalFree(psd.hDevMode);
      GlobalFree(psd.hDevNames);
    }
  }
}

}  // namespace
