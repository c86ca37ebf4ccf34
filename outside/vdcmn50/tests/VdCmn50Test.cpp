/*
 * Checks the dialog library against its resources and windows. A death test checks, in a fresh
 * process, that the library's strings and pictures reach the chain only after InitVdCmnDLL. A
 * scripted modal run checks that a CBaseDialog subclass hosting the bitmap button turns it
 * owner-drawn, sizes it to its picture and exchanges its edit text on OK but not on Cancel. The
 * third test paints the button into a memory bitmap for each draw state and samples two pixels to
 * tell which image was drawn.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "outside/vdcmn50/VdCmn50.h"
#include "platform/base/ResourceTemplates.h"

namespace {

constexpr UINT IDD_PICK = 700;
constexpr int IDC_PICTURE = 20, IDC_NAME = 21;

// The picture starts as a plain 40 x 30 push button. The modal test expects subclassing to make it
// owner-drawn and SizeToContent to shrink it to the 16 x 16 picture.
const skarn::res::DialogItem kItems[] = {
    {"BUTTON", "", IDC_PICTURE, WS_VISIBLE | BS_PUSHBUTTON, 0, 7, 7, 40, 30},
    {"EDIT", "", IDC_NAME, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 40, 100, 12},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 60, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 115, 60, 50, 14},
};
const skarn::res::Dialog kPick{WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                               0,
                               0,
                               0,
                               170,
                               80,
                               "Pick a Picture",
                               nullptr,
                               0,
                               0,
                               nullptr,
                               kItems};
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::dialog, IDD_PICK, kPick)};
// Registers only the dialog template with no strings; the pictures come from the library through
// the chain.
const skarn::res::Table kTable{{}, kResources};

class CPickDlg : public CBaseDialog {
 public:
  explicit CPickDlg(CWnd* parent) : CBaseDialog(IDD_PICK, parent, 1, 0) {}
  CTuvoBitmapButton m_picture;
  CString m_name = "first";
  BOOL m_loaded = FALSE;

 protected:
  // DDX_Control subclasses the button, which runs its PreSubclassWindow. DDX_Text copies the name
  // into the edit box and, on OK, back out of it.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_PICTURE, m_picture);
    DDX_Text(pDX, IDC_NAME, m_name);
  }
  BOOL OnInitDialog() override {
    // CDialog::OnInitDialog runs the data exchange, so the button is already subclassed when its
    // images are loaded and it is resized.
    CBaseDialog::OnInitDialog();
    // This loads through the chain, so it succeeds only after InitVdCmnDLL.
    m_loaded = m_picture.LoadBitmaps(IDB_VDCMN_DESKTOP_TO_HANDHELD);
    m_picture.SizeToContent();
    return TRUE;
  }
};

// Returns the window's outer size in pixels.
SIZE windowSize(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// What the button paints into a 16 x 16 memory bitmap for a given state.
struct Painted {
  COLORREF background, ink;
};
// The button is never created as a window; DrawItem is called directly with a hand-built
// DRAWITEMSTRUCT over a 16 x 16, 32-bit memory bitmap. Pixel (0, 0) gives the background and (3,
// 7) tells the pictures apart.
Painted paint(CTuvoBitmapButton& button, UINT state) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap target;
  target.CreateBitmap(16, 16, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&target);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.itemState = state;
  dis.hDC = dc.m_hDC;
  dis.rcItem = {0, 0, 16, 16};
  button.DrawItem(&dis);
  Painted out{dc.GetPixel(0, 0), dc.GetPixel(3, 7)};  // (3, 7) is on the arrows' shafts
  dc.SelectObject(old);
  return out;
}

// The library's resources join the chain at its first InitVdCmnDLL and stay there for the life of
// the process, so the chain before it is seen in a process of its own, where no other test has
// initialised the library.
TEST(VdCmn50DeathTest, ResourcesJoinTheChainOnce) {
  // The threadsafe style re-runs the test binary for this test alone, so the child starts without
  // any registration made by other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CString text;
        const bool before = AfxLoadString(IDS_VDCMN_ACTION_PROMPT, text);
        const bool initialised = InitVdCmnDLL() && InitVdCmnDLL();
        const bool after = AfxLoadString(IDS_VDCMN_ACTION_PROMPT, text) && text.Find("%s") != -1;
        int pictures = 0;
        for (UINT id : {IDB_VDCMN_NOTHING, IDB_VDCMN_DESKTOP_TO_HANDHELD, IDB_VDCMN_HANDHELD_TO_DESKTOP,
                        IDB_VDCMN_SYNCHRONISE}) {
          CBitmap bitmap;
          // A picture counts only if the chain resolves it to the library's own module and it
          // actually loads. All four must pass for the expected count.
          if (VdCmnResourceHandle() == AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP) &&
              bitmap.LoadBitmap(id))
            ++pictures;
        }
        std::fprintf(stderr, "prompt before: %s; initialised: %s; prompt after: %s; pictures: %d\n",
                     before ? "found" : "none", initialised ? "yes" : "no", after ? "found" : "none",
                     pictures);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "prompt before: none; initialised: yes; prompt after: found; pictures: 4");
}

TEST(VdCmn50, BaseDialogRunsModallyWithItsBitmapButton) {
  // The dialog template is registered only for the lifetime of this test.
  const skarn::res::Registrar resources(kTable);
  InitVdCmnDLL();
  CPickDlg dlg(nullptr);
  EXPECT_EQ(1, dlg.GetFlags());
  EXPECT_EQ(0, dlg.GetExtra());
  SIZE pictureSize{};
  LONG pictureStyle = 0;
  // The callback runs while the dialog is open. It records the button's final size and style and
  // types a new name, and the test then expects the dialog to end with IDOK.
  skarn::DialogScript::expect({"Pick a Picture", [&](HWND h) {
                                 HWND picture = ::GetDlgItem(h, IDC_PICTURE);
                                 pictureSize = windowSize(picture);
                                 pictureStyle = ::GetWindowLong(picture, GWL_STYLE);
                                 ::SetDlgItemText(h, IDC_NAME, "second");
                               }});
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_TRUE(dlg.m_loaded);
  EXPECT_EQ(16, pictureSize.cx);
  EXPECT_EQ(16, pictureSize.cy);
  EXPECT_EQ(LONG(BS_OWNERDRAW), pictureStyle & LONG(BS_TYPEMASK));
  // OK runs the save pass of the data exchange, so m_name takes the edited text.
  EXPECT_STREQ("second", dlg.m_name);

  skarn::DialogScript::expect(
      {"Pick a Picture", [](HWND h) { ::SetDlgItemText(h, IDC_NAME, "third"); }, IDCANCEL});
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  // Cancel skips the save pass, so the "third" typed in the second run never reaches m_name.
  EXPECT_STREQ("second", dlg.m_name);
}

TEST(VdCmn50, BitmapButtonDrawsTheImageOfItsState) {
  CTuvoBitmapButton button;
  // Id 999 is not in the library, so the up image fails and the call fails.
  EXPECT_FALSE(button.LoadBitmaps(VdCmnResourceHandle(), 999));
  // A null instance means the program's own module, which does not hold the library's pictures.
  EXPECT_FALSE(button.LoadBitmaps(nullptr, IDB_VDCMN_SYNCHRONISE));  // not among the program's resources
  // Up: the one-way arrow (ink at (3, 7)); down: the two-way picture (background there); the
  // disabled image does not exist and falls back to the up image.
  ASSERT_TRUE(button.LoadBitmaps(VdCmnResourceHandle(), IDB_VDCMN_DESKTOP_TO_HANDHELD, IDB_VDCMN_SYNCHRONISE,
                                 0, 999));
  EXPECT_FALSE(button.m_bitmapDisabled.m_hObject);

  const COLORREF face = RGB(192, 192, 192), ink = RGB(60, 154, 95);  // the arrows' green
  struct Case {
    UINT state;
    COLORREF at37;
  };
  // The focused and disabled states have no image of their own and paint the up image with ink at
  // (3, 7). Only the selected state shows the down image, which has background there.
  for (const Case& c :
       {Case{0, ink}, Case{ODS_FOCUS, ink}, Case{ODS_DISABLED, ink}, Case{ODS_SELECTED, face}}) {
    Painted p = paint(button, c.state);
    EXPECT_EQ(face, p.background) << c.state;
    EXPECT_EQ(c.at37, p.ink) << c.state;
  }
}

}  // namespace
