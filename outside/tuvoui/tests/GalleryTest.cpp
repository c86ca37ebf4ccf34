// One window holding most of the library's controls, rendered to a PNG kept as test output
// (build/test-output/tuvoui/tuvoui-controls.png) for a look at them together.
#include <filesystem>
#include <string>

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CEditDate.h"
#include "outside/tuvoui/COwnerDrawButton.h"
#include "outside/tuvoui/CRect3D.h"
#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoui/CTuvoUICard.h"
#include "outside/tuvoui/CTuvoUICardView.h"
#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "outside/tuvoui/CTuvoUIListViewCtrl.h"
#include "outside/tuvoui/CTuvoUITabCtrl.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "testing/TestOutput.h"

using namespace tuvoui_test;

namespace {

// One list record; the list holds each Task's address as its item data, which DrawColumn and
// IsRecordPrivate cast back.
struct Task {
  const char* text;
  int priority;
  bool isPrivate;
};

class CTaskGallery : public CTuvoUIListViewCtrl {
 public:
  // A null data value counts as not private.
  BOOL IsRecordPrivate(DWORD_PTR data) override {
    return data && reinterpret_cast<const Task*>(data)->isPrivate;
  }
  // Draws column id 0 as the description and column id 1 as the priority number, inset 4 pixels on
  // each side; cells of any other column are left blank.
  void DrawColumn(CDC* dc, int column, DWORD_PTR data, CRect& cell, UINT, int, BOOL) override {
    const auto* task = reinterpret_cast<const Task*>(data);
    CString text;
    if (SubItemFromIndex(column) == 0) text = task->text;
    if (SubItemFromIndex(column) == 1) text.Format("%d", task->priority);
    CRect r = cell;
    r.DeflateRect(4, 0);
    dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
};

class CPeopleGallery : public CTuvoUICardView {
 public:
  // Cards are named by index modulo 3, so a fourth card would reuse the first name; only card 0
  // has a note, and card 2 is both private and masked.
  void GetCardDescription(int card, CCardDesc& desc) override {
    static const char* names[] = {"Ann Example", "Bob Sample", "Cleo Private"};
    desc.m_strTitle = names[card % 3];
    desc.m_strBody = "Acme Ltd\n<L>\nWork\t555 0100\nMobile\t555 0199\n";
    desc.m_strCategories = "Business";
    desc.m_bHasNote = card == 0;
    desc.m_bPrivate = card == 2;
    desc.m_bMasked = card == 2;
  }
};

// A window that paints a raised frame around the window's controls.
class CGalleryWnd : public CHostWnd {
 protected:
  // Fills the client area with the theme's face colour, then draws a 2-pixel raised frame inset 4
  // pixels that stops 40 pixels above the bottom.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Face));
    CRect3D(CRect(4, 4, client.right - 4, client.bottom - 40), 2, CRect3D::kRaised).Draw(&dc);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGalleryWnd, CHostWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Gallery, MostControlsInOneWindowRenderToAPicture) {
  // A fixed virtual clock makes date-dependent controls draw the same picture on every run; the
  // real clock is restored at the end.
  skarn::Clock::setVirtual(CTimeTz(2026, 3, 10, 12, 0, 0).GetTime() * 1000);
  CWinApp app("Skarn Desktop");
  // The table supplies the category manager that the combo and the check list read from, after
  // Business and Personal are added.
  CTodoTable table;
  table.GetCategoryManager()->Add("Business");
  table.GetCategoryManager()->Add("Personal");

  CGalleryWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 820, 600),
                            nullptr, 0));

  CTaskGallery list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER, CRect(12, 12, 332, 132), &host, 6152));
  CTuvoLVColumn column(0, 220, FALSE, FALSE, FALSE, -1, "Description", "Description");
  list.InitializeColumn(column);
  column = CTuvoLVColumn(1, 60, FALSE, TRUE, FALSE, -1, "Priority", "Priority");
  list.InitializeColumn(column);
  list.ShowColumn(0);
  list.ShowColumn(1);
  list.SetControlColors();
  static const Task tasks[] = {
      {"Call the bank", 1, false}, {"Birthday present", 2, true}, {"Pay the rent", 3, false}};
  // Each record's data is the address of a static Task, which outlives the list.
  for (int i = 0; i < 3; ++i) list.InsertRecord(i, reinterpret_cast<DWORD_PTR>(&tasks[i]), FALSE, 0);
  // Masking is on, so the private second task appears masked in the picture.
  list.SetMaskPrivate(TRUE);
  list.SelectItem(2, TRUE);

  CPeopleGallery cards;
  ASSERT_TRUE(cards.Create(WS_VISIBLE | WS_BORDER, CRect(340, 12, 808, 300), &host, 2097));
  cards.SetTabPosition(8);
  cards.SetCardSize(205, 128, FALSE);
  for (int i = 0; i < 3; ++i) cards.InsertCard(i, static_cast<DWORD_PTR>(i + 1), FALSE);
  cards.SelectCard(1, TRUE, FALSE);

  CTuvoUICard card;
  ASSERT_TRUE(card.Create(nullptr, "", WS_VISIBLE | WS_BORDER, CRect(12, 140, 332, 300), &host, 2002));
  card.SetCardHeading("Call the bank");
  card.SetCardTitle("To Do 1 of 3");
  card.SetCardCategory("Business");
  // The due date uses the coloured style with red ink; the priority uses the normal style.
  card.SetCardLabeledField("Due Date:", "3/9/2026", CTuvoUICard::kColoured, RGB(200, 0, 0));
  card.SetCardLabeledField("Priority:", "1", CTuvoUICard::kNormal, 0);
  card.SetCardNote("Ask about the new account.");
  card.m_bPrivateMarker = TRUE;
  card.FormatCard();

  CCategoryCombo combo;
  ASSERT_TRUE(
      combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(12, 310, 172, 420), &host, 1199));
  combo.SetCategoryManager(table.GetCategoryManager(), 3);
  combo.SetCurCatID(-3);
  CCategoryCheckListBox checks;
  ASSERT_TRUE(checks.Create(WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS, CRect(12, 340, 172, 420), &host, 1200));
  checks.SetCategoryManager(table.GetCategoryManager(), 2);
  // Personal is looked up by name, so its check does not depend on the id it was given.
  checks.SetCatCheck(table.GetCategoryManager()->GetIDbyName("Personal"));

  CTuvoUIDatePicker picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(180, 308, 360, 458), &host, 6647, 1, 1, -1, -1));
  picker.SetSelection(2026, 3, 12, FALSE);
  // Three days of the month get event marks.
  for (int day : {3, 17, 24}) picker.AddEvent(2026, 3, day, FALSE);

  CTuvoUICellPicker kinds;
  ASSERT_TRUE(kinds.Create("Cell Picker", WS_VISIBLE, CRect(370, 310, 660, 334), &host, 1000));
  const LPCTSTR kindNames[] = {"None", "Day", "Week", "Month", "Year"};
  kinds.SetCells(5, kindNames, 1);
  kinds.SelectCell(2, TRUE, FALSE);

  CTuvoCycleButton cycle;
  ASSERT_TRUE(cycle.Create("Tue, Mar 10, 2026", WS_VISIBLE, CRect(370, 344, 580, 368), &host, 6662));

  CEditDate date;
  ASSERT_TRUE(date.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(370, 378, 500, 400), &host, 5120));
  date.SetDate(2026, 3, 12);

  COwnerDrawButton pick;
  ASSERT_TRUE(pick.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(506, 376, 534, 402), &host, 5125));
  {
    CClientDC dc(&host);
    pick.m_bitmap.CreateCompatibleBitmap(&dc, 12, 12);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&pick.m_bitmap);
    memory.FillSolidRect(0, 0, 12, 12, RGB(255, 255, 255));
    memory.FillSolidRect(0, 0, 12, 3, RGB(200, 40, 40));
    memory.FrameRect(CRect(0, 0, 12, 12),
                     CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    memory.SelectObject(old);
  }

  CTuvoUITabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE | TCS_BOTTOM, CRect(0, 530, 820, 560), &host, 6014));
  // The & marks each tab's mnemonic letter.
  for (const char* text : {"&Day", "&Week", "&Month", "&Year"}) tabs.AddTab(text, 0u);
  tabs.SetCurSel(1);

  // Only these three plain controls get the theme font here.
  for (CWnd* plain : std::initializer_list<CWnd*>{&combo, &checks, &date})
    plain->SetFont(skarn::tuvoui::controlFont());

  // The picture is written under the test output folder; a file larger than 1000 bytes is taken as
  // proof that something was drawn.
  const std::string png = skarn::testing::TestOutputPath("tuvoui", "tuvoui-controls.png").string();
  ASSERT_TRUE(skarn::Headless::renderToPng(host.m_hWnd, png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  skarn::Clock::useRealTime();
}

}  // namespace
