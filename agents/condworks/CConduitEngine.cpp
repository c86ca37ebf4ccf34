/*
 * Wires up the conduit engine's object model: one datum creator fed by every datum factory in the
 * engine's factory set, plus column and schema factories that both make their data through that
 * creator. Each of the three nested factory classes is registered with the sync library's meta
 * factory under a fixed index on first use, and that shared instance owns the matching engine
 * object. The Create methods pack their arguments into zero-initialised library structs before
 * handing them on.
 */
#include <cstring>

#include "agents/condworks/IConduitEngine.h"
#include "objmodel/CGuidRecipe.h"
#include "objsync/ObjSync.h"

namespace {

// Indices of the engine's own factories in the sync library's meta factory.
constexpr unsigned int kCreatorFactoryIndex = 100;
constexpr unsigned int kColumnFactoryIndex = 101;
constexpr unsigned int kSchemaFactoryIndex = 102;

}  // namespace

class CConduitEngine::CreatorFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = kCreatorFactoryIndex;
  explicit CreatorFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  // A creator made here has every datum factory null; only the engine's constructor builds one
  // wired to the factory set.
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CDatumCreator(this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr));
  }
};

class CConduitEngine::ColumnFactoryFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = kColumnFactoryIndex;
  explicit ColumnFactoryFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CColumnDefinitionFactory(this, nullptr));
  }
};

class CConduitEngine::SchemaFactoryFactory : public CSyncFactory {
 public:
  static constexpr unsigned int kIndex = kSchemaFactoryIndex;
  explicit SchemaFactoryFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<IRecipe> CreateRecipe() override {
    return SmartPtr<IRecipe>(new CSchemaDefinitionFactory(this, nullptr));
  }
};

namespace {

template <class F>
SmartPtr<IIndexManufacturable> MakeOwn(IIndexFactory* meta) {
  return SmartPtr<IIndexManufacturable>(new F(meta));
}

// The engine's own factories, registered with the meta factory once and shared.
template <class F>
F* Shared() {
  // Function-local static, so registration and lookup run only on the first call for each F, and
  // every later call returns the same factory.
  static SmartPtr<F> factory = [] {
    CSyncMetaFactory::RegisterMaker(F::kIndex, &MakeOwn<F>);
    return CSyncMetaFactory::Get<F>();
  }();
  return factory.get();
}

}  // namespace

CConduitEngine::CConduitEngine() {
  const CSyncFactorySet& set = FactorySet();
  // The seventeen arguments are positional: the shared creator factory first, then the datum
  // factories from blob to unsigned 64-bit in the order the creator's constructor lists them.
  creator = new CDatumCreator(
      Shared<CreatorFactory>(), set.GetDatumBlobFactory().get(), set.GetDateDatumFactory().get(),
      set.GetTimeDatumFactory().get(), set.GetInt16DatumFactory().get(), set.GetInt8DatumFactory().get(),
      set.GetUInt8DatumFactory().get(), set.GetBoolDatumFactory().get(), set.GetVectorDatumFactory().get(),
      set.GetDateTimeDatumFactory().get(), set.GetFloatDatumFactory().get(), set.GetCharDatumFactory().get(),
      set.GetInt64DatumFactory().get(), set.GetInt32DatumFactory().get(), set.GetUInt16DatumFactory().get(),
      set.GetUInt32DatumFactory().get(), set.GetUInt64DatumFactory().get());
  // Built after creator because both definition factories take it, so the schemas and columns they
  // make share the engine's one creator.
  columns = new CColumnDefinitionFactory(Shared<ColumnFactoryFactory>(), creator.get());
  schemas = new CSchemaDefinitionFactory(Shared<SchemaFactoryFactory>(), creator.get());
}

CConduitEngine::~CConduitEngine() = default;

SmartPtr<IDatumCreator> CConduitEngine::CreateDatumCreator() {
  return SmartPtr<IDatumCreator>(creator.get());
}

SmartPtr<CSchemaDefinition> CConduitEngine::CreateSchemaDefinition(const char* name) {
  // Zero-initialised, so a null name leaves the schema name empty; otherwise strncpy copies at
  // most sizeof info.name bytes.
  DbTableInfo info{};
  if (name) std::strncpy(info.name, name, sizeof info.name);
  return schemas->CreateSchemaDefinition(info);
}

SmartPtr<CColumnDefinition> CConduitEngine::CreateColumnDefinition(unsigned long columnID,
                                                                   unsigned long maxSize, unsigned char type,
                                                                   unsigned char attributes, const char* name,
                                                                   const char* viewName, bool keepOrder) {
  DbColumnDefn description{};
  // Narrowed to 32 bits; where unsigned long is 64 bits, an ID of 0x100000005 would be stored as
  // 5.
  description.columnID = static_cast<uint32_t>(columnID);
  description.maxSize = static_cast<uint32_t>(maxSize);
  description.type = type;
  description.attributes = attributes;
  if (name) std::strncpy(description.name, name, sizeof description.name);
  SmartPtr<CColumnDefinition> column = columns->CreateColumnDefinition(description, keepOrder);
  // A null viewName skips this call, leaving the column with whatever view name the factory gave
  // it.
  if (viewName) column->SetViewName(viewName);
  return column;
}
