// The module document base: the undo store of a delete, importing an archive file and switching
// the document to an archive and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tuvoui/CUndoDeleteInfo.h"
#include "outside/tuvoui/tests/TestResources.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"

namespace {

// Appends a new To Do record and then sets its text and status 0; the caller frees the returned
// object: SetUp deletes it at once, the undo test passes it on to CUndoDeleteInfo or a unique_ptr.
CTodoRecord* appendTask(CTodoTable& table, const char* text) {
  auto* record = new CTodoRecord(&table, 1);
  EXPECT_EQ(table.AppendRecord(record, 0, 1, TABULA_NO_PLACEMENT), 0);
  record->SetDescription(text);
  record->SetStatus(0);
  return record;
}

std::vector<std::string> descriptions(CTodoTable& table) {
  std::vector<std::string> out;
  CTodoIterator it(&table);
  CTodoRecord r(&table, 1);
  // Reads every record in table order, with the same argument 1 the records were built with,
  // collecting their descriptions.
  for (int rc = it.FindFirst(r, 1); rc == 0; rc = it.FindNext(r, 1)) {
    CString text;
    r.GetDescription(text);
    out.push_back(text.str());
  }
  return out;
}

TEST(UndoDeleteInfo, DeletedRecordsComeBackLastFirstWithTheirStatusAndArchiveBit) {
  CTodoTable table;
  CTodoRecord* first = appendTask(table, "first");
  CTodoRecord* second = appendTask(table, "second");
  // Status 2 is set so the restore can show that the status from before the delete comes back.
  second->SetStatus(2);  // modified before the delete
  CUndoDeleteInfo undo;
  EXPECT_TRUE(undo.IsEmpty());
  undo.SetCategoryID(3);
  // The flag passed with a record decides its archive bit: TRUE for first, FALSE for second.
  ASSERT_TRUE(undo.Add(first, TRUE));
  ASSERT_TRUE(undo.Add(second, FALSE));
  // A null record is refused and not counted.
  EXPECT_FALSE(undo.Add(nullptr, TRUE));
  EXPECT_EQ(undo.GetCount(), 2);
  // Adding marks the record with status 4 in the table.
  EXPECT_TRUE(first->IsStatus(4));
  EXPECT_TRUE(first->IsArchived());
  EXPECT_TRUE(second->IsStatus(4));
  EXPECT_FALSE(second->IsArchived());

  // Restore hands back the record added last and stops holding it; the unique_ptr frees it.
  std::unique_ptr<CDbRecord> back(undo.Restore());
  EXPECT_EQ(back.get(), second);
  EXPECT_EQ(back->GetStatus(), 2);
  back.reset(undo.Restore());
  EXPECT_EQ(back.get(), first);
  // Restoring clears status 4 and the archive bit again.
  EXPECT_FALSE(back->IsStatus(4));
  EXPECT_FALSE(back->IsArchived());
  // An empty store returns nullptr, and the category id survives the restores.
  EXPECT_EQ(undo.Restore(), nullptr);
  EXPECT_EQ(undo.GetCategoryID(), 3);

  // Clear frees what is held; the records stay deleted in the table.
  CTodoRecord* third = appendTask(table, "third");
  // The offset is kept because Clear frees the record object, so the table entry is reread through
  // the iterator.
  long offset = third->GetOffset();
  undo.Add(third, FALSE);
  undo.Clear();
  EXPECT_TRUE(undo.IsEmpty());
  // Clear also sets the category id back to -3.
  EXPECT_EQ(undo.GetCategoryID(), -3);
  CTodoRecord reread(&table, 1);
  ASSERT_EQ(CTodoIterator(&table).GetAt(reread, offset), 0);
  EXPECT_TRUE(reread.IsStatus(4));
}

// A document as the modules write it: it owns a To Do table and keeps the base's pointer in step.
class CTasksDoc : public CTuvoUICompDoc {
 public:
  // Frees the owned table and clears the base's m_pTable when the document goes.
  ~CTasksDoc() override { DeleteContents(); }
  BOOL OpenTableFile(const CString& path) override {
    // A fresh table for every open, with the base's m_pTable aimed at it before OpenTable runs.
    m_table = std::make_unique<CTodoTable>();
    m_pTable = m_table.get();
    int rc = OpenTable(m_table.get(), path, TRUE);
    // Counted on every call, successful or not, so a test can tell whether the document tried to
    // open anything.
    ++m_opens;
    // OpenTable returning 0 or -2 counts as opened; any other code fails.
    return rc == 0 || rc == -2;
  }
  BOOL OnSaveDocument(LPCTSTR path) override {
    // Every save path is recorded first; with no table the save fails.
    m_saves.push_back(path);
    return m_table && SaveTable(m_table.get(), path, TRUE, FALSE) == 0;
  }
  void DeleteContents() override {
    m_table.reset();
    m_pTable = nullptr;
  }
  std::unique_ptr<CTodoTable> m_table;
  std::vector<std::string> m_saves;
  int m_opens = 0;
};

class CompDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops expectations left over from earlier tests.
    skarn::DialogScript::clear();
    ::CreateDirectory("C:\\Tuvo", nullptr);
    ::CreateDirectory("C:\\Tuvo\\Ann", nullptr);
    // OpenArchive starts its file dialog in this file's folder and saves the table to this path.
    m_doc.m_strDataFilePath = "C:\\Tuvo\\Ann\\todo.dat";
    CTodoTable archive;
    appendTask(archive, "archived task");
    // An archive on disk holding one task, for the tests to open and import.
    ASSERT_EQ(SaveTable(&archive, "C:\\Tuvo\\Ann\\old.tda", TRUE, FALSE), 0);
    ASSERT_TRUE(m_doc.OpenTableFile(m_doc.m_strDataFilePath));
    // Adds a task so the table has a change to save; the record object is freed while the task
    // stays in the table.
    delete appendTask(*m_doc.m_table, "current task");
  }
  // Answers the next file dialog with this caption by typing the path into edt1, the file name box
  // of the common file dialog, and pressing OK.
  static void chooseFile(const char* caption, const char* path) {
    skarn::DialogScript::expect(
        {caption, [path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path); }, IDOK});
  }
  CTasksDoc m_doc;
};

TEST_F(CompDocTest, ImportArchiveReadsTheFileIntoTheNewTableButNeverTheDocumentsOwnFile) {
  CTodoTable imported(*m_doc.m_table);
  // The archive's task lands in the new table.
  EXPECT_TRUE(m_doc.ImportArchive("C:\\Tuvo\\Ann\\old.tda", m_doc.m_table.get(), &imported));
  EXPECT_EQ(descriptions(imported), std::vector<std::string>{"archived task"});

  CTodoTable again(*m_doc.m_table);
  EXPECT_FALSE(m_doc.ImportArchive("C:\\Tuvo\\Ann\\missing.tda", m_doc.m_table.get(), &again));
  // The document's own data file is refused, even when the path differs only in case.
  EXPECT_FALSE(m_doc.ImportArchive("c:\\tuvo\\ann\\TODO.DAT", m_doc.m_table.get(), &again));
  EXPECT_FALSE(m_doc.ImportArchive("", m_doc.m_table.get(), &again));
}

TEST_F(CompDocTest, OpeningAnArchiveSavesTheChangedTableFirstAndShowsTheArchive) {
  // The dialog starts in the data file's folder and adds the archive extension.
  chooseFile("Open To Do Archive", "old");
  // "old" had no folder and no extension; the path checked below shows both were supplied.
  ASSERT_TRUE(m_doc.OpenArchive("TDA", IDS_TEST_ARCHIVE_FILTER, IDS_TEST_ARCHIVE_TITLE));
  EXPECT_TRUE(m_doc.IsArchive());
  EXPECT_EQ(m_doc.m_strArchivePath.CompareNoCase("C:\\Tuvo\\Ann\\old.tda"), 0) << m_doc.m_strArchivePath;
  EXPECT_EQ(descriptions(*m_doc.m_table), std::vector<std::string>{"archived task"});
  // The changed table was saved once, to the data file, before the archive replaced it.
  EXPECT_EQ(m_doc.m_saves, std::vector<std::string>{"C:\\Tuvo\\Ann\\todo.dat"});
  // The user's table kept the change.
  CTodoTable saved;
  // Reading the file back shows the saved task.
  ASSERT_EQ(OpenTable(&saved, "C:\\Tuvo\\Ann\\todo.dat", TRUE), 0);
  EXPECT_EQ(descriptions(saved), std::vector<std::string>{"current task"});
}

TEST_F(CompDocTest, ADamagedArchiveIsReportedAndTheDocumentShowsItsTableAgain) {
  CFile damaged("C:\\Tuvo\\Ann\\bad.tda", CFile::modeCreate | CFile::modeWrite);
  damaged.Write("not a table", 11);
  damaged.Close();
  // Drains earlier boxes so the count below holds only this test's.
  skarn::DialogScript::takeMessageBoxes();
  chooseFile("Open To Do Archive", "C:\\Tuvo\\Ann\\bad.tda");
  skarn::DialogScript::expect({"could not be opened", nullptr, IDOK});
  EXPECT_FALSE(m_doc.OpenArchive("TDA", IDS_TEST_ARCHIVE_FILTER, IDS_TEST_ARCHIVE_TITLE));
  EXPECT_FALSE(m_doc.IsArchive());
  // After the failure the document's own table is shown again.
  EXPECT_EQ(descriptions(*m_doc.m_table), std::vector<std::string>{"current task"});
  auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The message names the file that failed.
  EXPECT_NE(boxes[0].second.find("bad.tda"), std::string::npos);

  // Cancelling changes nothing.
  skarn::DialogScript::expect({"Open To Do Archive", nullptr, IDCANCEL});
  int opens = m_doc.m_opens;
  EXPECT_FALSE(m_doc.OpenArchive("TDA", IDS_TEST_ARCHIVE_FILTER, IDS_TEST_ARCHIVE_TITLE));
  // OpenTableFile was not called at all.
  EXPECT_EQ(m_doc.m_opens, opens);
}

}  // namespace
