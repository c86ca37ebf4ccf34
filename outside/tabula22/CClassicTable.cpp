/*
 * Builds a classic table's schema in a fixed order: four integer fields registered as record id,
 * status, category and placement, then the private flag, then the kind's own field types.
 */
#include "outside/tabula22/CClassicTable.h"

CClassicTable::CClassicTable(DWORD kind, int schemaId, std::initializer_list<WORD> ownTypes)
    : CBaseTable(kind) {
  auto* schema = new CBaseSchema(schemaId);
  schema->SetRecordIdPos(schema->AddField(TD_INTEGER));
  schema->SetRecordStatusPos(schema->AddField(TD_INTEGER));
  schema->SetCategoryPos(schema->AddField(TD_INTEGER));
  schema->SetPlacementPos(schema->AddField(TD_INTEGER));
  schema->AddField(TD_BOOLEAN);
  for (WORD t : ownTypes) schema->AddField(t);
  SetMySchema(schema);
}
