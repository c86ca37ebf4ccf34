// "Specify Export Fields" and "Export To File" on the headless display, driven through the scripted
// responder: the field order the user drags is the file's column order, the result message tells
// success from failure, and the range choice. Each dialog leaves a screenshot in
// <build>/test-output/xferkit/.
#include <gtest/gtest.h>

#include "platform/base/FaultInjection.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Headless.h"
#include "testing/fakes/deskapp/TestHost.h"
#include "xferkit/CExpFileDialog.h"
#include "xferkit/CExpFlds.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

using skarn::DialogScript;
using skarn::Headless;

class ExportDialog : public ::testing::Test {
 protected:
  // Declared before host, so the comma expression runs xfertest::prepareForHost() before the
  // TestHost member is built; members are initialised in declaration order.
  bool prepared = (xfertest::prepareForHost(), true);
  skarn::testing::TestHost host;
  CAddressTable table;
  void SetUp() override {
    // Smith's note holds a CR LF, and the first test later checks that "first line" is absent from
    // the exported file.
    xfertest::addAddress(table, {.last = "Smith", .first = "Ann", .note = "first line\r\nsecond line"});
    xfertest::addAddress(table, {.last = "Jones", .first = "Bob"});
    // Taking the recorded message boxes here empties the list, so each test's later size check
    // counts only boxes from its own dialogs.
    DialogScript::takeMessageBoxes();
  }
  // Clears the scripted steps so none carries into the next test.
  void TearDown() override { DialogScript::clear(); }
};

TEST_F(ExportDialog, TheDraggedOrderIsTheColumnOrderAndSuccessIsReported) {
  CString path = xfertest::writeFile("C:\\Export\\people.csv", "");
  CExpFlds dialog(&host, kFormatCsv, &path, &table);
  std::string firstRow;
  // Steps are queued in order. Each one names the caption it answers, an action run on that
  // dialog, and the button then pressed, where 0 leaves the dialog open for the next step. This
  // first step reads row 0 before anything moves.
  DialogScript::expect({"Specify Export Fields",
                        [&](HWND h) {
                          const HWND list = ::GetDlgItem(h, IDC_EXPORT_FIELD_LIST);
                          char text[64] = {};
                          ::SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
                          // Captured before the drag, so this checks the default first row, not
                          // the dragged one.
                          firstRow = text;
                          // "First Name" above "Last Name"; the note box cleared (it stands on row 18:
                          // scroll it into view first).
                          Headless::drag(xfertest::rowPoint(list, 1, 60), xfertest::rowPoint(list, 0, 60));
                        },
                        0});
  // A separate step, so the note row is handled only once the dialog is idle again after the drag.
  DialogScript::expect({"Specify Export Fields",
                        [&](HWND h) {
                          const HWND list = ::GetDlgItem(h, IDC_EXPORT_FIELD_LIST);
                          ::SendMessage(list, LB_SETTOPINDEX, 18, 0);
                          // x = 8 lands inside row 18's check box; the click clears it, so the
                          // note is left out of the file.
                          const POINT box = xfertest::rowPoint(list, 18, 8);
                          Headless::click(box.x, box.y);
                        },
                        0});
  // The last fields step saves a screenshot and presses OK, which starts the export.
  DialogScript::expect(
      {"Specify Export Fields", [&](HWND h) { xfertest::screenshot(h, "export-fields"); }, IDOK});
  // nullptr: the completion box is only answered with OK.
  DialogScript::expect({"Export complete", nullptr, IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(firstRow, "Last Name");
  const std::string file = xfertest::readFile("C:\\Export\\people.csv");
  // The first 18 characters are "Bob","Jones",""," : First Name now leads, Jones sorts before
  // Smith, and the empty quoted cell is the next field, Title, which Bob lacks.
  EXPECT_EQ(file.substr(0, 18), "\"Bob\",\"Jones\",\"\",\"");
  EXPECT_EQ(file.find("first line"), std::string::npos) << "the note was cleared";
  const auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "Export complete.");
}

TEST_F(ExportDialog, FailuresAreReportedAsFailures) {
  struct Case {
    const char* name;
    int format;
    const char* path;
    const char* message;
  };
  // A folder that does not exist and a format the writer cannot produce; both must show the error
  // box and not the success one.
  const Case cases[] = {
      {"no such folder", kFormatCsv, "C:\\Missing\\x.csv", "Export Error: Unable to open file for export."},
      {"a format that cannot be written", kFormatDbf, "C:\\Export\\x.dbf",
       "Export Error: Records cannot be exported to this file type."},
  };
  for (const Case& c : cases) {
    CString path = c.path;
    CExpFlds dialog(&host, c.format, &path, &table);
    DialogScript::expect({"Specify Export Fields", nullptr, IDOK});
    DialogScript::expect({"Export Error", nullptr, IDOK});
    // The fields dialog still closes with IDOK. The failure shows only in the message box and in
    // the absent file.
    EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
    const auto boxes = DialogScript::takeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].second, c.message) << c.name;
    EXPECT_FALSE(xfertest::fileExists(c.path)) << c.name;
  }
}

TEST_F(ExportDialog, AWriteThatFailsIsReportedAndTheEarlierFileStays) {
  CString path = xfertest::writeFile("C:\\Export\\people.csv", "last week's export\r\n");
  // Restores normal fault injection when the test ends, so later tests write normally.
  skarn::ScopedFaultReset reset;
  // Every write fails from here on, while the file already holds last week's export.
  skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Write);
  CExpFlds dialog(&host, kFormatCsv, &path, &table);
  DialogScript::expect({"Specify Export Fields", nullptr, IDOK});
  DialogScript::expect({"Export Error", nullptr, IDOK});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  const auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Only the fixed first 46 characters of the message are compared.
  EXPECT_EQ(boxes[0].second.substr(0, 46), "Export Error: The export file could not be wri");
  // The earlier contents survive the failed export byte for byte.
  EXPECT_EQ(xfertest::readFile("C:\\Export\\people.csv"), "last week's export\r\n");
}

TEST_F(ExportDialog, TheFileDialogOffersTheRangeOnlyWithASelection) {
  xfertest::writeFile("C:\\Export\\marker", "");
  struct Case {
    int selectionAvailable;
    bool chooseSelected;
    BOOL selectedEnabled;
    int exportAll;
  };
  // Without a selection the Selected button is disabled. ExportAll() is 0 only when Selected is
  // picked.
  const Case cases[] = {{0, false, FALSE, 1}, {1, false, TRUE, 1}, {1, true, TRUE, 0}};
  for (const Case& c : cases) {
    CExpFileDialog dialog(FALSE, "csv", "C:\\Export\\people.csv", OFN_HIDEREADONLY,
                          "Comma Separated (*.csv)|*.csv||", &host, c.selectionAvailable);
    // Starts at -1 so that a step that never ran cannot match TRUE or FALSE.
    BOOL enabled = -1;
    UINT allChecked = 0;
    DialogScript::expect({"Save As",
                          [&](HWND h) {
                            enabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_EXPORT_SELECTED));
                            allChecked = ::IsDlgButtonChecked(h, IDC_EXPORT_ALL);
                            if (c.chooseSelected) {
                              ::CheckDlgButton(h, IDC_EXPORT_ALL, BST_UNCHECKED);
                              ::CheckDlgButton(h, IDC_EXPORT_SELECTED, BST_CHECKED);
                            }
                            if (c.selectionAvailable && !c.chooseSelected)
                              xfertest::screenshot(h, "export-file");
                          },
                          IDOK});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(enabled, c.selectedEnabled);
    // All is the checked choice when the dialog opens, in every case.
    EXPECT_EQ(allChecked, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.ExportAll(), c.exportAll);
    EXPECT_EQ(dialog.GetPathName().str(), "C:\\Export\\people.csv");
  }
}

TEST_F(ExportDialog, HelpAsksForTheExportContext) {
  CExpFileDialog dialog(FALSE, "csv", "C:\\Export\\people.csv", OFN_HIDEREADONLY,
                        "Comma Separated (*.csv)|*.csv||", &host, 0);
  DialogScript::expect(
      {"Save As", [&](HWND h) { ::SendMessage(h, WM_COMMAND, IDC_XFER_HELP, 0); }, IDCANCEL});
  dialog.DoModal();
  const auto asked = skarn::HelpRequests::take();
  ASSERT_FALSE(asked.empty());
  // back() is the latest request, the one the Help command made.
  EXPECT_EQ(asked.back().data, HELP_CONTEXT_EXPORT_FILE);
  EXPECT_EQ(asked.back().command, static_cast<UINT>(HELP_CONTEXT));
}

}  // namespace
