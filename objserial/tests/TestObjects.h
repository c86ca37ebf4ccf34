// Objects for the serialiser tests: a node class known by identity, with one field of every
// kind, and an event recorder.
#pragma once

#include <string>
#include <vector>

#include "objmodel/ObjModel.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "serial/MemoryByteLayer.h"
#include "testing/EventRecorder.h"
#include "testing/MemorySerializer.h"

namespace testobjects {

using skarn::testing::EventRecorder;
using skarn::testing::MemorySerializer;

class NodeFactory;

// Every kind of component: numbers of each width, a string, a blob, a reference, a nested
// component and an array of references.
class Node : public CBaseComponent {
 public:
  explicit Node(IFactory* factory)
      : CBaseComponent(factory), blob(new CBlobPrimitive), children(new CManufacturableArray) {
    ++s_live;
  }
  ~Node() override { --s_live; }
  // Nodes not yet freed, to find objects that nothing frees.
  static int Live() { return s_live; }

  void Composition(ICompose* c) override {
    AddUINT32(c, u32, "u32");
    AddINT32(c, i32, "i32");
    AddINT16(c, i16, "i16");
    AddINT64(c, i64, "i64");
    AddUINT8(c, u8, "u8");
    AddFloat(c, f, "f");
    AddBool(c, flag, "flag");
    AddChar(c, ch, "ch");
    AddString(c, text, "text");
    AddPrimitive(c, blob.get(), "blob");
    AddManufacturable(c, new TRefMaker<SmartPtr<IManufacturable>, IManufacturable>(this, &link), "link");
    SmartPtr<ICompose> sub = c->SubComponent("pair");
    AddUINT16(sub.get(), pairA, "a");
    AddCharArray(sub.get(), pairB, sizeof pairB, "b");
    AddTraversable(c, children.get(), "children");
  }

  unsigned int u32 = 0;
  int i32 = 0;
  short i16 = 0;
  int64_t i64 = 0;
  unsigned char u8 = 0;
  float f = 0;
  bool flag = false;
  char ch = 0;
  std::string text;
  SmartPtr<CBlobPrimitive> blob;
  SmartPtr<IManufacturable> link;
  unsigned short pairA = 0;
  char pairB[3] = {0, 0, 0};
  SmartPtr<CManufacturableArray> children;

 private:
  inline static int s_live = 0;
};

// {6E6F6465-0000-0000-0000-000000000001}: a factory known by identity that makes nodes.
class NodeFactory : public IFactory, public CGuidFactory {
 public:
  NodeFactory() : CGuidFactory(std::string("{6E6F6465-0000-0000-0000-000000000001}")) {}
  SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(new Node(this)); }
};

// Replays bytes into an unserialiser feeding sink, with the root factory as number 1.
inline bool ReadBytes(const std::vector<unsigned char>& bytes, IManufacturableSink* sink) {
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableUnserializer> objects(new CManufacturableUnserializer(sink, root.get()));
  SmartPtr<CStreamUnserializer> stream(new CStreamUnserializer(objects.get()));
  skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
  return stream->Unserialize(&source);
}

// Writes the items as one stream, with the root factory as number 1.
inline std::vector<unsigned char> WriteItems(const std::vector<IManufacturable*>& items, bool* ok = nullptr) {
  SmartPtr<MemorySerializer> bytes(new MemorySerializer);
  SmartPtr<CManufacturableSerializer> writer(
      new CManufacturableSerializer(bytes.get(), CRootIdFactory::GetRootFactory().get()));
  bool good = writer->OnBegin();
  for (IManufacturable* item : items) good = writer->OnItem(item) && good;
  good = writer->OnEnd() && good;
  if (ok) *ok = good;
  return bytes->Written();
}

}  // namespace testobjects
