#include <gtest/gtest.h>

#include <memory>

#include "outside/tabula50/CTodoTable.h"
#include "plugins/taskagents/CPimCondToDo.h"
#include "plugins/taskdesk/CTaskDeskAgentSimple.h"

namespace {

TEST(PimCondToDoTest, NamesSchemaAndAgents) {
  SmartPtr<CToDoCondBase> entry(new CToDoCondBase("To Do"));
  SmartPtr<CPimCond> condition = entry->GetPimCond();
  EXPECT_EQ(condition->ApplicationName(), "To Do");
  EXPECT_EQ(condition->GetApplicationInsert(), "todo_");
  EXPECT_EQ(condition->GetSchemaDefinition()->GetName(), "ToDoDBSchema");
  EXPECT_TRUE(condition->GetSchemaDefinition()->FindItem(51838).Exists());
  EXPECT_EQ(condition->GetConduitEngine().get(), entry->GetConduitEngine().get());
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
  std::unique_ptr<CDbTable> owned(made);
  EXPECT_NE(dynamic_cast<CTodoTable*>(made), nullptr);
}

}  // namespace
