/*
 * Tests the common-control wrappers against live controls parented to one visible host window. It
 * covers list view columns, items and sorting, the wrapper types given to windows that have no
 * object, image list ownership, the tab, spin, progress and tooltip calls, and a bitmap button
 * that picks its picture by state. Each test creates its controls on the fixture's host and checks
 * them through the wrapper calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/mfc/MFC.h"

namespace {

class CommonCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
  }
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
};

// Larger item data sorts first, so data 10, 11 and 12 end up as 12, 11, 10. The difference fits in
// an int for values this small.
int CALLBACK byDataDescending(LPARAM a, LPARAM b, LPARAM) {
  return static_cast<int>(b - a);
}

TEST_F(CommonCtrlsTest, ListControlKeepsColumnsItemsTextDataAndSelection) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, 10));
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, "Phone", LVCFMT_LEFT, 80), 1);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  EXPECT_EQ(list.GetColumnWidth(0), 120);

  const std::string longName(700, 'x');  // longer than the first buffer GetItemText tries
  for (int i = 0; i < 3; ++i) {
    int item = list.InsertItem(i, i == 1 ? longName.c_str() : "Ann");
    EXPECT_EQ(item, i);
    EXPECT_TRUE(list.SetItemText(item, 1, "555"));
    EXPECT_TRUE(list.SetItemData(item, static_cast<DWORD_PTR>(10 + i)));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_STREQ(list.GetItemText(1, 0), longName.c_str());
  EXPECT_STREQ(list.GetItemText(2, 1), "555");

  // The mask limits the change to the selected bit.
  EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // A start of -1 searches from the first item.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);

  // SortItems hands each item's data to the comparator, which is why the data order decides the
  // result.
  EXPECT_TRUE(list.SortItems(byDataDescending, 0));
  EXPECT_EQ(list.GetItemData(0), 12u);
  EXPECT_EQ(list.GetItemData(2), 10u);

  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemCount(), 2);
}

// A control's window without an object of its own gets a temporary of the control's class, so code
// that takes it as that class (GetHeaderCtrl, a dialog item as a CButton) holds such an object.
TEST_F(CommonCtrlsTest, TemporaryObjectsOfControlsAreOfTheControlsClass) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, 10));
  CWnd* header = list.GetHeaderCtrl();
  // typeid on the dereferenced pointer gives the object's dynamic type, because CWnd is
  // polymorphic.
  EXPECT_EQ(typeid(*header), typeid(CHeaderCtrl));

  struct Case {
    const char* windowClass;
    const std::type_info& wrapper;
  };
  // "edit" in lower case checks that the name comparison ignores case. The registered class with
  // no wrapper falls back to CWnd.
  const Case cases[] = {{"Button", typeid(CButton)},
                        {"edit", typeid(CEdit)},
                        {"ComboBox", typeid(CComboBox)},
                        {WC_TABCONTROL, typeid(CTabCtrl)},
                        {UPDOWN_CLASS, typeid(CSpinButtonCtrl)},
                        {"SkarnNoSuchControl", typeid(CWnd)}};
  // A bare class that only forwards to DefWindowProc, so the test can make a window of a class the
  // wrappers do not know.
  WNDCLASS plain{};
  plain.lpfnWndProc = DefWindowProc;
  plain.lpszClassName = "SkarnNoSuchControl";
  RegisterClass(&plain);
  for (const Case& c : cases) {
    HWND h = CreateWindowEx(0, c.windowClass, "", WS_CHILD, 0, 0, 50, 20, m_host.m_hWnd, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(h, nullptr) << c.windowClass;
    CWnd* w = CWnd::FromHandle(h);
    EXPECT_EQ(typeid(*w), c.wrapper) << c.windowClass;
    EXPECT_EQ(CWnd::FromHandle(h), w) << "one temporary per window";
    ::DestroyWindow(h);
  }
}

TEST_F(CommonCtrlsTest, ImageListOwnsItsListAndFromHandleFindsTheOwner) {
  CImageList images;
  // Images are 16 by 16, with room for 2 at first, growing by 2.
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
  CBitmap strip;
  // A strip 48 pixels wide cuts into three 16-pixel images, which is why Add returns index 0 and
  // the count becomes 3.
  ASSERT_TRUE(strip.CreateBitmap(48, 16, 1, 32, nullptr));
  // Pixels of RGB(255, 0, 255) become the mask.
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 3);
  EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);

  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 100), &m_host, 11));
  // SetImageList returns the list it replaces, and none was set yet.
  EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);

  EXPECT_TRUE(images.SetImageCount(1));
  EXPECT_EQ(images.GetImageCount(), 1);
  // Detach gives up the handle without destroying it, so the test destroys it itself.
  HIMAGELIST handle = images.Detach();
  EXPECT_EQ(images.m_hImageList, nullptr);
  EXPECT_TRUE(::ImageList_Destroy(handle));
}

TEST_F(CommonCtrlsTest, TabSpinProgressAndToolTipWrappersReachTheirControls) {
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 12));
  tabs.InsertItem(0, "Day");
  tabs.InsertItem(1, "Week");
  EXPECT_EQ(tabs.GetItemCount(), 2);
  tabs.SetCurSel(1);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  CRect area(0, 0, 200, 100);
  // FALSE turns the window rectangle into the display area, below the tabs and inside the border.
  tabs.AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, 0);
  EXPECT_LT(area.Width(), 200);

  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 40, 20), &m_host, 13));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, CRect(40, 0, 56, 20), &m_host, 14));
  spin.SetBuddy(&buddy);
  spin.SetRange(1, 31);
  spin.SetPos(40);  // clamped to the range, shown in the buddy
  // GetPos packs the position in the low word.
  EXPECT_EQ(LOWORD(spin.GetPos()), 31);
  CString shown;
  buddy.GetWindowText(shown);
  EXPECT_STREQ(shown, "31");
  int low = 0, high = 0;
  spin.GetRange(low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 31);

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 30, 100, 40), &m_host, 15));
  progress.SetRange32(0, 200);
  progress.SetStep(50);
  // Two steps of 50 from 0 reach 100.
  progress.StepIt();
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 100);
  progress.GetRange(low, high);
  EXPECT_EQ(high, 200);

  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&m_host, TTS_ALWAYSTIP | TTS_NOPREFIX));
  EXPECT_TRUE(tip.AddTool(&m_host, "whole window"));
  // Id 7 names this rectangle tool, which the text calls below address. The first tool covers the
  // whole window.
  EXPECT_TRUE(tip.AddTool(&m_host, "corner", CRect(0, 0, 10, 10), 7));
  EXPECT_EQ(tip.GetToolCount(), 2);
  tip.UpdateTipText("changed", &m_host, 7);
  CString text;
  tip.GetText(text, &m_host, 7);
  EXPECT_STREQ(text, "changed");
  tip.GetText(text, &m_host);
  EXPECT_STREQ(text, "whole window");
  tip.SetMaxTipWidth(200);
  EXPECT_EQ(tip.GetMaxTipWidth(), 200);
}

// A button whose four pictures are plain colours.
class CColourButton : public CBitmapButton {
 public:
  // m_bitmapDisabled stays empty, so the disabled case expects the normal picture.
  void useColours() {
    fill(m_bitmap, RGB(255, 0, 0));
    fill(m_bitmapSel, RGB(0, 255, 0));
    fill(m_bitmapFocus, RGB(0, 0, 255));
  }

 private:
  static void fill(CBitmap& bitmap, COLORREF colour) {
    CClientDC screen(nullptr);
    // The bitmap is made compatible with the screen so the DC below can select it and fill it.
    bitmap.CreateCompatibleBitmap(&screen, 8, 8);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 8, 8, colour);
    dc.SelectObject(old);
  }
};

TEST_F(CommonCtrlsTest, BitmapButtonDrawsThePictureOfItsState) {
  CColourButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 30, 30), &m_host, 16));
  button.useColours();
  // Sizes the button to its 8-by-8 picture.
  button.SizeToContent();
  CRect r;
  button.GetClientRect(&r);
  EXPECT_EQ(r.Size(), CSize(8, 8));

  CClientDC screen(nullptr);
  CBitmap target;
  target.CreateCompatibleBitmap(&screen, 8, 8);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  dc.SelectObject(&target);
  struct Case {
    UINT state;
    COLORREF expected;
  };
  // With both selected and focus set, the selected picture shows, so selection wins over focus.
  // The disabled state, having no picture of its own, falls back to the normal one.
  for (Case c : {Case{0, RGB(255, 0, 0)}, Case{ODS_SELECTED | ODS_FOCUS, RGB(0, 255, 0)},
                 Case{ODS_FOCUS, RGB(0, 0, 255)}, Case{ODS_DISABLED, RGB(255, 0, 0)}}) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemState = c.state;
    item.hDC = dc.m_hDC;
    item.rcItem = CRect(0, 0, 8, 8);
    button.DrawItem(&item);
    EXPECT_EQ(dc.GetPixel(4, 4), c.expected) << "state " << c.state;
  }
}

}  // namespace
