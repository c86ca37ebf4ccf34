#include <gtest/gtest.h>

#include <string>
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
                                 HWND page = ::GetWindow(sheet, GW_CHILD);
                                 while (page && !::GetDlgItem(page, IDC_DAYS))
                                   page = ::GetWindow(page, GW_HWNDNEXT);
                                 ::SetDlgItemText(page, IDC_DAYS, "14");
                               }});
  EXPECT_EQ(m_sheet.DoModal(), IDOK);
  EXPECT_EQ(m_general.m_days, 14);
  EXPECT_EQ(g_events, std::vector<std::string>{"general apply"});
}

TEST_F(PropertySheetTest, AnInvalidPageIsNotLeftAndCancelResetsTheShownPages) {
  bool switched = true, switchedAfterFix = false;
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "40");
                                 switched = m_sheet.SetActivePage(1);
                               },
                               0});
  skarn::DialogScript::expect({"Please enter an integer between 1 and 31.", nullptr, IDOK});
  skarn::DialogScript::expect({"Preferences",
                               [&](HWND) {
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "30");
                                 switchedAfterFix = m_sheet.SetActivePage(1);
                                 ::CheckDlgButton(m_alarms.m_hWnd, IDC_SOUND, BST_CHECKED);
                               },
                               IDCANCEL});
  EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(switched);
  EXPECT_TRUE(switchedAfterFix);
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
                                   TCITEM item{TCIF_TEXT, 0, 0, text, sizeof text, 0, 0};
                                   tabs->GetItem(i, &item);
                                   labels.emplace_back(text);
                                 }
                                 CRect tabRect, pageRect, itemRect;
                                 tabs->GetWindowRect(&tabRect);
                                 m_general.GetWindowRect(&pageRect);
                                 tabs->GetItemRect(0, &itemRect);
                                 tabs->ClientToScreen(&itemRect);
                                 pageBelowTabs = pageRect.top >= itemRect.bottom &&
                                                 pageRect.bottom <= tabRect.bottom &&
                                                 pageRect.left >= tabRect.left;
                                 ::SetDlgItemText(m_general.m_hWnd, IDC_DAYS, "40");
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
  EXPECT_EQ(g_events, (std::vector<std::string>{"alarms shown", "general apply", "alarms apply"}));
}

}  // namespace
