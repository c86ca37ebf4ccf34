// The About dialog (its version line, its layout by the picture, the build line while Ctrl is held)
// and the Version Information sheet, on the headless display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <utility>

#include "deskapp/AboutResource.h"
#include "deskapp/CDesktopAboutDlg.h"
#include "deskapp/CVersionDlg.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "platform/base/PrivateProfile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;

// Pictures rendered by these tests go to the test output folder kept for deskapp.
fs::path OutputFolder() {
  return skarn::testing::TestOutputFolder("deskapp");
}

// Reads the item's text into a 256-byte buffer, so longer texts come back cut. The buffer is
// zero-filled, so a missing item gives an empty string.
CString ItemText(HWND dialog, int id) {
  char text[256] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Turns the item's screen rectangle into the dialog's client coordinates. The CRect is cast
// because its two corners are mapped as two POINTs.
CRect ItemRect(HWND dialog, int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(dialog, id), &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(AboutDialogTest, TheVersionLineShortensOnlyVersionsOfTwoOrThreeNumbers) {
  struct Case {
    const char* productVersion;
    const char* shown;
  };
  const Case cases[] = {
      {"4.1.0", "4.1"}, {"4.1.2", "4.1.2"}, {"4.1", "4.1"},   {"4.1.0.7", "4.1"},
      {"4", "4"},       {"", ""},           {"beta", "beta"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CDesktopAboutDlg::ShortVersion(c.productVersion), c.shown) << c.productVersion;

  deskapp_test::DesktopResources resources;
  const CString program = CString(SKARN_TEST_BIN_DIR) + "/DeskApp.exe";
  EXPECT_EQ(CDesktopAboutDlg::VersionLine(program, FALSE), "Version 1.0");
  EXPECT_EQ(CDesktopAboutDlg::VersionLine(program, TRUE), "Version 1.0") << "no special build: the same line";
  // A special build shows its name and the file's date while Ctrl is held.
  const CString special = CString(SKARN_TEST_BIN_DIR) + "/TestAddinUnmarked.dll";
  // The build line is the 17-character "(Build nightly 7)" plus a newline, 18 characters in all,
  // so the date is checked from position 18 on.
  const CString build = CDesktopAboutDlg::VersionLine(special, TRUE);
  EXPECT_EQ(build.Left(18), "(Build nightly 7)\n") << build.GetString();
  EXPECT_TRUE(std::regex_match(build.Mid(18).GetString(), std::regex("[A-Z][a-z]{2} [0-9]{2}, [0-9]{4}")))
      << "a date such as \"Jun 07, 2007\": " << build.GetString();
  EXPECT_EQ(CDesktopAboutDlg::VersionLine(special, FALSE), "Version 1.0");
  // A file holding only plain text has no version record, which gives the unknown line.
  const fs::path plain = skarn::testing::TestHome::current()->path() / "plain.exe";
  std::ofstream(plain) << "no version record";
  EXPECT_EQ(CDesktopAboutDlg::VersionLine(plain.string().c_str(), FALSE), "Version <unknown>");
}

TEST(AboutDialogTest, ThePictureLaysTheDialogOutAndCtrlShowsTheBuild) {
  // The resources are loaded and the picture control's window class is registered before the
  // dialog is created.
  deskapp_test::DesktopResources resources;
  CBmpCtrl::RegisterWndClass();
  CDesktopAboutDlg about;
  about.SetProgramFile(CString(SKARN_TEST_BIN_DIR) + "/TestAddinUnmarked.dll");  // a special build
  const std::string png = (OutputFolder() / "deskapp-about.png").string();
  // Three queued steps run against the open dialog in turn. The first checks the layout, saves a
  // picture and presses Ctrl. The second sees the build line and releases Ctrl. The third sees the
  // normal display again and closes with IDOK, which DoModal then returns.
  skarn::DialogScript::expect(
      {"About Skarn Desktop",
       [&](HWND dialog) {
         EXPECT_EQ(ItemText(dialog, IDC_ABOUT_VERSION), "Version 1.0");
         // The built-in picture (320 x 160) at the top, in the middle; the buttons in
         // the band below, each wide enough for its text, OK's right edge 10 pixels
         // inside the dialog's; the version line on one line left of them.
         CRect client;
         ::GetClientRect(dialog, &client);
         const CRect picture = ItemRect(dialog, IDC_ABOUT_PICTURE);
         // The picture spans y 2 to 162, so the button band must start below 162. With a client
         // height of 202, that leaves a band about 40 high.
         EXPECT_EQ(picture.Size(), CSize(320, 160));
         EXPECT_EQ(picture.top, 2);
         // The left and right gaps may differ by one pixel when the leftover width is odd.
         EXPECT_LE(std::abs(picture.left - (client.right - picture.right)), 1);
         // Item 3 is the Version... button, as the text check below pairs it with that caption.
         // The buttons chain right to left with 5-pixel gaps: OK, then Version..., then System
         // Info....
         const CRect ok = ItemRect(dialog, IDOK), version = ItemRect(dialog, 3),
                     info = ItemRect(dialog, IDC_ABOUT_SYSTEM_INFO);
         EXPECT_EQ(ok.right, client.right - 12);
         EXPECT_EQ(version.right, ok.left - 5);
         EXPECT_EQ(info.right, version.left - 5);
         EXPECT_GT(ok.top, 162);
         const CRect line = ItemRect(dialog, IDC_ABOUT_VERSION);
         EXPECT_LE(line.right, info.left);
         HWND label = ::GetDlgItem(dialog, IDC_ABOUT_VERSION);
         // Each text is measured with the dialog's font selected into the item's DC, and the old
         // font is put back before the DC is released.
         for (const auto& [item, text] :
              {std::pair{label, "Version 1.0"},
               std::pair{::GetDlgItem(dialog, IDC_ABOUT_SYSTEM_INFO), "System Info..."},
               std::pair{::GetDlgItem(dialog, 3), "Version..."}}) {
           HDC dc = ::GetDC(item);
           HGDIOBJ old =
               ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(dialog, WM_GETFONT, 0, 0)));
           SIZE extent{};
           ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
           ::SelectObject(dc, old);
           ::ReleaseDC(item, dc);
           CRect box;
           ::GetWindowRect(item, &box);
           EXPECT_GE(box.Width(), extent.cx) << text << " is cut or wraps";
         }
         // The dialog must be at least the 320-wide picture plus 2 on each side.
         EXPECT_GE(client.Width(), 324);
         EXPECT_EQ(client.Height(), 202);
         EXPECT_TRUE(skarn::Headless::renderToPng(dialog, png));
         // The next queued step expects the build line once Ctrl is down.
         skarn::Headless::keyDown(VK_CONTROL);
       },
       0});
  skarn::DialogScript::expect({"About Skarn Desktop",
                               [&](HWND dialog) {
                                 EXPECT_EQ(ItemText(dialog, IDC_ABOUT_VERSION).Left(17), "(Build nightly 7)");
                                 EXPECT_TRUE(about.IsBuildDisplay());
                                 skarn::Headless::keyUp(VK_CONTROL);
                               },
                               0});
  skarn::DialogScript::expect(
      {"About Skarn Desktop", [&](HWND) { EXPECT_FALSE(about.IsBuildDisplay()); }, IDOK});
  EXPECT_EQ(about.DoModal(), IDOK);
  // Every queued step must have been used.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_TRUE(fs::exists(png));
}

TEST(AboutDialogTest, TheVersionSheetListsTheFilesOfFileListAndTheOtherLibraries) {
  deskapp_test::DesktopResources resources;
  // The install folder on the test home's drive C gets three things: a versioned copy named in the
  // list, a versioned copy in the add-ins folder, and a file without a version record. The list
  // also names files that do not exist.
  const fs::path install = skarn::testing::TestHome::current()->driveC() / "Install";
  fs::create_directories(install / "DesktopAddins");
  // The copies end in .so, yet the rows below expect them under .dll names: Listed.dll from the
  // list and Extra.dll from the add-ins folder.
  fs::copy_file(fs::path(SKARN_TEST_BIN_DIR) / "TestAddin.so", install / "Listed.so");
  fs::copy_file(fs::path(SKARN_TEST_BIN_DIR) / "TestAddin.so", install / "DesktopAddins" / "Extra.so");
  std::ofstream(install / "Plain.dll") << "no version record";
  // The FileList section gives three entries: Executables, Libraries and System. Libraries is a
  // comma-and-space separated list.
  const std::string ini = "C:\\Install\\FileList.ini";
  ::WritePrivateProfileString("FileList", "Executables", "Missing.exe", ini.c_str());
  ::WritePrivateProfileString("FileList", "Libraries", "Listed.dll, Plain.dll", ini.c_str());
  ::WritePrivateProfileString("FileList", "System", "NoSuchSystem.dll", ini.c_str());

  CVersionDlg sheet(nullptr, "C:\\Install\\");
  ASSERT_EQ(sheet.GetPageCount(), 3);
  // Each row becomes name|description|version. A missing file reads "(not found)", and a file
  // without a version record reads "(not available)"; both have an empty version.
  auto rows = [](CListCtrl& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
      out.push_back(std::string(list.GetItemText(i, 0)) + "|" + list.GetItemText(i, 1).GetString() + "|" +
                    list.GetItemText(i, 2).GetString());
    return out;
  };
  const std::string png = (OutputFolder() / "deskapp-version-information.png").string();
  skarn::DialogScript::expect({"Skarn Desktop Version Information",
                               [&](HWND dialog) {
                                 EXPECT_EQ(rows(sheet.GetVersionPage(0)->GetList(0)),
                                           (std::vector<std::string>{"Missing.exe|(not found)|"}));
                                 EXPECT_EQ(rows(sheet.GetVersionPage(0)->GetList(1)),
                                           (std::vector<std::string>{"Listed.dll|Skarn test add-in|1.0.0",
                                                                     "Plain.dll|(not available)|"}));
                                 char close[32] = {};
                                 ::GetDlgItemText(dialog, IDCANCEL, close, sizeof close);
                                 EXPECT_STREQ(close, "Close");
                                 EXPECT_FALSE(::GetDlgItem(dialog, 0x3021)) << "no Apply button";
                                 EXPECT_TRUE(skarn::Headless::renderToPng(dialog, png));
                                 // The later pages are only checked after switching to them.
                                 sheet.SetActivePage(1);
                                 EXPECT_EQ(rows(sheet.GetVersionPage(1)->GetList(0)),
                                           (std::vector<std::string>{"Extra.dll|Skarn test add-in|1.0.0"}))
                                     << "listed libraries stay on the General page";
                                 // The add-ins page's second list is hidden, leaving one visible
                                 // list.
                                 EXPECT_FALSE(::IsWindowVisible(sheet.GetVersionPage(1)->GetList(1).m_hWnd));
                                 sheet.SetActivePage(2);
                                 EXPECT_EQ(rows(sheet.GetVersionPage(2)->GetList(0)),
                                           (std::vector<std::string>{"NoSuchSystem.dll|(not found)|"}));
                               },
                               IDCANCEL});
  sheet.DoModal();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

}  // namespace
