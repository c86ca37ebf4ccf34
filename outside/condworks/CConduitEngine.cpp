/*
 * Builds the object-sync factories that a conduit engine needs and hands out schema and column
 * definitions made by them. The constructor makes one datum creator from the factory set's datum
 * factories, then builds the column and schema definition factories, which both receive that
 * creator, so it must exist first. Each of the three nested factory classes carries a fixed
 * CSyncId identity and, when asked for a recipe, makes a blank instance of its product with null
 * collaborators.
 */
#include <cstring>

#include "objmodel/CGuidRecipe.h"
#include "outside/condworks/IConduitEngine.h"
#include "outside/objsync/ObjSync.h"

namespace {

// All three nested factories share the first two identity words and differ only by tag: 1 for the
// creator factory, 2 for the column factory and 3 for the schema factory.
SmartPtr<CSyncId> Identity(unsigned int tag) {
  return SmartPtr<CSyncId>(new CSyncId(0x434e4457, 0x4f524b53, tag, 0));
}

// One factory per type per process, made on first use and kept until exit, so every engine passes
// the same factory pointer.
template <class F>
F* Shared() {
  static SmartPtr<F> factory(new F);
  return factory.get();
}

}  // namespace

class CConduitEngine::CreatorFactory : public CGuidFactory, public IFactory {
 public:
  CreatorFactory() : CGuidFactory(Identity(1).get()) {}
  // A blank creator whose datum factories are all null, made only as a recipe; the engine's
  // working creator is built in the constructor with the real factories.
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CDatumCreator(this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
  }
};

class CConduitEngine::ColumnFactoryFactory : public CGuidFactory, public IFactory {
 public:
  ColumnFactoryFactory() : CGuidFactory(Identity(2).get()) {}
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CColumnDefinitionFactory(this, nullptr));
  }
};

class CConduitEngine::SchemaFactoryFactory : public CGuidFactory, public IFactory {
 public:
  SchemaFactoryFactory() : CGuidFactory(Identity(3).get()) {}
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CSchemaDefinitionFactory(this, nullptr));
  }
};

CConduitEngine::CConduitEngine() {
  const CSyncFactorySet& set = FactorySet();
  creator = new CDatumCreator(
      Shared<CreatorFactory>(), set.GetDatumBlobFactory().get(), set.GetDateDatumFactory().get(),
      set.GetTimeDatumFactory().get(), set.GetInt16DatumFactory().get(), set.GetInt8DatumFactory().get(),
      set.GetUInt8DatumFactory().get(), set.GetBoolDatumFactory().get(), set.GetVectorDatumFactory().get(),
      set.GetDateTimeDatumFactory().get(), set.GetFloatDatumFactory().get(), set.GetCharDatumFactory().get(),
      set.GetInt64DatumFactory().get(), set.GetInt32DatumFactory().get(), set.GetUInt16DatumFactory().get(),
      set.GetUInt32DatumFactory().get(), set.GetUInt64DatumFactory().get());
  // Both definition factories receive the creator made just above, so the creator must be built
  // first.
  columns = new CColumnDefinitionFactory(Shared<ColumnFactoryFactory>(), creator.get());
  schemas = new CSchemaDefinitionFactory(Shared<SchemaFactoryFactory>(), creator.get());
}

CConduitEngine::~CConduitEngine() = default;

SmartPtr<IDatumCreator> CConduitEngine::CreateDatumCreator() {
  return SmartPtr<IDatumCreator>(creator.get());
}

SmartPtr<CSchemaDefinition> CConduitEngine::CreateSchemaDefinition(const char* name) {
  DbTableInfo info{};
  // A null name leaves the zeroed name field as it is.
  if (name) std::strncpy(info.name, name, sizeof info.name);
  return schemas->CreateSchemaDefinition(info);
}

SmartPtr<CColumnDefinition> CConduitEngine::CreateColumnDefinition(unsigned long columnID,
                                                                   unsigned long maxSize, unsigned char type,
                                                                   unsigned char attributes, const char* name,
                                                                   const char* viewName, bool keepOrder) {
  DbColumnDefn description{};
  // Ids and sizes are narrowed to 32 bits, so larger unsigned long values lose their high bits.
  description.columnID = static_cast<uint32_t>(columnID);
  description.maxSize = static_cast<uint32_t>(maxSize);
  description.type = type;
  description.attributes = attributes;
  if (name) std::strncpy(description.name, name, sizeof description.name);
  SmartPtr<CColumnDefinition> column = columns->CreateColumnDefinition(description, keepOrder);
  // A null viewName leaves the column's view name as the factory made it.
  if (viewName) column->SetViewName(viewName);
  return column;
}
