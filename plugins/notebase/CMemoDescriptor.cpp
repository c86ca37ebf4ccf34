/*
 * Constructs memos, each starting empty with a fresh blob. A memo is filled from a datum only when
 * it is a schema record, or copied from another memo with a duplicated blob; a null source stays
 * empty.
 */
#include "plugins/notebase/CMemoDescriptor.h"

CMemoDescriptor::CMemoDescriptor() : memoBlob(new CBlobPrimitive) {}

CMemoDescriptor::CMemoDescriptor(IDatum* datum) : CMemoDescriptor() {
  if (auto* record = dynamic_cast<CSchemaRecord*>(datum)) ConvertFromSchema(record);
}

CMemoDescriptor::CMemoDescriptor(SmartPtr<CMemoDescriptor> source) : CMemoDescriptor() {
  if (source.IsNull()) return;
  description = source->GetDescription();
  categories = source->categories;
  color = source->color;
  isPrivate = source->isPrivate;
  if (source->memoBlob.Exists()) memoBlob = new CBlobPrimitive(*source->memoBlob);
}
