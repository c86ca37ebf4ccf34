/*
 * Builds the base layout: it clears the schema, adds the 13 base field types in position order,
 * and records where the id, status, category, placement, primary key, base index and device blob
 * sit.
 */
#include "rectables/CQvBaseSchema.h"

#include "rectables/CQvFieldBase.h"

IMPLEMENT_SERIAL(CQvBaseSchema, CBaseSchema, 1)

void CQvBaseSchema::DiscoverSchema() {
  Empty();
  for (WORD type : {kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger, kFieldInteger,
                    kFieldBoolean, kFieldBlob, kFieldStringMap, kFieldDwordMap, kFieldBlobMap, kFieldString,
                    kFieldString}) {
    AddField(type);
  }
  SetRecordIdPos(eQvRecordId);
  SetRecordStatusPos(eQvStatus);
  SetCategoryPos(eQvCategory);
  SetPlacementPos(eQvPlacement);
  m_primaryKeyPos = eQvPrimaryKey;
  m_baseIndexPos = eQvBaseIndex;
  m_deviceBlobPos = eQvDeviceBlob;
}
