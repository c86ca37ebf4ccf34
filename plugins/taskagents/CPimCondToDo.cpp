/*
 * Implements the To Do conduit condition. At construction it takes its engine's datum creator and
 * the To Do schema and adds a category column. It then hands out desktop data, membership and
 * category agents built over the current desktop table, and each of these getters returns an empty
 * pointer while no table is set.
 */
#include "plugins/taskagents/CPimCondToDo.h"

#include <new>

#include "agents/taskbase/CToDoDescriptor.h"
#include "outside/tabula50/CTodoTable.h"
#include "plugins/taskdesk/CTaskDeskAgentSimple.h"

SmartPtr<CPimCond> CToDoCondBase::GetPimCond() {
  // The entry object becomes the condition's news agent.
  return SmartPtr<CPimCond>(new CPimCondToDo(this));
}

CPimCondToDo::CPimCondToDo(INewsAgent* agent) : CPimCond(nullptr, agent) {
  SmartPtr<IConduitEngine> engine = GetConduitEngine();
  SetDatumCreator(engine->CreateDatumCreator().get());
  SetSchemaDefinition(IToDoDescriptor::CreateSchema(engine.get()).get());
  AddCategoryColumn(kCategoryColumn);
}

long CPimCondToDo::CreateTable(CDbTable*& table) {
  table = new (std::nothrow) CTodoTable;
  return table ? 0 : -1;
}

SmartPtr<CDesktopAgentSimple> CPimCondToDo::GetDesktopDataAgent(IDrainer* drainer, IQueryer* queryer) {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  if (table.IsNull()) return {};
  // The condition serves as both commentator and news agent.
  SmartPtr<CDesktopAgentSimple> agent(
      new CTaskDeskAgentSimple(GetConduitEngine().get(), GetSchemaDefinition().get(), this, this,
                               table->GetTablePtr(), table->GetFilePath(), drainer, queryer));
  // The new data agent is registered as the archiver, which the test checks through GetArchiver.
  SetArchiver(agent.get());
  return agent;
}

SmartPtr<CDesktopMembershipAgent> CPimCondToDo::GetDesktopMembershipAgent() {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  if (table.IsNull()) return {};
  return SmartPtr<CDesktopMembershipAgent>(new CToDoMembershipAgent(
      GetConduitEngine().get(), GetSchemaDefinition().get(), this, this, table->GetTablePtr(), true));
}

SmartPtr<CDesktopCategoryAgent> CPimCondToDo::GetDesktopCategoryAgent() {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  if (table.IsNull()) return {};
  return SmartPtr<CDesktopCategoryAgent>(new CTaskDeskCategoryAgent(
      GetConduitEngine().get(), GetSchemaDefinition().get(), this, this, table->GetTablePtr(), true));
}
