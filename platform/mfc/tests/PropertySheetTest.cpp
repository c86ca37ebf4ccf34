/*
 * Drives modal property sheets on the headless display and checks which page hooks run, what data
 * exchange keeps, and how the sheet lays out its tab strip and buttons. Each test queues steps
 * with DialogScript::expect. A step gives the title of the dialog to wait for, an action to run
 * while that dialog is up, and a result to close it with. A result of 0 leaves the dialog open for
 * the action itself or a later step. Pages log their apply, reset and activation hooks in
 * g_events, and TearDown fails if any scripted step was never used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

constexpr UINT IDD_GENERAL = 800, IDD_ALARMS = 801;
constexpr int IDC_DAYS = 20, IDC_SOUND = 21;

const skarn::res::DialogItem kGeneralItems[] = {
    {"EDIT", "", IDC_DAYS, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 40, 12},
};
const skarn::res::DialogItem kAlarmItems[] = {
    {"BUTTON", "Sound", IDC_SOUND, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 60, 10},
};
const skarn::res::Dialog kGeneral{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  150,
                                  60,
                                  "General",
                                  nullptr,
                                  0,
                                  8,
                                  "MS Shell Dlg",
                                  kGeneralItems};
const skarn::res::Dialog kAlarms{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                 0,
                                 0,
                                 0,
                                 150,
                                 80,
                                 "Alarms",
                                 nullptr,
                                 0,
                                 8,
                                 "MS Shell Dlg",
                                 kAlarmItems};
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_GENERAL, kGeneral),
    skarn::res::resource(skarn::res::type::dialog, IDD_ALARMS, kAlarms),
};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

std::vector<std::string> g_events;

// Exchanges m_days with the IDC_DAYS box and rejects values outside 1 to 31: "40" raises a message
// box and keeps this page showing, while "30" passes and is stored.
class CGeneralPage : public CPropertyPage {
 public:
  CGeneralPage() : CPropertyPage(IDD_GENERAL) {}
  int m_days = 3;
  BOOL OnApply() override {
    g_events.push_back("general apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { g_events.push_back("general reset"); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_DAYS, m_days);
    DDV_MinMaxInt(pDX, m_days, 1, 31);
  }
};

class CAlarmsPage : public CPropertyPage {
 public:
  CAlarmsPage() : CPropertyPage(IDD_ALARMS) {}
  int m_sound = 0;
  // The General page is the first page shown, so this log entry is what tells whether the second
  // page was ever activated.
  BOOL OnSetActive() override {
    g_events.push_back("alarms shown");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnApply() override {
    g_events.push_back("alarms apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { g_events.push_back("alarms reset"); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_SOUND, m_sound); }
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    skarn::DialogScript::clear();
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&m_alarms);
  }
  void TearDown() override { EXPECT_EQ(skarn::DialogScript::pending(), 0u); }
  CWinApp m_app{"Skarn Desktop"};
  CGeneralPage m_general;
  CAlarmsPage m_alarms;
  CPropertySheet m_sheet{"Preferences"};
};

TEST_F(PropertySheetTest, OkAppliesOnlyThePagesThatWereShown) {
  skarn::DialogScript::expect({"Preferences", [](HWND sheet) {
                                 // The sheet's children include the tab control and the buttons,
                                 // so the page is found as the first child that owns an IDC_DAYS
                                 // control.
                                 HWND page = ::GetWindow(sheet, GW_CHILD);
                                 while (page && !::GetDlgItem(page, IDC_DAYS))
                                   page = ::GetWindow(page, GW_HWNDNEXT);
                                 ::SetDlgItemText(page, IDC_DAYS, "14");
                               }});
  EXPECT_EQ(m_sheet.DoModal(), IDOK);
  EXPECT_EQ(m_general.m_days, 14);
  // The Alarms page was never activated, so OK applies only the General page.
  EXPECT_EQ(g_events, std::vector<std::string>{"general apply"});
}

TEST_F(PropertySheetTest, AnInvalidPageIsNotLeftAndCancelResetsTheShownPages) {
  bool switched = true, switchedAfterFix = false;
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "40");
                                 // With 40 in the box, leaving the page fails validation: the
                                 // switch is refused, and the next step answers the message box
                                 // that validation raised.
                                 switched = m_sheet.SetActivePage(1);
                               },
                               0});
  skarn::DialogScript::expect({"Please enter an integer between 1 and 31.", nullptr, IDOK});
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "30");
                                 // 30 is valid, so this switch succeeds and logs "alarms shown".
                                 switchedAfterFix = m_sheet.SetActivePage(1);
                                 ::CheckDlgButton(m_alarms.m_hWnd, IDC_SOUND, BST_CHECKED);
                               },
                               IDCANCEL});
  EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(switched);
  EXPECT_TRUE(switchedAfterFix);
  // Cancel runs no data exchange, so the ticked box never reaches m_sound; both shown pages get
  // OnReset, in page order.
  EXPECT_EQ(m_alarms.m_sound, 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"alarms shown", "general reset", "alarms reset"}));
}

// Clicks tab `index` of the sheet's tab control, `dx` pixels right of its centre (two clicks on
// one spot would make a double click).
void clickTab(CPropertySheet& sheet, int index, int dx = 0) {
  CTabCtrl* tabs = sheet.GetTabControl();
  CRect r;
  tabs->GetItemRect(index, &r);
  CPoint point = r.CenterPoint();
  point.x += dx;
  // Headless::click takes screen coordinates, while GetItemRect gives them in the tab control's
  // client space.
  tabs->ClientToScreen(&point);
  skarn::Headless::click(point.x, point.y);
}

TEST_F(PropertySheetTest, TheTabStripSwitchesPagesOnlyWhenTheShownPageAgrees) {
  std::vector<CString> labels;
  int tabAfterRefusal = -1, tabAfterFix = -1, activeAfterFix = -1;
  bool pageBelowTabs = false;
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 CTabCtrl* tabs = m_sheet.GetTabControl();
                                 ASSERT_NE(tabs, nullptr);
                                 for (int i = 0; i < tabs->GetItemCount(); ++i) {
                                   char text[40]{};
                                   // Asks only for the text, into a 40-byte buffer; the labels the
                                   // test expects are the captions of the pages' dialog resources.
                                   TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
                                   tabs->GetItem(i, &item);
                                   labels.emplace_back(text);
                                 }
                                 CRect tabRect, pageRect, itemRect;
                                 tabs->GetWindowRect(&tabRect);
                                 m_general.GetWindowRect(&pageRect);
                                 tabs->GetItemRect(0, &itemRect);
                                 tabs->ClientToScreen(&itemRect);
                                 // The page must start below the first tab and stay within the tab
                                 // control's bottom and left edges, that is, inside the tab
                                 // control's body.
                                 pageBelowTabs = pageRect.top >= itemRect.bottom &&
                                                 pageRect.bottom <= tabRect.bottom &&
                                                 pageRect.left >= tabRect.left;
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "40");
                                 // With "40" in the days box this click is refused; after the
                                 // message box the strip must still show tab 0.
                                 clickTab(m_sheet, 1);
                               },
                               0});
  skarn::DialogScript::expect({"Please enter an integer between 1 and 31.", nullptr, IDOK});
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 tabAfterRefusal = m_sheet.GetTabControl()->GetCurSel();
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "30");
                                 clickTab(m_sheet, 1, 10);
                               },
                               0});
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 tabAfterFix = m_sheet.GetTabControl()->GetCurSel();
                                 activeAfterFix = m_sheet.GetActiveIndex();
                               },
                               IDOK});
  EXPECT_EQ(m_sheet.DoModal(), IDOK);
  EXPECT_EQ(labels, (std::vector<CString>{"General", "Alarms"}));
  EXPECT_TRUE(pageBelowTabs);
  EXPECT_EQ(tabAfterRefusal, 0);
  EXPECT_EQ(tabAfterFix, 1);
  EXPECT_EQ(activeAfterFix, 1);
  EXPECT_EQ(m_general.m_days, 30);
  // Both pages were shown, so OK applies both, in page order, and the corrected 30 is stored.
  EXPECT_EQ(g_events, (std::vector<std::string>{"alarms shown", "general apply", "alarms apply"}));
}

// The buttons below the tab strip, left to right, by id.
std::vector<int> buttonRow(HWND sheet) {
  std::vector<std::pair<LONG, int>> found;
  // GetDlgItem returns null for buttons the sheet did not create, so they are skipped; sorting the
  // (left edge, id) pairs then orders the rest left to right.
  for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP})
    if (HWND b = ::GetDlgItem(sheet, id)) {
      CRect r;
      ::GetWindowRect(b, &r);
      found.emplace_back(r.left, id);
    }
  std::sort(found.begin(), found.end());
  std::vector<int> ids;
  for (auto& f : found) ids.push_back(f.second);
  return ids;
}

TEST_F(PropertySheetTest, ApplyAndHelpAreThereAsTheFlagsSay) {
  constexpr int APPLY = static_cast<int>(ID_APPLY_NOW);
  struct Case {
    DWORD sheetFlags;
    DWORD pageFlags;
    std::vector<int> row;
  };
  // Apply follows OK and Cancel by default, and PSH_NOAPPLYNOW drops it. PSH_HASHELP adds Help at
  // the right end. A single page with PSP_HASHELP brings Help even when the sheet's flags leave it
  // out.
  for (const Case& c : {Case{0, 0, {IDOK, IDCANCEL, APPLY}}, Case{PSH_NOAPPLYNOW, 0, {IDOK, IDCANCEL}},
                        Case{PSH_HASHELP, 0, {IDOK, IDCANCEL, APPLY, IDHELP}},
                        Case{PSH_NOAPPLYNOW, PSP_HASHELP, {IDOK, IDCANCEL, IDHELP}}}) {
    // Prints both flag words in hex so that a failure names its case.
    SCOPED_TRACE(testing::Message() << std::hex << c.sheetFlags << " " << c.pageFlags);
    CPropertySheet sheet("Version Information");
    CGeneralPage general;
    CAlarmsPage alarms;
    // Both assignments replace the whole flag word rather than adding bits, so each case starts
    // from exactly the flags it names.
    alarms.m_psp.dwFlags = c.pageFlags;
    sheet.AddPage(&general);
    sheet.AddPage(&alarms);
    sheet.m_psh.dwFlags = c.sheetFlags;
    std::vector<int> row;
    int rightGap = -1;
    skarn::DialogScript::expect({"Version Information",
                                 [&](HWND h) {
                                   row = buttonRow(h);
                                   CRect tabs, last;
                                   sheet.GetTabControl()->GetWindowRect(&tabs);
                                   ::GetWindowRect(::GetDlgItem(h, row.back()), &last);
                                   // Distance from the tab control's right edge to the rightmost
                                   // button's right edge; 0 means the row ends flush with the tab
                                   // control.
                                   rightGap = tabs.right - last.right;
                                 },
                                 IDCANCEL});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(row, c.row);
    EXPECT_NEAR(rightGap, 0, 1);  // flush right, give or take the rounding of dialog units
  }
}

TEST_F(PropertySheetTest, CancelToCloseMakesCancelReadClose) {
  // Asked while a page shows (as a page that cannot undo its work does), and before the sheet opens.
  class CListingPage : public CAlarmsPage {
   public:
    BOOL OnSetActive() override {
      // Called from OnSetActive, while the sheet is already up.
      m_pSheet->CancelToClose();
      return CAlarmsPage::OnSetActive();
    }
  };
  for (bool beforeOpening : {false, true}) {
    SCOPED_TRACE(beforeOpening ? "before opening" : "from the page");
    CPropertySheet sheet("Versions");
    CListingPage listing;
    CGeneralPage general;
    // Before opening, the plain General page is added instead, so only the sheet's own
    // CancelToClose call can relabel the button.
    sheet.AddPage(beforeOpening ? static_cast<CPropertyPage*>(&general) : &listing);
    if (beforeOpening) sheet.CancelToClose();
    std::string cancelText;
    skarn::DialogScript::expect({"Versions",
                                 [&](HWND h) {
                                   char text[32]{};
                                   ::GetDlgItemText(h, IDCANCEL, text, sizeof text);
                                   cancelText = text;
                                   ::SendMessage(::GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
                                 },
                                 0});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Either way Cancel reads "Close", and clicking it still ends the sheet with IDCANCEL.
    EXPECT_EQ(cancelText, "Close");
  }
}

// A sheet with a column of its own at the right, as the record sheets build it: WM_CREATE makes
// the window wider and adds a button; OnInitDialog moves OK, Cancel and Help into the column and
// hides Apply.
class CColumnSheet : public CPropertySheet {
 public:
  explicit CColumnSheet(CPropertyPage* page) : CPropertySheet("Edit Event") {
    // Help is asked for before the window exists, so OnInitDialog has an IDHELP button to move.
    m_psh.dwFlags |= PSH_HASHELP;
    AddPage(page);
  }
  CPropertyPage* m_page = nullptr;
  // Starts true, so the test's false result also shows that OnCreate ran.
  bool m_pageExistedAtCreate = true;
  int m_widthAtCreate = 0;
  CButton m_new;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
    // The test requires that neither page 0's window nor the tab control exists yet at WM_CREATE.
    m_pageExistedAtCreate = GetPage(0)->m_hWnd != nullptr || GetTabControl() != nullptr;
    CRect r;
    GetWindowRect(&r);
    // Grows the width by 115 and cuts 25 from the height. A sheet 400 wide becomes 515, and the
    // New button, id 3, spans x 410 to 510 and y 90 to 114 in the right-hand column.
    SetWindowPos(nullptr, 0, 0, r.Width() + 115, r.Height() - 25, SWP_NOMOVE | SWP_NOZORDER);
    m_widthAtCreate = r.Width() + 115;
    m_new.Create("&New", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                 CRect(m_widthAtCreate - 105, 90, m_widthAtCreate - 5, 114), this, 3);
    return 0;
  }
  BOOL OnInitDialog() override {
    // The base sets up the pages and buttons first; the moves below then give the final layout.
    CPropertySheet::OnInitDialog();
    CRect r;
    GetClientRect(&r);
    // OK, Cancel and Help share a column 100 pixels left of the client's right edge, each 90 wide,
    // at y 26, 56 and 120.
    int x = r.right - 100;
    GetDlgItem(IDOK)->MoveWindow(x, 26, 90, 24);
    GetDlgItem(IDCANCEL)->MoveWindow(x, 56, 90, 24);
    GetDlgItem(IDHELP)->MoveWindow(x, 120, 90, 24);
    GetDlgItem(ID_APPLY_NOW)->ShowWindow(SW_HIDE);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColumnSheet, CPropertySheet)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CHelpedPage : public CGeneralPage {
 public:
  int m_helpAsked = 0;

 protected:
  // Counts Help requests; the test expects one click on the moved Help button to arrive here.
  afx_msg void OnHelp() { ++m_helpAsked; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpedPage, CGeneralPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST_F(PropertySheetTest, ADerivedSheetShapesItselfInOnCreateBeforeAnyPageExistsAndMovesHelp) {
  CHelpedPage page;
  CColumnSheet sheet(&page);
  int widthShown = 0;
  bool applyVisible = true, newInColumn = false;
  skarn::DialogScript::expect({"Edit Event",
                               [&](HWND h) {
                                 CRect r, help, client;
                                 ::GetWindowRect(h, &r);
                                 widthShown = r.Width();
                                 applyVisible = ::IsWindowVisible(::GetDlgItem(h, ID_APPLY_NOW));
                                 newInColumn = ::GetDlgItem(h, 3) != nullptr;
                                 // Help answers where it was moved to.
                                 ::GetClientRect(h, &client);
                                 // client.right - 55 lies inside Help's new span from right - 100
                                 // to right - 10, and 132 inside its span from 120 to 144.
                                 CPoint p(client.right - 55, 132);
                                 ::ClientToScreen(h, &p);
                                 skarn::Headless::click(p.x, p.y);
                               },
                               0});
  skarn::DialogScript::expect({"Edit Event", nullptr, IDOK});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_FALSE(sheet.m_pageExistedAtCreate);
  // The width set in OnCreate must still be the width when the sheet is shown.
  EXPECT_EQ(widthShown, sheet.m_widthAtCreate);
  EXPECT_FALSE(applyVisible);
  EXPECT_TRUE(newInColumn);
  EXPECT_EQ(page.m_helpAsked, 1);
}

}  // namespace
