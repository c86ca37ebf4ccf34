/*
 * Exercises the memo desktop agent against in-memory memo tables. The tests cover line-end
 * conversion, category text on new and modified records, change detection, log text, archive
 * naming, the table and record kinds each agent creates, and a full trip through a saved update
 * file into a second table. The fixture builds one engine, memo schema, commentator, table and
 * agent for each test. Its helpers append records and read category names back in member order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "agents/condworks/IConduitEngine.h"
#include "objsync/ObjSync.h"
#include "outside/tabula50/CDbCatMemberField.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/TabulaTypes.h"
#include "plugins/notedesk/CNoteDeskAgentSimple.h"
#include "testing/TestHome.h"

namespace {

// Members are initialised in declaration order, so engine, schema, commentator and table exist
// before agent is built over them; moving agent above them would hand it unbuilt objects.
class NoteDeskTest : public ::testing::Test {
 protected:
  // The news agent, drainer and queryer are passed as null; path only feeds the archive name.
  SmartPtr<CNoteDeskAgentSimple> MakeAgent(CDbTable* on, const char* path = "C:\\Data\\memo.dat") {
    return SmartPtr<CNoteDeskAgentSimple>(new CNoteDeskAgentSimple(
        engine.get(), schema.get(), commentator.get(), nullptr, on, path, nullptr, nullptr));
  }
  // A record appended to the table.
  std::unique_ptr<CMemRecord> Append(const char* text, bool isPrivate = false) {
    // The returned pointer keeps ownership while the table is given the record's address; a failed
    // append is reported without stopping the test.
    auto record = std::make_unique<CMemRecord>(&table);
    record->SetText(text);
    record->SetBool(eMemoPrivate, isPrivate);
    EXPECT_EQ(table.AppendRecord(record.get()), 0);
    return record;
  }
  std::vector<std::string> CategoryNames(CDbRecord* record) {
    std::vector<std::string> names;
    CDbCatMemberField& ids = record->GetCatMemberField();
    // Member ids are walked until GetNext yields 0, which ends the list.
    for (int id = ids.GetFirst(); id != 0; id = ids.GetNext()) {
      CString name;
      record->GetCatNameByID(id, name);
      names.emplace_back(name.GetString());
    }
    return names;
  }

  SmartPtr<CConduitEngine> engine{new CConduitEngine};
  SmartPtr<CSchemaDefinition> schema = IMemoDescriptor::CreateSchema(engine.get());
  SmartPtr<CComentator> commentator{new CComentator};
  CMemTable table;
  SmartPtr<CNoteDeskAgentSimple> agent = MakeAgent(&table);
};

TEST_F(NoteDeskTest, LineFeedsAreStoredAsCrLfAndReadBackAsLf) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  memo->SetDescription("first\nsecond");
  CMemRecord record(&table);
  EXPECT_TRUE(agent->PutDescription(memo.get(), &record));
  CString stored;
  record.GetText(stored);
  EXPECT_EQ(std::string(stored), "first\r\nsecond");
  SmartPtr<CMemoDescriptor> back(new CMemoDescriptor);
  agent->GetDescription(back.get(), &record);
  EXPECT_EQ(std::string(back->GetDescription()), "first\nsecond");
}

TEST_F(NoteDeskTest, CategoryTextOnNewAndModifiedRecords) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  memo->SetDescription("x");
  memo->SetCategories(" Work,Home");
  std::unique_ptr<CMemRecord> record = Append("x");
  // Home is already on the record, so the new-record write must keep it and put Work first, in
  // text order, dropping the leading blank of " Work".
  table.GetCategoryManager()->Add("Home");
  record->ReplaceCatID(0, table.GetCategoryManager()->GetIDbyName("Home"), 1);
  EXPECT_TRUE(agent->PutDescription(memo.get(), record.get(), true));
  EXPECT_EQ(CategoryNames(record.get()), (std::vector<std::string>{"Work", "Home"}));
  EXPECT_GE(table.GetCategoryManager()->GetIDbyName("Work"), 0);
  // A category the desktop made: the next handheld synchronisation adds it there (it would take
  // one left unmarked for a category the handheld dropped, and file its memos under Unfiled).
  EXPECT_EQ(table.GetCategoryManager()->GetByName("Work")->GetStatus(), CDbCatMgr::STATUS_ADDED);

  // The same names in another letter case leave a modified record's categories alone.
  table.ClearAllStatus();
  memo->SetCategories("work,home");
  // Only the letter case differs, so nothing is written: the result is false and the status stays
  // 0 after ClearAllStatus.
  EXPECT_FALSE(agent->PutModifyDescription(memo.get(), record.get()));
  EXPECT_EQ(record->GetStatus(), 0);
  EXPECT_EQ(CategoryNames(record.get()), (std::vector<std::string>{"Work", "Home"}));

  // Other names replace them, in text order.
  memo->SetCategories("Home, Personal,,");
  // The blank after the comma and the empty trailing entries leave no extra names.
  agent->PutModifyDescription(memo.get(), record.get());
  EXPECT_EQ(CategoryNames(record.get()), (std::vector<std::string>{"Home", "Personal"}));

  // Categories left to the category agents are not touched at all.
  agent->SetCategoryFlag(true);
  memo->SetCategories("Other");
  agent->PutModifyDescription(memo.get(), record.get());
  EXPECT_EQ(CategoryNames(record.get()), (std::vector<std::string>{"Home", "Personal"}));
}

TEST_F(NoteDeskTest, UnchangedMemoReportsNoChange) {
  const unsigned char extra[] = {1, 2, 3};
  // Private, with a CRLF note and a three-byte extra blob, so every compared field has a
  // non-default value to round-trip.
  std::unique_ptr<CMemRecord> record = Append("Buy milk\r\nand bread", true);
  record->SetField(eMemoExtra, DWORD(3), extra);
  table.ClearAllStatus();
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  agent->GetDescription(memo.get(), record.get());
  // A descriptor read straight from the record matches it field for field, so nothing is written.
  EXPECT_FALSE(agent->PutModifyDescription(memo.get(), record.get()));
  EXPECT_EQ(record->GetStatus(), 0);

  memo->SetIsPrivate(false);
  // Only privacy differs, which is enough for true.
  EXPECT_TRUE(agent->PutModifyDescription(memo.get(), record.get()));
  EXPECT_FALSE(record->IsTrue(eMemoPrivate));
  // A blob that became empty counts as a change but is not written.
  memo->SetMemoBlob(SmartPtr<CBlobPrimitive>(new CBlobPrimitive));
  EXPECT_TRUE(agent->PutModifyDescription(memo.get(), record.get()));
  SmartPtr<CMemoDescriptor> back(new CMemoDescriptor);
  agent->GetDescription(back.get(), record.get());
  // The three bytes written at the start survive the empty blob.
  EXPECT_EQ(back->GetMemoBlob()->GetBlobLength(), 3u);
}

TEST_F(NoteDeskTest, LogShowsSevenBlanksAndSeventyBytes) {
  const std::string text(100, 'm');
  std::unique_ptr<CMemRecord> record = Append(text.c_str());
  CString log;
  agent->LogRecordData(record.get(), log);
  // Seven blanks, then 70 of the 100 characters.
  EXPECT_EQ(std::string(log), "       " + std::string(70, 'm'));
}

TEST_F(NoteDeskTest, ArchiveBesideTheTable) {
  EXPECT_EQ(std::string(agent->GetArchiveFileName()), "C:\\Data\\memo.mpa");
  EXPECT_EQ(std::string(MakeAgent(&table, "C:\\Data\\memo")->GetArchiveFileName()), "C:\\Data\\memo.mpa");
  // Only the file's own name has an extension.
  EXPECT_EQ(std::string(MakeAgent(&table, "C:\\My.Data\\memo")->GetArchiveFileName()),
            "C:\\My.Data\\memo.mpa");
}

TEST_F(NoteDeskTest, TablesAndRecordsOfTheMemoKind) {
  CDbTable* made = nullptr;
  ASSERT_EQ(agent->CreateTable(made), 0);
  // CreateTable hands over the new table, so the test owns and frees it.
  std::unique_ptr<CDbTable> owned(made);
  EXPECT_NE(dynamic_cast<CMemTable*>(made), nullptr);
  SmartPtr<CNoteDeskCategoryAgent> categories(
      new CNoteDeskCategoryAgent(engine.get(), schema.get(), commentator.get(), nullptr, &table, true));
  CDbTable* other = nullptr;
  ASSERT_EQ(categories->CreateTable(other), 0);
  std::unique_ptr<CDbTable> ownedOther(other);
  SmartPtr<CMemoMembershipAgent> members(
      new CMemoMembershipAgent(engine.get(), schema.get(), commentator.get(), nullptr, &table, true));
  std::unique_ptr<CDbRecord> record(members->GetRecord(&table));
  EXPECT_NE(dynamic_cast<CMemRecord*>(record.get()), nullptr);
  std::unique_ptr<CDbRecord> own(agent->GetRecord(&table));
  EXPECT_NE(dynamic_cast<CMemRecord*>(own.get()), nullptr);
}

// Desktop memo table -> sync site -> update file -> another desktop memo table.
TEST_F(NoteDeskTest, MemoMovesEndToEndThroughAnUpdateFile) {
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Sync");
  std::unique_ptr<CMemRecord> record = Append("Call Ann\r\nabout Friday", true);
  table.GetCategoryManager()->Add("Work");
  record->ReplaceCatID(0, table.GetCategoryManager()->GetIDbyName("Work"), 1);
  // The schema gets its category column before the record is translated, and the arriving record
  // is then expected to carry Work.
  IPimDescriptor::AddCategoryColumn(engine.get(), schema.get());

  SmartPtr<CSyncSite> desk = engine->CreateSyncSite(1, 0);
  engine->CreateSyncoid(desk.get(), agent->TranslateDbToSchema(record.get(), schema.get()).get());
  // Queries the site against a fresh pedigree and saves the result as an update file in the
  // directory created above.
  ASSERT_TRUE(engine->SaveUpdate(engine->Query(desk.get(), engine->CreatePedigree().get()).get(),
                                 "C:\\Sync\\memo.upd"));

  SmartPtr<CSyncUpdate> update = engine->LoadUpdate("C:\\Sync\\memo.upd");
  ASSERT_TRUE(update.Exists());
  ASSERT_EQ(update->GetSyncoids()->GetSize(), 1u);
  CMemTable other;
  SmartPtr<CNoteDeskAgentSimple> otherAgent = MakeAgent(&other);
  // The second agent rebuilds a descriptor from the datum of the only syncoid's latest variant.
  SmartPtr<IPimDescriptor> descriptor =
      otherAgent->GetDescriptor(update->GetSyncoids()->GetItem(0)->GetLatestVariant()->GetDatum().get());
  CMemRecord arrived(&other);
  // Written as a new record, so every field is set whatever the empty record held.
  EXPECT_TRUE(otherAgent->PutDescription(descriptor.get(), &arrived));
  ASSERT_EQ(other.AppendRecord(&arrived), 0);
  CString text;
  arrived.GetText(text);
  EXPECT_EQ(std::string(text), "Call Ann\r\nabout Friday");
  EXPECT_TRUE(arrived.IsTrue(eMemoPrivate));
  EXPECT_EQ(CategoryNames(&arrived), (std::vector<std::string>{"Work"}));
}

}  // namespace
