/*
 * Tests the two text dumps. CDisplaySerializer prints a raw event stream played from a script.
 * CDisplayManuSink prints an object tree item by item, taking its calls directly. The checks cover
 * the exact layout of a small dump, a factory chain that ends at the root factory's reference
 * number, a cycle printed only once, a null traversable, and a sink taking a new item after
 * OnCancel.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "objserial/CDisplaySerializer.h"
#include "objserial/tests/EventScript.h"
#include "objserial/tests/TestObjects.h"

using namespace testobjects;

namespace {

TEST(DisplayTest, EventDump) {
  std::ostringstream out;
  SmartPtr<CDisplaySerializer> dump(new CDisplaySerializer(out));
  // A mark holding one four-byte primitive, then an empty primitive outside it; the primitive
  // inside the mark is indented two spaces.
  EXPECT_TRUE(Play(dump.get(), "{ P(2c010000) } P()"));
  EXPECT_EQ(out.str(), "// Begin Serialization\n{\n  2c010000\n}\n\n// End Serialization\n");
}

TEST(DisplayTest, ObjectTreeEndsEveryFactoryChainAtTheRoot) {
  SmartPtr<NodeFactory> factory(new NodeFactory);
  SmartPtr<Node> node(new Node(factory.get()));
  // The dump meets the node again through its own link; the test expects "(above)" there instead
  // of a second copy.
  node->link = node.get();  // a cycle shows once
  node->u32 = 5;
  std::ostringstream out;
  SmartPtr<CDisplayManuSink> sink(new CDisplayManuSink(out));
  sink->OnBegin();
  sink->OnItem(node.get());
  sink->OnEnd();
  // Breaks the self link so the node can be freed once the smart pointers go.
  node->link = nullptr;
  std::string text = out.str();
  // The root factory's number must end the factory chain, indented six spaces under the node's
  // factory.
  unsigned int rootId = CRootIdFactory::GetRootFactory()->GetRecipe()->GetReferenceId();
  EXPECT_EQ(text.rfind("Item\n", 0), 0u);
  EXPECT_NE(text.find("\n  @" + std::to_string(node->GetReferenceId()) + " Factory\n"), std::string::npos);
  EXPECT_NE(text.find("\n      @" + std::to_string(rootId) + "\n"), std::string::npos);
  EXPECT_NE(text.find("\n  u32 = 0x00000005\n"), std::string::npos);
  EXPECT_NE(text.find("(above)"), std::string::npos);
}

TEST(DisplayTest, NullTraversableAndRestartAfterCancel) {
  class Empty : public CBaseComponent {
   public:
    Empty() : CBaseComponent(nullptr) {}
    // A traversable given as null is expected to print "(NULL)" under its name.
    void Composition(ICompose* c) override { AddTraversable(c, nullptr, "nothing"); }
  };
  SmartPtr<Empty> empty(new Empty);
  std::ostringstream out;
  SmartPtr<CDisplayManuSink> sink(new CDisplayManuSink(out));
  // No OnBegin comes first, yet the item is still printed.
  sink->OnItem(empty.get());
  EXPECT_NE(out.str().find("\n  nothing\n    (NULL)\n"), std::string::npos);
  // After OnCancel and an emptied stream, the next item must again start the output with "Item".
  sink->OnCancel();
  out.str("");
  sink->OnItem(empty.get());
  EXPECT_EQ(out.str().rfind("Item\n", 0), 0u);
}

}  // namespace
