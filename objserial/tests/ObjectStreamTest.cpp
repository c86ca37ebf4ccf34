/*
 * Tests the object writer and reader. Fixed bytes and event logs are checked for small objects,
 * and hand-written event scripts are played into the reader. Malformed, too deeply nested and
 * oversized scripts must be refused. Random graphs with shared references, self references and
 * cycles must read back equal and write again to the same bytes. Prefixes and byte-damaged copies
 * must read without leaving any object alive. The writer must refuse objects the reader could not
 * take. Graphs of smart pointers that hold each other are unlinked by hand after each check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "objserial/StreamLimits.h"
#include "objserial/tests/EventScript.h"
#include "objserial/tests/TestObjects.h"

using namespace testobjects;

namespace {

using Bytes = std::vector<unsigned char>;

// A factory that the root factory makes, with no components; and the things it makes.
class PlainFactory : public IFactory, public CSelfRecipe {
 public:
  // Defined after PlainThing, whose constructor it needs.
  SmartPtr<IRecipe> CreateRecipe() override;
  // Made by the root factory, so a thing of this factory writes a three-level chain ending at
  // number 1.
  SmartPtr<IFactory> GetFactory() override { return CRootIdFactory::GetRootFactory(); }
  // No components, so the factory's own content is an empty mark.
  SmartPtr<IRepresentableIterator> GetComponents() override { return new CEmptyRepresentableIterator; }
};

class PlainThing : public CSelfRecipe {
 public:
  explicit PlainThing(IFactory* factory) : factory(factory) {}
  SmartPtr<IFactory> GetFactory() override { return factory; }
  SmartPtr<IRepresentableIterator> GetComponents() override { return new CEmptyRepresentableIterator; }

 private:
  SmartPtr<IFactory> factory;
};

SmartPtr<IRecipe> PlainFactory::CreateRecipe() {
  return SmartPtr<IRecipe>(new PlainThing(this));
}

// An object with one empty variable-length primitive, an empty traversable and a null reference.
class Holder : public CBaseComponent {
 public:
  // The blob starts with no bytes, the list empty and the link null; these are the empty forms
  // checked in EventForms.
  explicit Holder(IFactory* factory)
      : CBaseComponent(factory), blob(new CBlobPrimitive), empty(new CRepresentableList) {}
  void Composition(ICompose* c) override {
    AddPrimitive(c, blob.get(), "blob");
    AddTraversable(c, empty.get(), "empty");
    // TRefMaker gives the reader a way to set the link field when it reads the reference.
    AddManufacturable(c, new TRefMaker<SmartPtr<IManufacturable>, IManufacturable>(this, &link), "link");
  }
  SmartPtr<CBlobPrimitive> blob;
  SmartPtr<CRepresentableList> empty;
  SmartPtr<IManufacturable> link;
};

// Returns the writer's events as text: B and E for begin and end, braces for marks, P(hex) for
// each primitive.
std::string Events(const std::vector<IManufacturable*>& items) {
  SmartPtr<EventRecorder> recorder(new EventRecorder);
  SmartPtr<CManufacturableSerializer> writer(
      new CManufacturableSerializer(recorder.get(), CRootIdFactory::GetRootFactory().get()));
  writer->OnBegin();
  for (IManufacturable* item : items) writer->OnItem(item);
  writer->OnEnd();
  return recorder->log;
}

TEST(ObjectStreamTest, GoldenStreams) {
  SmartPtr<PlainFactory> factory(new PlainFactory);
  SmartPtr<PlainThing> thing(new PlainThing(factory.get()));
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();

  // The root alone is a three-byte stream; a thing adds the definitions of itself and of its
  // factory.
  EXPECT_EQ(WriteItems({root.get()}), (Bytes{0x00, 0x02, 0x09}));
  EXPECT_EQ(WriteItems({thing.get()}), (Bytes{0x00, 0x43, 0x02, 0x00, 0x01, 0x00, 0x01, 0x09}));
  // 2 numbers the thing and 3 its factory, whose own factory is the root, 1. The two empty marks
  // are the factory's content and the thing's content.
  EXPECT_EQ(Events({thing.get()}), "B{P(02000000)P(03000000)P(01000000){}{}}E");
}

TEST(ObjectStreamTest, EventForms) {
  SmartPtr<PlainFactory> factory(new PlainFactory);
  SmartPtr<PlainThing> thing(new PlainThing(factory.get()));
  SmartPtr<Holder> holder(new Holder(factory.get()));
  struct Case {
    const char* what;
    std::vector<IManufacturable*> items;
    std::string events;
  };
  const Case cases[] = {
      {"null item", {nullptr}, "B{P(00000000)}E"},
      {"second use is the number alone",
       {thing.get(), thing.get()},
       "B{P(02000000)P(03000000)P(01000000){}{}}{P(02000000)}E"},
      {"empty blob, empty traversable, null reference",
       {holder.get()},
       "B{P(02000000)P(03000000)P(01000000){}{P(00000000)P(){{}}{P(00000000)}}}E"},
  };
  // In the last case the blob writes its length 0 and then an empty primitive. The empty
  // traversable is a mark holding an empty mark, and the null link is number 0 inside a mark.
  for (const Case& c : cases) EXPECT_EQ(Events(c.items), c.events) << c.what;
}

TEST(ObjectStreamTest, SelfReferenceIsTheNumberAlone) {
  SmartPtr<PlainFactory> factory(new PlainFactory);
  SmartPtr<Holder> holder(new Holder(factory.get()));
  // The holder already has number 2 while its content is written, so the link inside writes 2
  // alone.
  holder->link = holder.get();
  EXPECT_EQ(Events({holder.get()}),
            "B{P(02000000)P(03000000)P(01000000){}{P(00000000)P(){{}}{P(02000000)}}}E");
  // Breaks the self link so the holder can be freed.
  holder->link = nullptr;
}

// The same writer writes two streams; numbering must start again at 2, so both logs are equal.
TEST(ObjectStreamTest, NumberingRestartsWithEveryStream) {
  SmartPtr<PlainFactory> factory(new PlainFactory);
  SmartPtr<PlainThing> thing(new PlainThing(factory.get()));
  SmartPtr<EventRecorder> recorder(new EventRecorder);
  SmartPtr<CManufacturableSerializer> writer(
      new CManufacturableSerializer(recorder.get(), CRootIdFactory::GetRootFactory().get()));
  for (int stream = 0; stream < 2; ++stream) {
    recorder->log.clear();
    writer->OnBegin();
    writer->OnItem(thing.get());
    writer->OnEnd();
    EXPECT_EQ(recorder->log, "B{P(02000000)P(03000000)P(01000000){}{}}E");
  }
}

// --- Reading event scripts

const std::string kNodeId = "P(6e6f6465000000000000000000000001)";

struct ReadResult {
  bool ok;
  SmartPtr<CManufacturableArraySink> sink;
};

// Plays the script straight into the reader, with no byte layer between them; the sink keeps
// whatever was delivered.
ReadResult Read(const std::string& script) {
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  SmartPtr<CManufacturableUnserializer> reader(
      new CManufacturableUnserializer(sink.get(), CRootIdFactory::GetRootFactory().get()));
  bool ok = Play(reader.get(), script);
  return {ok, sink};
}

class ObjectReadTest : public ::testing::Test {
 protected:
  // Exists for each test so that a script naming the node factory's id reads back as this very
  // factory object.
  SmartPtr<NodeFactory> factory{new NodeFactory};
};

TEST_F(ObjectReadTest, RootMadeRecipeDeliversTheRegisteredFactory) {
  // Item 2 is made by the root (1), and its content is the node factory's id. The item delivered
  // is the existing factory, not a new object.
  ReadResult r = Read("{ P(02000000) P(01000000) { " + kNodeId + " } }");
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.sink->GetSize(), 1u);
  EXPECT_EQ(r.sink->GetItem(0).get(), static_cast<IManufacturable*>(factory.get()));
  EXPECT_TRUE(r.sink->IsValid());
}

TEST_F(ObjectReadTest, RootAndNullItems) {
  // One byte is enough for a number; missing high bytes read as 0. Three items are read, but the
  // sink ends up with two, both the root.
  ReadResult r = Read("{ P(01000000) } { P(00000000) } { P(01) }");
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.sink->GetSize(), 2u);
  EXPECT_EQ(r.sink->GetItem(0).get(), CRootIdFactory::GetRootFactory().get());
  EXPECT_EQ(r.sink->GetItem(1).get(), CRootIdFactory::GetRootFactory().get());
}

TEST_F(ObjectReadTest, PrimitivesArePaddedCutAndLeftOver) {
  // u32 gets one byte (padded), i32 gets six (cut), the text reads its length first; the
  // components the stream does not supply keep their values.
  ReadResult r =
      Read("{ P(02) P(03) P(01) { " + kNodeId +
           " } { P(ff) P(0200000000ff) P(ffff) P(02) P(02) P(06) P(0101) P(41) P(03) P(616263) } }");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.sink->GetSize(), 1u);
  auto* node = dynamic_cast<Node*>(r.sink->GetItem(0).get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->u32, 0xffu);
  EXPECT_EQ(node->i32, 1);  // rotated: 02 00 00 00 is 1
  EXPECT_EQ(node->i16, -1);
  EXPECT_EQ(node->i64, 1);
  EXPECT_EQ(node->u8, 2);
  EXPECT_EQ(node->flag, true);
  EXPECT_EQ(node->ch, 'A');
  EXPECT_EQ(node->text, "abc");
  // The stream ends before these components, so they keep the values the new node starts with.
  EXPECT_EQ(node->blob->GetBlobLength(), 0u);
  EXPECT_EQ(node->children->GetSize(), 0u);
}

TEST_F(ObjectReadTest, CutStreamDeliversTheItemsBefore) {
  // The stream stops inside a primitive of the second item. The first item is still delivered, the
  // read reports success and the sink stays valid.
  ReadResult r = Read("{ P(01) } { P(02) P(03) P(01) { " + kNodeId + " } { P(ff) P(02");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.sink->GetSize(), 1u);
  EXPECT_TRUE(r.sink->IsValid());
}

TEST_F(ObjectReadTest, MalformedStreamsAreRefused) {
  const std::string node = "{ P(02) P(03) P(01) { " + kNodeId + " } ";
  struct Case {
    const char* what;
    std::string script;
  };
  const Case cases[] = {
      {"first number is not the next one", "{ P(03000000) P(01000000) { " + kNodeId + " } }"},
      {"closing mark at the list level", "}"},
      {"mark where a number is expected", "{ { } }"},
      {"mark inside a primitive", "{ P(01 { } }"},
      {"reference to a number never defined", "{ P(09) }"},
      {"factory number never defined", "{ P(02) P(07) { } }"},
      {"primitive for a manufacturable component",
       node + "{ P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(5) } } }"},
      {"traversable for a primitive component", node + "{ { { } } } }"},
      {"more components than the recipe has",
       node + "{ P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) { P(0) } { { P(0) P(0) } } " +
           "{ { P(0) } } P(1) } }"},
      {"second primitive begin inside a fixed primitive", "{ P(01 P(01) }"},
      {"string length beyond the allocation budget",
       node + "{ P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(ffffffff) P(61) } }"},
      {"array size beyond the allocation budget",
       node + "{ P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) { P(0) } { { P(0) P(0) } } " +
           "{ { P(ffffffff) { P(0) } } } } }"},
  };
  // Play sends OnCancel at the first refused event, which is expected to leave the sink invalid.
  for (const Case& c : cases) {
    ReadResult r = Read(c.script);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.sink->IsValid()) << c.what;
  }
}

// Opening kMaxStreamNesting + 10 marks inside a node's components must be refused, not followed.
TEST_F(ObjectReadTest, NestingAndChainsAreBounded) {
  std::string deep =
      "{ P(02) P(03) P(01) { " + kNodeId + " } { P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0)";
  for (int i = 0; i < skarn::kMaxStreamNesting + 10; ++i) deep += " {";
  EXPECT_FALSE(Read(deep).ok);

  std::string chain = "{";
  // Numbers from 2 upward, each one new, so each reads as the factory of the one before. The chain
  // grows until it passes kMaxReaderTasks.
  for (int n = 2; n < skarn::kMaxReaderTasks + 10; ++n)
    chain += " P(" + [n] {
      char hex[16];
      // Four little-endian bytes in hex: n = 258 gives "02010000".
      std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", n & 255, n >> 8 & 255, n >> 16 & 255, n >> 24);
      return std::string(hex);
    }() + ")";
  EXPECT_FALSE(Read(chain).ok);
}

// The array reads its size, 3, and then one element, the root. The size sets the length, and the
// slots no element filled are null.
TEST_F(ObjectReadTest, ArrayIsResizedToTheSizeRead) {
  ReadResult r =
      Read("{ P(02) P(03) P(01) { " + kNodeId +
           " } { P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) P(0) { P(0) } { { P(0) P(0) } } "
           "{ { P(03) { P(01) } } } } }");
  ASSERT_TRUE(r.ok);
  auto* node = dynamic_cast<Node*>(r.sink->GetItem(0).get());
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->children->GetSize(), 3u);
  EXPECT_EQ(node->children->GetItem(0).get(), CRootIdFactory::GetRootFactory().get());
  EXPECT_TRUE(node->children->GetItem(1).IsNull());
}

// --- Random graphs

class Graph {
 public:
  // All nodes exist before any is filled, so a link can point forward, backward or at the node
  // itself.
  Graph(NodeFactory* factory, unsigned int seed, int count) : random(seed) {
    for (int i = 0; i < count; ++i) nodes.push_back(new Node(factory));
    for (auto& node : nodes) fill(*node);
  }
  ~Graph() { Unlink(nodes); }

  // Cycles of smart pointers are never freed; tests break them.
  static void Unlink(std::vector<SmartPtr<Node>>& all) {
    // Clearing every link and every array breaks all cycles among the given nodes, so they can be
    // freed.
    for (auto& node : all) {
      node->link = nullptr;
      node->children->SetSize(0);
    }
  }

  std::vector<SmartPtr<Node>> nodes;

 private:
  void fill(Node& node) {
    node.u32 = static_cast<unsigned int>(random());
    node.i32 = static_cast<int>(random());
    node.i16 = static_cast<short>(random());
    // 64 random bits shifted right by 0 to 63 places, so values of many widths occur.
    node.i64 = static_cast<int64_t>(static_cast<uint64_t>(random()) << 32 | random()) >> (random() % 64);
    node.u8 = static_cast<unsigned char>(random());
    // Any bit pattern, NaNs included; Same compares the bits, so these round-trip too.
    node.f = std::bit_cast<float>(static_cast<uint32_t>(random()));
    node.flag = random() % 2;
    node.ch = static_cast<char>(random());
    node.text = std::string(random() % 12, 'x');
    // About a third of the characters are zero, so texts with inner zero bytes are read back too.
    for (auto& c : node.text) c = static_cast<char>(random() % 3 ? random() : 0);
    std::string blob(random() % 40, '\0');
    for (auto& c : blob) c = static_cast<char>(random() % 4 ? random() : 0);
    node.blob = new CBlobPrimitive(CBlob(blob));
    node.pairA = static_cast<unsigned short>(random());
    for (auto& c : node.pairB) c = static_cast<char>(random());
    if (random() % 3) node.link = pick();  // shared references, cycles, self references
    unsigned int children = random() % 4;
    // About one child in five is null.
    for (unsigned int i = 0; i < children; ++i) node.children->AppendItem(random() % 5 ? pick() : nullptr);
  }
  // Can return the node being filled, which makes a self reference.
  IManufacturable* pick() { return nodes[random() % nodes.size()].get(); }

  std::mt19937 random;
};

// Walks depth first through links and arrays and gathers each Node once. The seen set stops
// cycles, and anything that is not a Node, such as the root or null, is skipped.
void Collect(IManufacturable* m, std::set<Node*>& seen, std::vector<SmartPtr<Node>>& out) {
  auto* node = dynamic_cast<Node*>(m);
  if (!node || !seen.insert(node).second) return;
  out.push_back(node);
  Collect(node->link.get(), seen, out);
  for (unsigned int i = 0; i < node->children->GetSize(); ++i)
    Collect(node->children->GetItem(i).get(), seen, out);
}

// Structural equality under a one-to-one mapping of nodes.
bool Same(IManufacturable* a, IManufacturable* b, std::map<Node*, Node*>& map) {
  auto* x = dynamic_cast<Node*>(a);
  auto* y = dynamic_cast<Node*>(b);
  // If either side is not a Node, the two match only when both are null.
  if (!x || !y) return !a && !b;
  // The first visit of x ties it to y; any later visit must find y again. So shared references and
  // cycles must have the same shape on both sides, and a cycle does not recurse forever.
  auto [it, fresh] = map.try_emplace(x, y);
  if (!fresh) return it->second == y;
  bool fields = x->u32 == y->u32 && x->i32 == y->i32 && x->i16 == y->i16 && x->i64 == y->i64 &&
                x->u8 == y->u8 && std::bit_cast<uint32_t>(x->f) == std::bit_cast<uint32_t>(y->f) &&
                x->flag == y->flag && x->ch == y->ch && x->text == y->text &&
                x->blob->CompareBlob(y->blob.get()) == 0 && x->pairA == y->pairA &&
                std::equal(x->pairB, x->pairB + 3, y->pairB) &&
                x->children->GetSize() == y->children->GetSize();
  if (!fields || !Same(x->link.get(), y->link.get(), map)) return false;
  for (unsigned int i = 0; i < x->children->GetSize(); ++i) {
    if (!Same(x->children->GetItem(i).get(), y->children->GetItem(i).get(), map)) return false;
  }
  return true;
}

TEST_F(ObjectReadTest, RandomGraphsRoundTrip) {
  // The last seeds make graphs large enough to grow the writer's table of reference numbers.
  for (unsigned int seed = 1; seed <= 43; ++seed) {
    // Seeds 41 to 43 build 150 nodes; the others build 1 to 17, from seed % 17.
    Graph graph(factory.get(), seed, seed > 40 ? 150 : 1 + static_cast<int>(seed % 17));
    std::vector<IManufacturable*> items;
    // Takes every first, second or third node: seed 2 takes nodes 0, 3, 6 and so on.
    for (size_t i = 0; i < graph.nodes.size(); i += 1 + seed % 3) items.push_back(graph.nodes[i].get());
    items.push_back(graph.nodes[0].get());  // an object named again in a later item
    bool written = false;
    Bytes bytes = WriteItems(items, &written);
    ASSERT_TRUE(written) << seed;

    SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
    ASSERT_TRUE(ReadBytes(bytes, sink.get())) << seed;
    ASSERT_EQ(sink->GetSize(), items.size()) << seed;
    std::map<Node*, Node*> map;
    std::vector<IManufacturable*> back;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_TRUE(Same(items[i], sink->GetItem(static_cast<unsigned int>(i)).get(), map))
          << seed << " item " << i;
      back.push_back(sink->GetItem(static_cast<unsigned int>(i)).get());
    }
    // Written again, the graph read back gives the very same bytes.
    EXPECT_EQ(WriteItems(back), bytes) << seed;

    std::set<Node*> seen;
    std::vector<SmartPtr<Node>> copies;
    for (IManufacturable* m : back) Collect(m, seen, copies);
    // Frees the graph read back; the originals are freed by ~Graph.
    Graph::Unlink(copies);
  }
}

// Every prefix must read successfully, the count of items delivered must not shrink as the prefix
// grows, and the whole stream must give every item.
TEST_F(ObjectReadTest, EveryPrefixOfAStreamReadsCleanly) {
  Graph graph(factory.get(), 7, 6);
  std::vector<IManufacturable*> items;
  for (auto& node : graph.nodes) items.push_back(node.get());
  Bytes bytes = WriteItems(items);
  unsigned int previous = 0;
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
    Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_TRUE(ReadBytes(prefix, sink.get())) << cut;
    EXPECT_GE(sink->GetSize(), previous) << cut;
    previous = sink->GetSize();
    std::set<Node*> seen;
    std::vector<SmartPtr<Node>> copies;
    for (unsigned int i = 0; i < sink->GetSize(); ++i) Collect(sink->GetItem(i).get(), seen, copies);
    Graph::Unlink(copies);
  }
  EXPECT_EQ(previous, items.size());
}

// Objects that hold each other must be freed whatever becomes of the read: cut anywhere, or
// refused at any byte. Items delivered before the stream went wrong keep their references.
TEST_F(ObjectReadTest, ReadsThatStopLeaveNoObjectBehind) {
  auto make = [&] { return SmartPtr<Node>(new Node(factory.get())); };
  struct Case {
    const char* what;
    std::function<std::vector<SmartPtr<Node>>()> build;  // the items; the last may hold others
  };
  const Case cases[] = {
      {"a node whose link is itself",
       [&] {
         SmartPtr<Node> a = make();
         a->link = a.get();
         return std::vector<SmartPtr<Node>>{a};
       }},
      {"nodes holding each other in their arrays",
       [&] {
         SmartPtr<Node> a = make(), b = make();
         a->children->AppendItem(b.get());
         b->children->AppendItem(a.get());
         b->children->AppendItem(b.get());
         return std::vector<SmartPtr<Node>>{a};
       }},
      {"a delivered node, then a cycle defined inside another node",
       [&] {
         SmartPtr<Node> first = make(), outer = make(), inner = make();
         first->link = first.get();
         outer->link = inner.get();
         inner->link = outer.get();
         inner->children->AppendItem(inner.get());
         return std::vector<SmartPtr<Node>>{first, outer};
       }},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    {
      std::vector<SmartPtr<Node>> items = c.build();
      std::vector<IManufacturable*> raw;
      std::set<Node*> seen;
      std::vector<SmartPtr<Node>> all;
      for (auto& item : items) {
        raw.push_back(item.get());
        Collect(item.get(), seen, all);
      }
      bytes = WriteItems(raw);
      Graph::Unlink(all);
    }
    // Node::Live counts the nodes alive. The originals must all be gone before reading starts, so
    // any node alive later comes from the read.
    ASSERT_EQ(Node::Live(), 0) << c.what;
    struct Input {
      Bytes bytes;
      bool cut;  // a prefix: the items read are whole
    };
    std::vector<Input> inputs;
    // For each position: the prefix cut there, and four copies with that byte replaced by 0x00,
    // 0x01, 0x10 or 0xff.
    for (size_t at = 0; at < bytes.size(); ++at) {
      inputs.push_back({Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at)), true});
      for (unsigned char b : {0x00, 0x01, 0x10, 0xff}) {
        inputs.push_back({bytes, false});
        inputs.back().bytes[at] = b;
      }
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
      {
        SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
        ReadBytes(inputs[i].bytes, sink.get());
        std::set<Node*> seen;
        std::vector<SmartPtr<Node>> delivered;
        for (unsigned int k = 0; k < sink->GetSize(); ++k) Collect(sink->GetItem(k).get(), seen, delivered);
        auto* first = sink->GetSize() ? dynamic_cast<Node*>(sink->GetItem(0).get()) : nullptr;
        // A prefix delivers only whole items. A first item with no children is a self-linked node,
        // so its link must already point to itself.
        if (inputs[i].cut && first && first->children->GetSize() == 0) {
          EXPECT_EQ(first->link.get(), first) << c.what << ", input " << i;
        }
        Graph::Unlink(delivered);
      }
      // With the sink gone and the delivered nodes unlinked, no node may remain, whether the read
      // was cut, refused or finished.
      ASSERT_EQ(Node::Live(), 0) << c.what << ", input " << i;
    }
  }
}

// --- Writer limits

class Crowded : public CBaseComponent {
 public:
  Crowded() : CBaseComponent(nullptr) {}
  void Composition(ICompose* c) override {
    // 17 components, one more than a component list holds.
    for (auto& field : fields) AddUINT8(c, field, "field");
  }
  unsigned char fields[17] = {};
};

TEST_F(ObjectReadTest, WriterRefusesWhatCannotBeRead) {
  // A component list holds 16 components; the 17th is refused and the object is not written.
  SmartPtr<Crowded> crowded(new Crowded);
  bool ok = true;
  WriteItems({crowded.get()}, &ok);
  EXPECT_FALSE(ok);

  // A chain deeper than a stream may nest.
  std::vector<SmartPtr<Node>> chain;
  // kMaxStreamNesting nodes, each linked to the next.
  for (int i = 0; i < skarn::kMaxStreamNesting; ++i) {
    chain.push_back(new Node(factory.get()));
    if (i) chain[i - 1]->link = chain[i].get();
  }
  ok = true;
  WriteItems({chain[0].get()}, &ok);
  EXPECT_FALSE(ok);

  // A chain of 300 objects (three levels of nesting each) is written and read back.
  const size_t length = 300;
  // Cutting the chain at 300 nodes brings its nesting under the limit.
  chain[length - 1]->link = nullptr;
  Bytes bytes = WriteItems({chain[0].get()}, &ok);
  EXPECT_TRUE(ok);
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  EXPECT_TRUE(ReadBytes(bytes, sink.get()));
  ASSERT_EQ(sink->GetSize(), 1u);
  std::set<Node*> seen;
  std::vector<SmartPtr<Node>> copies;
  Collect(sink->GetItem(0).get(), seen, copies);
  // All 300 nodes come back through the links of the single item.
  EXPECT_EQ(copies.size(), length);
  Graph::Unlink(copies);
  // The first 300 nodes of the original chain were already cut off, but its later nodes still link
  // onward and are unlinked here.
  Graph::Unlink(chain);
}

}  // namespace
