// Base of the objects that work on one table schema.
#pragma once

#include "schemakit/CSchemaDefinition.h"

class CSchemaAware : public virtual CRefCount {
 public:
  virtual SmartPtr<CSchemaDefinition> GetSchemaDefinition() { return schema; }

 protected:
  CSchemaAware() = default;
  explicit CSchemaAware(CSchemaDefinition* schema) : schema(schema) {}
  // The new schema is counted before the old one is released.
  virtual void SetSchemaDefinition(CSchemaDefinition* newSchema) { schema = newSchema; }

 private:
  SmartPtr<CSchemaDefinition> schema;
};
