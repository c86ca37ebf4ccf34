/*
 * Construction and helpers of the PIM conduit bridge. A CPimCond takes the conduit engine of the
 * news agent it is given when that agent is a CPimCondBase, and otherwise makes a fresh
 * CConduitEngine. It creates handheld data agents with the flag off and can add a text-vector
 * "Categories" column to its schema. CDesktopTable owns its table and deletes it.
 */
#include "agents/agentbridge/CPimCond.h"

namespace {

// dynamic_cast yields nullptr for a null agent or one that is not a CPimCondBase, and then the
// constructor makes its own engine.
IConduitEngine* EngineOf(INewsAgent* agent) {
  auto* entry = dynamic_cast<CPimCondBase*>(agent);
  return entry ? entry->GetConduitEngine().get() : nullptr;
}

}  // namespace

CDesktopTable::~CDesktopTable() {
  delete table;
}

CHandheldDataAgent::CHandheldDataAgent(IConduitEngine* engine, CSchemaDefinition* schema,
                                       CHandheldDataBase* database, CDesktopAgentSimple* archiver,
                                       CComentator*, INewsAgent*, IDrainer*, IQueryer*, IContinuation*,
                                       bool flag)
    : engine(engine), schema(schema), database(database), archiver(archiver), flag(flag) {}

CPimCondBase::CPimCondBase(const CString& name) : name(name), engine(new CConduitEngine) {}

// EngineOf runs twice: once to test for an engine, then again to take it.
CPimCond::CPimCond(CSchemaDefinition* schema, INewsAgent* agent)
    : CSchemaAware(schema),
      CDatumCreatorHolder(nullptr),
      CConduitEngineHolder(EngineOf(agent) ? EngineOf(agent) : new CConduitEngine),
      newsAgent(agent) {}

void CPimCond::SyncCustomFields(unsigned short, unsigned short) {}

SmartPtr<CHandheldDataAgent> CPimCond::CreateHandheldDataAgent(
    IConduitEngine* engine, CSchemaDefinition* schema, CHandheldDataBase* database,
    CDesktopAgentSimple* archiver, CComentator* commentator, INewsAgent* newsAgent, IDrainer* drainer,
    IQueryer* queryer, IContinuation* continuation) {
  return SmartPtr<CHandheldDataAgent>(new CHandheldDataAgent(
      engine, schema, database, archiver, commentator, newsAgent, drainer, queryer, continuation, false));
}

void CPimCond::AddCategoryColumn(unsigned long columnID) {
  SmartPtr<CSchemaDefinition> schema = GetSchemaDefinition();
  SmartPtr<IConduitEngine> engine = GetConduitEngine();
  // Returns with nothing added when the schema or engine is missing or the column already exists,
  // so repeated calls add the column at most once.
  if (schema.IsNull() || engine.IsNull() || schema->FindItem(columnID).Exists()) return;
  schema->AddColumn(
      engine->CreateColumnDefinition(columnID, 0, kColumnTextVector, 4, "Categories", "Categories", true)
          .get());
}
