/*
 * Checks the To Do condition that the entry object makes. It covers the names, schema, engine,
 * agent kinds and archive name, the framework's handheld agent, and the table the condition
 * creates. It also follows a task from one condition's desktop table through a saved sync site
 * file into another condition's table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "outside/tabula50/CTodoTable.h"
#include "plugins/taskagents/CPimCondToDo.h"
#include "objsync/ObjSync.h"
#include "outside/tabula50/TabulaTypes.h"
#include "plugins/taskdesk/CTaskDeskAgentSimple.h"
#include "testing/TestHome.h"

namespace {

TEST(PimCondToDoTest, NamesSchemaAndAgents) {
  SmartPtr<CToDoCondBase> entry(new CToDoCondBase("To Do"));
  SmartPtr<CPimCond> condition = entry->GetPimCond();
  EXPECT_EQ(condition->ApplicationName(), "To Do");
  EXPECT_EQ(condition->GetApplicationInsert(), "todo_");
  EXPECT_EQ(condition->GetSchemaDefinition()->GetName(), "ToDoDBSchema");
  // The category column added by the condition's constructor.
  EXPECT_TRUE(condition->GetSchemaDefinition()->FindItem(51838).Exists());
  EXPECT_EQ(condition->GetConduitEngine().get(), entry->GetConduitEngine().get());
  // No desktop table is set yet, so there is no data agent.
  EXPECT_TRUE(condition->GetDesktopDataAgent(nullptr, nullptr).IsNull());

  auto* table = new CTodoTable;
  condition->SetDesktopTable(SmartPtr<CDesktopTable>(new CDesktopTable(table, "C:\\Data\\todo.dat")).get());
  SmartPtr<CDesktopAgentSimple> agent = condition->GetDesktopDataAgent(nullptr, nullptr);
  ASSERT_NE(dynamic_cast<CTaskDeskAgentSimple*>(agent.get()), nullptr);
  EXPECT_EQ(condition->GetArchiver(), agent.get());
  EXPECT_EQ(std::string(agent->GetArchiveFileName()), "C:\\Data\\todo.tda");
  EXPECT_NE(dynamic_cast<CToDoMembershipAgent*>(condition->GetDesktopMembershipAgent().get()), nullptr);
  EXPECT_NE(dynamic_cast<CTaskDeskCategoryAgent*>(condition->GetDesktopCategoryAgent().get()), nullptr);
  // The framework's handheld agent and no custom labels.
  EXPECT_FALSE(condition
                   ->CreateHandheldDataAgent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr)
                   ->GetFlag());
  condition->SyncCustomFields(0x2, 0x2);

  CDbTable* made = nullptr;
  ASSERT_EQ(condition->CreateTable(made), 0);
  // The created table is the test's to free.
  std::unique_ptr<CDbTable> owned(made);
  EXPECT_NE(dynamic_cast<CTodoTable*>(made), nullptr);
}

}  // namespace

namespace {

// To Do table -> the condition's desktop agent -> sync site file -> another condition's table.
TEST(PimCondToDoTest, TaskMovesEndToEndThroughTheCondition) {
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Sync");
  SmartPtr<CToDoCondBase> entry(new CToDoCondBase("To Do"));
  // Both conditions come from one entry and share its engine, as the first test checks.
  SmartPtr<CPimCond> desk = entry->GetPimCond(), other = entry->GetPimCond();
  auto* deskTable = new CTodoTable;
  auto* otherTable = new CTodoTable;
  desk->SetDesktopTable(SmartPtr<CDesktopTable>(new CDesktopTable(deskTable, "C:\\Data\\todo.dat")).get());
  other->SetDesktopTable(SmartPtr<CDesktopTable>(new CDesktopTable(otherTable, "C:\\Data\\todo2.dat")).get());

  CTodoRecord record(deskTable);
  record.SetDescription("Renew passport");
  record.SetPriority(2);
  // Priority 2 and private give the round trip non-default values to check.
  record.SetBool(eTodoPrivate, TRUE);
  ASSERT_EQ(deskTable->AppendRecord(&record), 0);

  SmartPtr<IConduitEngine> engine = entry->GetConduitEngine();
  SmartPtr<CSyncSite> site = engine->CreateSyncSite(7, 0);
  SmartPtr<CDesktopAgentSimple> deskAgent = desk->GetDesktopDataAgent(nullptr, nullptr);
  // The desk condition's agent turns the record into a schema record for a new syncoid in the
  // site.
  engine->CreateSyncoid(site.get(),
                        deskAgent->TranslateDbToSchema(&record, desk->GetSchemaDefinition().get()).get());
  // The whole site is written to a file and read back, not an update.
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\todo.site"));

  SmartPtr<CSyncSite> read = engine->LoadSite("C:\\Sync\\todo.site");
  ASSERT_TRUE(read.Exists());
  SmartPtr<CDesktopAgentSimple> otherAgent = other->GetDesktopDataAgent(nullptr, nullptr);
  SmartPtr<IPimDescriptor> task =
      otherAgent->GetDescriptor(read->GetSyncoids()->GetItem(0)->GetLatestVariant()->GetDatum().get());
  // GetRecord makes a To Do record for the second table, so PutDescription can use the typed
  // setters.
  std::unique_ptr<CDbRecord> arrived(otherAgent->GetRecord(otherTable));
  EXPECT_TRUE(otherAgent->PutDescription(task.get(), arrived.get()));
  ASSERT_EQ(otherTable->AppendRecord(arrived.get()), 0);
  auto* todo = dynamic_cast<CTodoRecord*>(arrived.get());
  ASSERT_NE(todo, nullptr);
  CString description;
  todo->GetDescription(description);
  EXPECT_EQ(std::string(description), "Renew passport");
  EXPECT_EQ(todo->GetPriority(), 2);
  EXPECT_TRUE(todo->IsTrue(eTodoPrivate));
  // The original had no due date set, and that empty value survives the trip.
  EXPECT_EQ(todo->GetDueDate(), IPimDescriptor::kNoDueDate);
}

}  // namespace
