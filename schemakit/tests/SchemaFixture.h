// Test helpers: the engine side that makes creators and schema factories (as the agent engine
// does), a schema builder, and an object-stream round trip in memory.
#pragma once

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "objmodel/ObjModel.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "objsync/ObjSync.h"
#include "schemakit/SchemaKit.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"
#include "serial/MemoryByteLayer.h"
#include "testing/MemorySerializer.h"

// The agent engine's side of the schema model, as far as the tests need it.
class CConduitEngine {
 public:
  // Factories known by identity, so that streams can name them from the root factory.
  template <class T, unsigned int Tag>
  class OwnFactory : public CGuidFactory, public IFactory {
   public:
    // Each factory gets its own sync ID, and Tag tells the three apart, so the root factory can
    // find the right one when a stream names it.
    OwnFactory() : CGuidFactory(SmartPtr<CSyncId>(new CSyncId(0x54455354, Tag, 0, 0)).get()) {}
    // Overload resolution on the type of this picks the Blank that makes an empty object of the
    // matching class for the unserializer.
    SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(Blank(this)); }
  };

  // The own factory is made once and shared by every creator. Each call builds a new CDatumCreator
  // from the sixteen datum factories in a fixed order, which is also the order ComponentNames
  // reports.
  static SmartPtr<CDatumCreator> Creator() {
    static SmartPtr<IFactory> own(new OwnFactory<CDatumCreator, 1>);
    return SmartPtr<CDatumCreator>(
        new CDatumCreator(own.get(), Get<CDatumBlobFactory>(), Get<CDateDatumFactory>(),
                          Get<CTimeDatumFactory>(), Get<CInt16DatumFactory>(), Get<CInt8DatumFactory>(),
                          Get<CUInt8DatumFactory>(), Get<CBoolDatumFactory>(), Get<CVectorDatumFactory>(),
                          Get<CDateTimeDatumFactory>(), Get<CFloatDatumFactory>(), Get<CCharDatumFactory>(),
                          Get<CInt64DatumFactory>(), Get<CInt32DatumFactory>(), Get<CUInt16DatumFactory>(),
                          Get<CUInt32DatumFactory>(), Get<CUInt64DatumFactory>()));
  }
  // As with the creator, one own factory is made once. Each call makes a new column factory that
  // converts through the given creator.
  static SmartPtr<CColumnDefinitionFactory> ColumnFactory(IDatumCreator* creator) {
    static SmartPtr<IFactory> own(new OwnFactory<CColumnDefinitionFactory, 2>);
    return SmartPtr<CColumnDefinitionFactory>(new CColumnDefinitionFactory(own.get(), creator));
  }
  static SmartPtr<CSchemaDefinitionFactory> SchemaFactory(IDatumCreator* creator) {
    static SmartPtr<IFactory> own(new OwnFactory<CSchemaDefinitionFactory, 3>);
    return SmartPtr<CSchemaDefinitionFactory>(new CSchemaDefinitionFactory(own.get(), creator));
  }
  // Lets a test swap the creator a column factory converts through.
  static void SetCreator(CColumnDefinitionFactory* factory, IDatumCreator* creator) {
    factory->SetDatumCreator(creator);
  }

 private:
  template <class F>
  static F* Get() {
    // Each factory class is fetched from the meta factory once and then reused, so every creator
    // made here shares the same datum factories.
    static SmartPtr<F> factory = CSyncMetaFactory::Get<F>();
    return factory.get();
  }
  static IRecipe* Blank(OwnFactory<CDatumCreator, 1>* own) {
    // The object the unserializer starts from has every datum factory set to null at this point.
    return new CDatumCreator(own, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  static IRecipe* Blank(OwnFactory<CColumnDefinitionFactory, 2>* own) {
    return new CColumnDefinitionFactory(own, nullptr);
  }
  static IRecipe* Blank(OwnFactory<CSchemaDefinitionFactory, 3>* own) {
    return new CSchemaDefinitionFactory(own, nullptr);
  }
};

namespace schematest {

inline DbColumnDefn Column(uint32_t id, uint8_t type, const char* name = "", uint32_t maxSize = 0,
                           uint8_t attributes = 4) {
  // Value-initialized, so every field not set below is zero.
  DbColumnDefn d{};
  d.columnID = id;
  d.maxSize = maxSize;
  d.type = type;
  d.attributes = attributes;
  std::strncpy(d.name, name, sizeof d.name);
  return d;
}

inline DbTableInfo Table(const char* name) {
  DbTableInfo t{};
  std::strncpy(t.name, name, sizeof t.name);
  return t;
}

// A creator, a column factory and a schema factory sharing it.
struct Model {
  // Members initialize in declaration order. The creator is therefore made before columns and
  // schemas receive creator.get(); moving it below them would hand them a creator that does not
  // exist yet.
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  SmartPtr<CColumnDefinitionFactory> columns = CConduitEngine::ColumnFactory(creator.get());
  SmartPtr<CSchemaDefinitionFactory> schemas = CConduitEngine::SchemaFactory(creator.get());

  SmartPtr<CColumnDefinition> MakeColumn(uint32_t id, uint8_t type, const char* name = "",
                                         uint32_t maxSize = 0) {
    // The type and maxSize given here decide how records later store and cut values for this
    // column.
    return columns->CreateColumnDefinition(Column(id, type, name, maxSize), false);
  }
  SmartPtr<CSchemaDefinition> MakeSchema(const char* name) {
    return schemas->CreateSchemaDefinition(Table(name));
  }
};

using skarn::testing::MemorySerializer;

// Writes one object framed by OnBegin and OnEnd, naming factories relative to the root factory,
// and returns the bytes collected in memory.
inline std::vector<unsigned char> Write(IManufacturable* item) {
  SmartPtr<MemorySerializer> bytes(new MemorySerializer);
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableSerializer> serializer(new CManufacturableSerializer(bytes.get(), root.get()));
  serializer->OnBegin();
  serializer->OnItem(item);
  serializer->OnEnd();
  return bytes->Written();
}

inline SmartPtr<IManufacturable> Read(const std::vector<unsigned char>& bytes) {
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableUnserializer> objects(new CManufacturableUnserializer(sink.get(), root.get()));
  // The stream reader decodes the bytes and passes them to the manufacturable reader, which builds
  // objects through the root factory and puts them in the sink.
  SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(objects.get()));
  skarn::MemoryByteLayerRead layer(bytes.data(), bytes.size());
  // A failed read or a stream with no object gives a null pointer instead of an error.
  if (!reader->Unserialize(&layer) || sink->GetSize() == 0) return {};
  return sink->GetItem(0);
}

template <class T>
SmartPtr<T> RoundTrip(IManufacturable* item) {
  SmartPtr<IManufacturable> read = Read(Write(item));
  // dynamic_cast gives null when the read object is of another class, so callers check Exists.
  return SmartPtr<T>(dynamic_cast<T*>(read.get()));
}

// The names of an object's components, in order.
inline std::vector<std::string> ComponentNames(IComponent* object) {
  std::vector<std::string> names;
  SmartPtr<ITraversable> list = object->GetComponentTraversable();
  SmartPtr<IRepresentableIterator> it = list->GetComponents();
  while (it->HasMoreElements()) names.push_back(it->GetNextElement()->Name());
  return names;
}

}  // namespace schematest
