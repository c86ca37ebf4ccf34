// Stand-in for the agent framework's conduit engine (CondWorks): the engine every agent and
// descriptor receives. Besides the engine facade it hands out the datum creator and makes the
// schema model's schemas and columns.
#pragma once

#include "ferrot/CFerrotEngine.h"
#include "schemakit/SchemaKit.h"

class IConduitEngine : public virtual IFerrotEngine {
 public:
  virtual SmartPtr<IDatumCreator> CreateDatumCreator() = 0;
  // A new schema with that name (at most 32 characters are kept) and no columns.
  virtual SmartPtr<CSchemaDefinition> CreateSchemaDefinition(const char* name) = 0;
  // A new column; its view name is viewName (the name when null).
  virtual SmartPtr<CColumnDefinition> CreateColumnDefinition(unsigned long columnID, unsigned long maxSize,
                                                             unsigned char type, unsigned char attributes,
                                                             const char* name, const char* viewName,
                                                             bool keepOrder) = 0;

 protected:
  IConduitEngine() = default;
};

class CConduitEngine : public CFerrotEngine, public IConduitEngine {
 public:
  CConduitEngine();
  ~CConduitEngine() override;

  SmartPtr<IDatumCreator> CreateDatumCreator() override;
  SmartPtr<CSchemaDefinition> CreateSchemaDefinition(const char* name) override;
  SmartPtr<CColumnDefinition> CreateColumnDefinition(unsigned long columnID, unsigned long maxSize,
                                                     unsigned char type, unsigned char attributes,
                                                     const char* name, const char* viewName,
                                                     bool keepOrder) override;

  // The factories are known by class identity, so that update files can hold schema records.
  class CreatorFactory;
  class ColumnFactoryFactory;
  class SchemaFactoryFactory;

 private:
  SmartPtr<CDatumCreator> creator;
  SmartPtr<CColumnDefinitionFactory> columns;
  SmartPtr<CSchemaDefinitionFactory> schemas;
};
