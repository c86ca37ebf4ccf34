// The reader fills the fields a recipe lists through Composition in place; read through their
// representatives instead, or with every primitive handed over as its three events, the same
// streams must give the same objects and the same result.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "objserial/CFieldPrimitive.h"
#include "objserial/tests/TestObjects.h"

namespace {

using namespace testobjects;
using Bytes = std::vector<unsigned char>;

bool g_byRepresentatives = false;

// A field of every value kind, an object and a traversable, without nested lists.
class Flat : public CBaseComponent {
 public:
  explicit Flat(IFactory* factory) : CBaseComponent(factory), children(new CManufacturableArray) {}
  IComponent* ComposedFields() override { return g_byRepresentatives ? nullptr : this; }
  void Composition(ICompose* c) override {
    AddUINT32(c, u32, "u32");
    AddINT32(c, i32, "i32");
    AddUINT16(c, u16, "u16");
    AddINT16(c, i16, "i16");
    AddUINT64(c, u64, "u64");
    AddINT64(c, i64, "i64");
    AddUINT8(c, u8, "u8");
    AddINT8(c, i8, "i8");
    AddFloat(c, f, "f");
    AddBool(c, flag, "flag");
    AddChar(c, ch, "ch");
    AddString(c, text, "text");
    AddCharArray(c, code, sizeof code, "code");
    AddManufacturable(c, new TRefMaker<SmartPtr<IManufacturable>, IManufacturable>(this, &link), "link");
    AddTraversable(c, children.get(), "children");
  }
  std::string Dump() const {
    std::ostringstream out;
    out << u32 << ' ' << i32 << ' ' << u16 << ' ' << i16 << ' ' << u64 << ' ' << i64 << ' ' << int(u8) << ' '
        << int(i8) << ' ' << std::bit_cast<uint32_t>(f) << ' ' << flag << ' ' << int(ch) << " [" << text
        << "] [" << std::string(code, sizeof code) << "] " << (link.Exists() ? "link" : "-") << ' '
        << children->GetSize();
    return out.str();
  }
  // Breaks what a damaged stream may have tied into a cycle.
  void Unlink() {
    link = nullptr;
    children = new CManufacturableArray;
  }

  // Not zero at first, so that the bytes a stream leaves out must be set to zero.
  unsigned int u32 = 0xA5A5A5A5;
  int i32 = -0x5A5A5A5A;
  unsigned short u16 = 0xA5A5;
  short i16 = -0x5A5A;
  uint64_t u64 = 0xA5A5A5A5A5A5A5A5;
  int64_t i64 = -0x5A5A5A5A5A5A5A5A;
  unsigned char u8 = 0xA5;
  signed char i8 = -0x5A;
  float f = -1.5f;
  bool flag = true;
  char ch = 'z';
  std::string text = "initial";
  char code[3] = {'q', 'r', 's'};
  SmartPtr<IManufacturable> link;
  SmartPtr<CManufacturableArray> children;
};

// {666C6174-0000-0000-0000-000000000001}
class FlatFactory : public IFactory, public CGuidFactory {
 public:
  FlatFactory() : CGuidFactory(std::string("{666C6174-0000-0000-0000-000000000001}")) {}
  SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(new Flat(this)); }
};

struct Outcome {
  bool ok;
  std::vector<std::string> objects;
  bool operator==(const Outcome&) const = default;
};

// Hands every event on as it is, but a whole primitive as its three events: the reader's tasks
// then never take a primitive whole.
class EventByEvent : public ISerial {
 public:
  explicit EventByEvent(ISerial* to) : to(to) {}
  bool OnBegin() override { return to->OnBegin(); }
  bool OnMarkBegin() override { return to->OnMarkBegin(); }
  bool OnPrimitiveBegin() override { return to->OnPrimitiveBegin(); }
  bool OnPrimitiveNextByte(unsigned char b) override { return to->OnPrimitiveNextByte(b); }
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override {
    return to->OnPrimitiveBytes(bytes, count);
  }
  bool OnPrimitiveEnd() override { return to->OnPrimitiveEnd(); }
  bool OnMarkEnd() override { return to->OnMarkEnd(); }
  bool OnCancel() override { return to->OnCancel(); }
  bool OnEnd() override { return to->OnEnd(); }

 private:
  SmartPtr<ISerial> to;
};

bool ReadEventByEvent(const Bytes& bytes, IManufacturableSink* sink) {
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableUnserializer> objects(new CManufacturableUnserializer(sink, root.get()));
  SmartPtr<EventByEvent> events(new EventByEvent(objects.get()));
  SmartPtr<CStreamUnserializer> stream(new CStreamUnserializer(events.get()));
  skarn::MemoryByteLayerRead source(bytes.data(), bytes.size());
  return stream->Unserialize(&source);
}

Outcome ReadFlat(const Bytes& bytes, bool byRepresentatives, bool eventByEvent = false) {
  g_byRepresentatives = byRepresentatives;
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  Outcome outcome{eventByEvent ? ReadEventByEvent(bytes, sink.get()) : ReadBytes(bytes, sink.get()), {}};
  g_byRepresentatives = false;
  std::vector<SmartPtr<Flat>> read;
  for (unsigned int i = 0; i < sink->GetSize(); ++i) {
    SmartPtr<Flat> flat(dynamic_cast<Flat*>(sink->GetItem(i).get()));
    outcome.objects.push_back(flat.Exists() ? flat->Dump() : "other");
    if (flat.Exists()) read.push_back(flat);
  }
  for (auto& flat : read) flat->Unlink();
  return outcome;
}

TEST(FieldReadTest, FieldsFilledInPlaceReadAsThroughTheirRepresentatives) {
  SmartPtr<FlatFactory> factory(new FlatFactory);
  std::mt19937 random(3301);
  std::vector<SmartPtr<Flat>> objects;
  std::vector<IManufacturable*> items;
  for (int i = 0; i < 5; ++i) {
    SmartPtr<Flat> flat(new Flat(factory.get()));
    flat->u32 = random() >> (random() % 32);
    flat->i32 = static_cast<int>(random());
    flat->u16 = static_cast<unsigned short>(random());
    flat->i16 = static_cast<short>(-i);
    flat->u64 = static_cast<uint64_t>(random()) << (random() % 32);
    flat->i64 = -static_cast<int64_t>(random());
    flat->u8 = static_cast<unsigned char>(random());
    flat->i8 = static_cast<signed char>(-i);
    flat->f = static_cast<float>(i) / 3;
    flat->flag = i % 2;
    flat->ch = static_cast<char>('a' + i);
    flat->text = std::string(static_cast<size_t>(random() % 12), 'x');
    flat->code[0] = static_cast<char>('A' + i);
    if (i) flat->link = objects.back().get();
    if (i > 1) flat->children->AppendItem(objects[0].get());
    objects.push_back(flat);
    items.push_back(flat.get());
  }
  const Bytes bytes = WriteItems(items);
  ASSERT_EQ(ReadFlat(bytes, false).objects.size(), items.size());

  // The stream, every prefix of it, and damaged copies: bytes changed, dropped or added.
  std::vector<Bytes> streams;
  for (size_t cut = 0; cut <= bytes.size(); ++cut)
    streams.emplace_back(bytes.begin(), bytes.begin() + long(cut));
  for (int round = 0; round < 1500; ++round) {
    Bytes damaged = bytes;
    for (int change = 0; change < 1 + round % 3; ++change) {
      const size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0:
          damaged[at] = static_cast<unsigned char>(random());
          break;
        case 1:
          damaged.erase(damaged.begin() + long(at));
          break;
        default:
          damaged.insert(damaged.begin() + long(at), static_cast<unsigned char>(random()));
          break;
      }
    }
    streams.push_back(damaged);
  }
  for (size_t i = 0; i < streams.size(); ++i) {
    const Outcome inPlace = ReadFlat(streams[i], false);
    const Outcome represented = ReadFlat(streams[i], true);
    EXPECT_EQ(inPlace.ok, represented.ok) << "stream " << i;
    EXPECT_EQ(inPlace.objects, represented.objects) << "stream " << i;
    // Primitives taken whole by the tasks read as their events one by one.
    EXPECT_EQ(inPlace, ReadFlat(streams[i], false, true)) << "stream " << i;
  }
}

// A whole value set at once gives the field SetFieldBytes of the bytes and then of zeros gives:
// every kind, from no bytes to more than the widest field holds.
TEST(FieldReadTest, WholeValueIsItsBytesThenZeros) {
  using Kind = CFieldList::Kind;
  const Kind kinds[] = {Kind::Bool, Kind::Char,  Kind::UINT8, Kind::UINT16, Kind::UINT32, Kind::UINT64,
                        Kind::INT8, Kind::INT16, Kind::INT32, Kind::INT64,  Kind::Float,  Kind::CharArray};
  const unsigned char bytes[10] = {0x81, 0x02, 0xF3, 0x7F, 0x05, 0xA6, 0x07, 0xC8, 0x09, 0x0A};
  for (Kind kind : kinds) {
    for (size_t count = 0; count <= sizeof bytes; ++count) {
      alignas(8) unsigned char whole[8];
      alignas(8) unsigned char stepwise[8];
      std::fill(std::begin(whole), std::end(whole), 0x5A);
      std::fill(std::begin(stepwise), std::end(stepwise), 0x5A);
      const unsigned int length = 5;  // of the char array
      CFieldPrimitive::SetFieldValue(kind, whole, length, bytes, count);
      const unsigned int full = CFieldPrimitive::LengthOf(kind, stepwise, length);
      const auto given = static_cast<unsigned int>(std::min<size_t>(count, full));
      if (given) CFieldPrimitive::SetFieldBytes(kind, stepwise, length, 0, bytes, given);
      const unsigned char zeros[8] = {};
      if (given < full) CFieldPrimitive::SetFieldBytes(kind, stepwise, length, given, zeros, full - given);
      EXPECT_TRUE(std::equal(std::begin(whole), std::end(whole), std::begin(stepwise)))
          << "kind " << int(kind) << ", " << count << " bytes";
    }
  }
}

}  // namespace
