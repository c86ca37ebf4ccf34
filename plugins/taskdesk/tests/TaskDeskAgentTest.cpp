/*
 * Google Test cases for the To Do desktop agent and its category and membership agents. Google
 * Test gives each test a fresh fixture holding an engine, a To Do schema, a commentator, an empty
 * CTodoTable and an agent bound to that table. The helpers append records to the table and read
 * category names back from a record's membership field. The tests check line-ending conversion,
 * category parsing, change detection on modify, packed due dates, the log line, the archive name,
 * the table and record kinds, a round trip through a saved sync site, and the blob field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "agents/condworks/IConduitEngine.h"
#include "objsync/ObjSync.h"
#include "outside/tabula50/CDbCatMemberField.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/TabulaTypes.h"
#include "plugins/taskdesk/CTaskDeskAgentSimple.h"
#include "testing/TestHome.h"

namespace {

class TaskDeskTest : public ::testing::Test {
 protected:
  // The default path ends in .dat, so the agent's archive name is derived from a path that already
  // has an extension.
  SmartPtr<CTaskDeskAgentSimple> MakeAgent(CDbTable* on, const char* path = "C:\\Data\\todo.dat") {
    return SmartPtr<CTaskDeskAgentSimple>(new CTaskDeskAgentSimple(
        engine.get(), schema.get(), commentator.get(), nullptr, on, path, nullptr, nullptr));
  }
  std::unique_ptr<CTodoRecord> Append(const char* description, int priority = 1) {
    auto record = std::make_unique<CTodoRecord>(&table);
    record->SetDescription(description);
    record->SetPriority(priority);
    // EXPECT rather than ASSERT, so the record is still returned and the test goes on to report
    // later failures.
    EXPECT_EQ(table.AppendRecord(record.get()), 0);
    return record;
  }
  std::vector<std::string> CategoryNames(CDbRecord* record) {
    std::vector<std::string> names;
    CDbCatMemberField& ids = record->GetCatMemberField();
    // The member field is walked with GetFirst and GetNext until an id of 0 ends it, and each id
    // is turned into its name in stored order.
    for (int id = ids.GetFirst(); id != 0; id = ids.GetNext()) {
      CString name;
      record->GetCatNameByID(id, name);
      names.emplace_back(name.GetString());
    }
    return names;
  }

  // Members initialise in declaration order, so engine, schema, commentator and table all exist
  // before MakeAgent builds the agent from them.
  SmartPtr<CConduitEngine> engine{new CConduitEngine};
  SmartPtr<CSchemaDefinition> schema = IToDoDescriptor::CreateSchema(engine.get());
  SmartPtr<CComentator> commentator{new CComentator};
  CTodoTable table;
  SmartPtr<CTaskDeskAgentSimple> agent = MakeAgent(&table);
};

TEST_F(TaskDeskTest, LineFeedsAreStoredAsCrLfAndReadBackAsLf) {
  SmartPtr<CToDoDescriptor> task(new CToDoDescriptor);
  task->SetDescription("Pay\nrent");
  task->SetNote("a\nb\nc");
  CTodoRecord record(&table);
  // PutDescription stores each line feed as CR LF, and GetDescription turns them back, so
  // "a\nb\nc" becomes "a\r\nb\r\nc" on the record.
  EXPECT_TRUE(agent->PutDescription(task.get(), &record));
  CString description, note;
  record.GetDescription(description);
  record.GetNote(note);
  EXPECT_EQ(std::string(description), "Pay\r\nrent");
  EXPECT_EQ(std::string(note), "a\r\nb\r\nc");
  SmartPtr<CToDoDescriptor> back(new CToDoDescriptor);
  agent->GetDescription(back.get(), &record);
  EXPECT_EQ(std::string(back->GetDescription()), "Pay\nrent");
  EXPECT_EQ(std::string(back->GetNote()), "a\nb\nc");
}

TEST_F(TaskDeskTest, CategoryTextIsParsedIntoIdsInTextOrder) {
  SmartPtr<CToDoDescriptor> task(new CToDoDescriptor);
  // The leading space must be trimmed, and the ids must keep the text order, giving Work then
  // Home.
  task->SetCategories(" Work,Home");
  std::unique_ptr<CTodoRecord> record = Append("x");
  EXPECT_TRUE(agent->PutDescription(task.get(), record.get(), true));
  EXPECT_EQ(CategoryNames(record.get()), (std::vector<std::string>{"Work", "Home"}));

  // Status is cleared so that any later write by PutModifyDescription would show up as a nonzero
  // status.
  table.ClearAllStatus();
  task = nullptr;
  SmartPtr<CToDoDescriptor> same(new CToDoDescriptor);
  agent->GetDescription(same.get(), record.get());
  // The same names in another case count as unchanged: the call returns false and the status stays
  // 0.
  same->SetCategories("work,home");
  EXPECT_FALSE(agent->PutModifyDescription(same.get(), record.get()));
  EXPECT_EQ(record->GetStatus(), 0);
}

TEST_F(TaskDeskTest, UnchangedTaskReportsNoChangeAndEachFieldCounts) {
  std::unique_ptr<CTodoRecord> record = Append("Call", 2);
  // The packed date holds 120 in bits 9 and up, 5 in bits 5 to 8 and 17 in bits 0 to 4;
  // DateHHToToDoDT turns it into seconds.
  record->SetDueDate(IPimDescriptor::DateHHToToDoDT((120 << 9) | (5 << 5) | 17));
  table.ClearAllStatus();
  SmartPtr<CToDoDescriptor> task(new CToDoDescriptor);
  agent->GetDescription(task.get(), record.get());
  EXPECT_EQ(task->GetDueDate(), (120 << 9) | (5 << 5) | 17);
  // A descriptor read straight from the record must match it, so modify reports no change.
  EXPECT_FALSE(agent->PutModifyDescription(task.get(), record.get()));

  // Each changed field alone (priority, completion, a cleared due date) must make modify return
  // true and reach the record.
  task->SetPriority(4);
  EXPECT_TRUE(agent->PutModifyDescription(task.get(), record.get()));
  EXPECT_EQ(record->GetPriority(), 4);
  task->SetIsComplete(true);
  EXPECT_TRUE(agent->PutModifyDescription(task.get(), record.get()));
  EXPECT_TRUE(record->IsCompleted());
  task->ClearDueDate();
  EXPECT_TRUE(agent->PutModifyDescription(task.get(), record.get()));
  EXPECT_EQ(record->GetDueDate(), IPimDescriptor::kNoDueDate);
}

TEST_F(TaskDeskTest, DueDatesConvertBothWays) {
  const unsigned short may17of2024 = (120 << 9) | (5 << 5) | 17;
  const long long seconds = IPimDescriptor::DateHHToToDoDT(may17of2024);
  // 1715904000 seconds is 19860 days of 86400 seconds, which is midnight at the start of that day.
  EXPECT_EQ(seconds, 1715904000);
  EXPECT_EQ(IPimDescriptor::DateToDoDTToHH(seconds), may17of2024);
  // An hour past midnight still maps back to the same packed date, so the time of day is dropped.
  EXPECT_EQ(IPimDescriptor::DateToDoDTToHH(seconds + 3600), may17of2024);
  // kNoDueDate and 0xFFFF map to each other in both directions.
  EXPECT_EQ(IPimDescriptor::DateToDoDTToHH(IPimDescriptor::kNoDueDate), 0xFFFF);
  EXPECT_EQ(IPimDescriptor::DateHHToToDoDT(0xFFFF), IPimDescriptor::kNoDueDate);
}

TEST_F(TaskDeskTest, LogShowsTwentyBytesAndThePriority) {
  std::unique_ptr<CTodoRecord> record = Append("abcdefghijklmnopqrstuvwxyz0123", 2);
  CString log;
  agent->LogRecordData(record.get(), log);
  // Only the first 20 of the 30 description bytes appear, after seven leading spaces, then ", "
  // and the priority.
  EXPECT_EQ(std::string(log), "       abcdefghijklmnopqrst, 2");
}

TEST_F(TaskDeskTest, ArchiveBesideTheTable) {
  EXPECT_EQ(std::string(agent->GetArchiveFileName()), "C:\\Data\\todo.tda");
  // A path without an extension gets .tda appended, so both paths give the same archive name.
  EXPECT_EQ(std::string(MakeAgent(&table, "C:\\Data\\todo")->GetArchiveFileName()), "C:\\Data\\todo.tda");
}

TEST_F(TaskDeskTest, TablesAndRecordsOfTheToDoKind) {
  CDbTable* made = nullptr;
  ASSERT_EQ(agent->CreateTable(made), 0);
  std::unique_ptr<CDbTable> owned(made);
  // CreateTable must produce a CTodoTable; the unique_ptr takes ownership so the table is deleted.
  EXPECT_NE(dynamic_cast<CTodoTable*>(made), nullptr);
  SmartPtr<CTaskDeskCategoryAgent> categories(
      new CTaskDeskCategoryAgent(engine.get(), schema.get(), commentator.get(), nullptr, &table, true));
  CDbTable* other = nullptr;
  ASSERT_EQ(categories->CreateTable(other), 0);
  std::unique_ptr<CDbTable> ownedOther(other);
  SmartPtr<CToDoMembershipAgent> members(
      new CToDoMembershipAgent(engine.get(), schema.get(), commentator.get(), nullptr, &table, true));
  // The membership agent's GetRecord returns a new record that the test owns and deletes.
  std::unique_ptr<CDbRecord> record(members->GetRecord(&table));
  EXPECT_NE(dynamic_cast<CTodoRecord*>(record.get()), nullptr);
}

// Desktop To Do table -> sync site kept in a site file -> another desktop To Do table.
TEST_F(TaskDeskTest, TaskMovesEndToEndThroughASiteFile) {
  // The site file is written under the test home's drive C, so its Sync folder must exist first.
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Sync");
  // The category column is added to the schema so that category membership travels with the
  // syncoid.
  IPimDescriptor::AddCategoryColumn(engine.get(), schema.get());
  // The description already holds CR LF, and the check on the other side expects it unchanged.
  std::unique_ptr<CTodoRecord> record = Append("File taxes\r\nbefore May", 3);
  record->SetNote("forms in drawer");
  record->SetDueDate(IPimDescriptor::DateHHToToDoDT((121 << 9) | (4 << 5) | 30));
  table.GetCategoryManager()->Add("Home");
  record->ReplaceCatID(0, table.GetCategoryManager()->GetIDbyName("Home"), 1);

  SmartPtr<CSyncSite> desk = engine->CreateSyncSite(1, 0);
  // The record becomes a schema record and then a syncoid in a fresh site, which is saved and
  // loaded back.
  engine->CreateSyncoid(desk.get(), agent->TranslateDbToSchema(record.get(), schema.get()).get());
  ASSERT_TRUE(engine->SaveSite(desk.get(), "C:\\Sync\\todo.site"));
  SmartPtr<CSyncSite> read = engine->LoadSite("C:\\Sync\\todo.site");
  ASSERT_TRUE(read.Exists());
  ASSERT_EQ(read->GetSyncoids()->GetSize(), 1u);

  CTodoTable other;
  SmartPtr<CTaskDeskAgentSimple> otherAgent = MakeAgent(&other);
  SmartPtr<IPimDescriptor> descriptor =
      otherAgent->GetDescriptor(read->GetSyncoids()->GetItem(0)->GetLatestVariant()->GetDatum().get());
  CTodoRecord arrived(&other);
  EXPECT_TRUE(otherAgent->PutDescription(descriptor.get(), &arrived));
  ASSERT_EQ(other.AppendRecord(&arrived), 0);
  CString description, note;
  arrived.GetDescription(description);
  arrived.GetNote(note);
  EXPECT_EQ(std::string(description), "File taxes\r\nbefore May");
  EXPECT_EQ(std::string(note), "forms in drawer");
  EXPECT_EQ(arrived.GetPriority(), 3);
  EXPECT_EQ(arrived.GetDueDate(), record->GetDueDate());
  // The category arrives by name, although "Home" was only ever added to the first table's
  // category manager.
  EXPECT_EQ(CategoryNames(&arrived), (std::vector<std::string>{"Home"}));
}

}  // namespace

TEST_F(TaskDeskTest, DesktopBlobIsKeptInItsOwnFieldBesideTheCompletionDate) {
  std::unique_ptr<CTodoRecord> record = Append("Pack");
  // Completing the record sets a completion date, which the blob write below must leave untouched.
  ASSERT_EQ(record->SetCompleted(TRUE, TRUE), 0);
  const __int64 completed = record->GetCompleteDate();
  SmartPtr<CToDoDescriptor> task(new CToDoDescriptor);
  agent->GetDescription(task.get(), record.get());
  // The bytes include 0x00 and 0xFE, so the blob must be kept as raw length-counted data rather
  // than as text.
  const unsigned char bytes[] = {0x00, 0x01, 0xFE, 0x7F};
  task->SetToDoBlob(SmartPtr<CBlobPrimitive>(new CBlobPrimitive(bytes, sizeof bytes)));
  EXPECT_TRUE(agent->PutModifyDescription(task.get(), record.get()));

  DWORD size = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(record->GetField(eTodoBlob, size, data), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size),
            std::string(reinterpret_cast<const char*>(bytes), 4));
  // The blob goes into eTodoBlob alone; the completion date read before the write is unchanged.
  EXPECT_EQ(record->GetCompleteDate(), completed);
  SmartPtr<CToDoDescriptor> again(new CToDoDescriptor);
  agent->GetDescription(again.get(), record.get());
  ASSERT_TRUE(again->GetToDoBlob().Exists());
  // A second read gets the blob back from the record with its length of 4.
  EXPECT_EQ(again->GetToDoBlob()->GetBlobLength(), 4u);
}
