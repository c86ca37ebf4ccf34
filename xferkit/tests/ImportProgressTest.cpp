/*
 * Checks that WriteImportData writes the running record count into a progress dialog's number
 * field. SetUp creates and shows the IDD_IMPORT_PROGRESS dialog, and write() puts the CSV under
 * C:\Import, mapped to a Linux path. WatchedTable reads that field each time a record is appended,
 * so a test sees the sequence of counts shown during an import. TearDown clears any message
 * handler and destroys the dialog, so no test sees another's state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "platform/mfc/MFC.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

namespace {

// GetDlgItemText fills at most the 64-byte buffer, so longer text comes back cut; the buffer
// starts zeroed, so a failed read returns "".
std::string itemText(HWND dialog, int id) {
  char text[64] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A table that notes what the progress dialog shows each time a record is appended.
template <class Table>
class WatchedTable : public Table {
 public:
  HWND progress = nullptr;
  std::vector<std::string> shown;
  // The field is read before the record is appended, so each entry is the count of records already
  // done; the first is "" because nothing has been written yet.
  int AppendBlankRecord(CBaseRecord& record) override {
    shown.push_back(itemText(progress, IDC_IMPORT_PROGRESS_NUMBER));
    return Table::AppendBlankRecord(record);
  }
};

class ImportProgress : public ::testing::Test {
 protected:
  CDialog dialog;
  void SetUp() override {
    std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Import"));
    // The template comes through the resource chain the library joined at start-up.
    ASSERT_TRUE(dialog.Create(IDD_IMPORT_PROGRESS));
    dialog.CenterWindow();
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
  }
  // The handler is cleared here because the memo test installs one, and it must not answer
  // questions in later tests.
  void TearDown() override {
    skarn::xferkit::setMessageHandler(nullptr);
    dialog.DestroyWindow();
  }
  CString write(const std::string& bytes) {
    const CString path = "C:\\Import\\data.csv";
    EXPECT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), bytes));
    return path;
  }
};

TEST_F(ImportProgress, TheDialogShowsItsTextAndAnEmptyNumber) {
  CString caption;
  dialog.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Import");
  EXPECT_EQ(itemText(dialog.m_hWnd, IDC_IMPORT_PROGRESS_TEXT), "Importing record number");
  EXPECT_EQ(itemText(dialog.m_hWnd, IDC_IMPORT_PROGRESS_NUMBER), "");
  EXPECT_TRUE(dialog.IsWindowVisible());
}

TEST_F(ImportProgress, AnAddressImportShowsTheRecordsDoneAfterEachOne) {
  const CString data = write("Smith,Ann\r\nJones,Bob\r\nDoe,Jane\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), data, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, data), IMP_OK);
  WatchedTable<CAddressTable> table;
  table.progress = dialog.m_hWnd;
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table, &dialog, IDC_IMPORT_PROGRESS_NUMBER), IMP_OK);
  // Three source lines give three appends, seen while the dialog showed "", "1" and "2".
  EXPECT_EQ(table.shown, (std::vector<std::string>{"", "1", "2"}));
  // After the last record the field shows the full count, 3 here, equal to GetRecordCount.
  EXPECT_EQ(itemText(dialog.m_hWnd, IDC_IMPORT_PROGRESS_NUMBER), std::to_string(engine.GetRecordCount()));
}

TEST_F(ImportProgress, AMemoImportCountsSourceRecordsNotMemos) {
  std::string longText;
  while (longText.size() < 5000) longText += "word ";
  const CString data = write("one\r\n\"" + longText + "\"\r\nthree\r\n");
  CGetImportFields engine(kAppMemo, 0, DeviceMPMap, CString(), data, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, data), IMP_OK);
  WatchedTable<CMemoTable> table;
  table.progress = dialog.m_hWnd;
  // The question whether to split the long text is answered OK.
  skarn::xferkit::setMessageHandler([](const CString&, UINT, UINT) { return skarn::xferkit::kAnswerOk; });
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table, &dialog, IDC_IMPORT_PROGRESS_NUMBER), IMP_OK);
  // The long text makes two memos, both appended while the count still shows one record done.
  EXPECT_EQ(table.shown, (std::vector<std::string>{"", "1", "1", "2"}));
  // The final count follows the three source records, not the four memos in the table.
  EXPECT_EQ(itemText(dialog.m_hWnd, IDC_IMPORT_PROGRESS_NUMBER), "3");
}

TEST_F(ImportProgress, WithoutADialogNothingIsShown) {
  const CString data = write("Smith,Ann\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), data, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, data), IMP_OK);
  CAddressTable table;
  // Without a dialog and control id, the field keeps the empty text it had after SetUp.
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table), IMP_OK);
  EXPECT_EQ(table.GetRecordCount(), 1);
  EXPECT_EQ(itemText(dialog.m_hWnd, IDC_IMPORT_PROGRESS_NUMBER), "");
}

}  // namespace
