// One dialog holding every standard control, rendered and compared with an approved picture.
// SKARN_APPROVE=1 writes the picture anew (look at it before committing it).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/UI.h"

using namespace skarn;

namespace {

// The test below uses these ids: 13 is the check box, 14 and 15 the radio group (WS_GROUP on Daily
// and on OK bounds it), 16 the list box, 17 the combo box and 18 the scroll bar.
const res::DialogItem kItems[] = {
    {"STATIC", "&Name:", 10, WS_VISIBLE | SS_LEFT, 0, 7, 9, 40, 8},
    {"EDIT", "Ann Example", 11, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 50, 7, 108, 12},
    {"BUTTON", "Options", 12, WS_VISIBLE | BS_GROUPBOX, 0, 7, 22, 151, 36},
    {"BUTTON", "&Remind me", 13, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 14, 32, 70, 10},
    {"BUTTON", "&Daily", 14, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 14, 44, 50, 10},
    {"BUTTON", "&Weekly", 15, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 70, 44, 50, 10},
    {"LISTBOX", "", 16, WS_VISIBLE | WS_BORDER | LBS_NOTIFY | WS_TABSTOP, 0, 7, 62, 70, 34},
    {"COMBOBOX", "", 17, WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 0, 85, 62, 73, 60},
    {"SCROLLBAR", "", 18, WS_VISIBLE | SBS_HORZ, 0, 85, 80, 73, 9},
    {"EDIT", "Line one\r\nLine two", 19, WS_VISIBLE | ES_MULTILINE | ES_READONLY, WS_EX_CLIENTEDGE, 7, 100,
     151, 20},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 53, 126, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 108, 126, 50, 14},
};
const res::Dialog kDialog{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          0,
                          0,
                          0,
                          165,
                          146,
                          "Every control",
                          nullptr,
                          0,
                          8,
                          "MS Shell Dlg",
                          kItems};

// The share of pixels that differ clearly (more than 48 in a channel) between two pictures.
double differingShare(const std::string& a, const std::string& b) {
  cairo_surface_t* x = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* y = cairo_image_surface_create_from_png(b.c_str());
  double share = 1.0;
  // A picture that fails to load, or two sizes that differ, keep the share at 1.0, which fails the
  // 0.01 check. This includes a missing approved picture.
  if (cairo_surface_status(x) == CAIRO_STATUS_SUCCESS && cairo_surface_status(y) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(x) == cairo_image_surface_get_width(y) &&
      cairo_image_surface_get_height(x) == cairo_image_surface_get_height(y)) {
    int w = cairo_image_surface_get_width(x), h = cairo_image_surface_get_height(x);
    long differing = 0;
    for (int row = 0; row < h; ++row) {
      // Rows are found through the stride, which may be larger than four bytes times the width.
      auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(x) +
                                                   row * cairo_image_surface_get_stride(x));
      auto* py = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(y) +
                                                   row * cairo_image_surface_get_stride(y));
      // Shifts 0, 8 and 16 are the blue, green and red bytes of cairo's 32-bit pixels. The alpha
      // byte is not compared.
      for (int col = 0; col < w; ++col)
        for (int shift : {0, 8, 16})
          if (std::abs(static_cast<int>((px[col] >> shift) & 0xFF) -
                       static_cast<int>((py[col] >> shift) & 0xFF)) > 48) {
            ++differing;
            // A pixel is counted once, however many of its channels differ.
            break;
          }
    }
    // Example: in a 300 x 200 picture, 600 differing pixels give exactly 0.01, which still passes.
    share = static_cast<double>(differing) / (static_cast<double>(w) * h);
  }
  cairo_surface_destroy(x);
  cairo_surface_destroy(y);
  return share;
}

TEST(ApprovedRender, EveryStandardControlLooksAsApproved) {
  HWND dlg = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, nullptr, 0);
  ASSERT_TRUE(dlg);
  // The list box and the combo box get the same three strings, in the same order.
  for (const char* s : {"Monday", "Tuesday", "Wednesday"}) {
    SendDlgItemMessage(dlg, 16, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessage(dlg, 17, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // The list box selects "Tuesday" and the combo box "Wednesday". The scroll bar runs 0 to 10 with
  // its thumb at 4, redrawn.
  SendDlgItemMessage(dlg, 16, LB_SETCURSEL, 1, 0);
  SendDlgItemMessage(dlg, 17, CB_SETCURSEL, 2, 0);
  SendDlgItemMessage(dlg, 18, SBM_SETRANGE, 0, 10);
  SendDlgItemMessage(dlg, 18, SBM_SETPOS, 4, TRUE);
  CheckDlgButton(dlg, 13, BST_CHECKED);
  // "Weekly" (15) is checked, and the other button of the range, 14, is cleared.
  CheckRadioButton(dlg, 14, 15, 15);
  ShowWindow(dlg, SW_SHOW);

  // SKARN_SOURCE_DIR and SKARN_HOME must both be set in the environment.
  std::string approved =
      std::string(std::getenv("SKARN_SOURCE_DIR")) + "/platform/ui/tests/approved/every-control.png";
  std::string actual = std::string(std::getenv("SKARN_HOME")) + "/every-control.png";
  ASSERT_TRUE(Headless::renderToPng(dlg, actual));
  // When approving, the copy happens before the comparison, so that run compares the picture with
  // itself and passes.
  if (const char* approve = std::getenv("SKARN_APPROVE"); approve && std::string(approve) == "1")
    std::filesystem::copy_file(actual, approved, std::filesystem::copy_options::overwrite_existing);
  EXPECT_LE(differingShare(actual, approved), 0.01) << "compare " << actual << " with " << approved;
  DestroyWindow(dlg);
}

}  // namespace
