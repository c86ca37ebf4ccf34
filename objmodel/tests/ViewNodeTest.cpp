/*
 * Checks the text that view nodes show for blobs, nesting arrays, null objects, item trees and
 * composed objects, by comparing the child descriptions that Expand returns with fixed lists. Blob
 * nodes show sixteen bytes per hex line and group larger blobs into ranges of 256 bytes. Nesting
 * nodes collapse the items inside a group into a count line, and null objects still describe
 * themselves.
 */
#include <gtest/gtest.h>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

using Texts = std::vector<std::string>;

// Every byte is set to fill, 0x41 by default, which prints as A in the text column.
SmartPtr<CBlobPrimitive> Bytes(unsigned int n, unsigned char fill = 0x41) {
  SmartPtr<CBlobPrimitive> blob(new CBlobPrimitive);
  blob->SetLength(n);
  for (unsigned int i = 0; i < n; ++i) blob->SetData(i, fill);
  return blob;
}

TEST(ViewNodeTest, PrimitiveLinesAndRanges) {
  SmartPtr<CBlobPrimitive> sixteen = Bytes(16);
  SmartPtr<CPrimitiveViewNode> line(new CPrimitiveViewNode(sixteen.get()));
  // Sixteen bytes fit on one line, so the node has no children.
  EXPECT_TRUE(Expand(line.get()).empty());

  SmartPtr<CBlobPrimitive> seventeen = Bytes(17);
  SmartPtr<CPrimitiveViewNode> range(new CPrimitiveViewNode(seventeen.get()));
  // Seventeen bytes need a range, and its bounds are the first and last offsets inclusive, so 0x10
  // is byte 16.
  EXPECT_EQ(range->Description(), "[0x00000000 - 0x00000010]");
  EXPECT_EQ(Expand(range.get()).size(), 2u);

  SmartPtr<CPrimitiveViewNode> hundred(new CPrimitiveViewNode(Bytes(100).get()));
  Texts lines = Expand(hundred.get());
  // 100 bytes make six full lines of 16 and one line of the last 4, hence 7 lines ending in four
  // 0x41 and AAAA.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back(), "41 41 41 41  AAAA");
  SmartPtr<CPrimitiveViewNode> thousand(new CPrimitiveViewNode(Bytes(1000).get()));
  // 1000 bytes split into ranges of 0x100 bytes, and the fourth stops at 0x3e7, which is 999, the
  // last offset.
  EXPECT_EQ(Expand(thousand.get()), (Texts{"[0x00000000 - 0x000000ff]", "[0x00000100 - 0x000001ff]",
                                           "[0x00000200 - 0x000002ff]", "[0x00000300 - 0x000003e7]"}));
}

TEST(ViewNodeTest, PrintableCharacters) {
  SmartPtr<CBlobPrimitive> blob(
      new CBlobPrimitive(reinterpret_cast<const unsigned char*>("\x41\x00\x7a\x7f\x20\x1f\x80"), 7));
  // 0x00 shows as a dot, while 0x41 and 0x7a show as themselves.
  EXPECT_EQ(CPrimitiveViewNode::LineDescription(blob.get(), 0, 3), "41 00 7a  A.z");
  // The count is clipped to the blob's end, so 99 yields the four bytes 3 to 6; 0x7f and 0x20
  // print as themselves, and 0x1f and 0x80 print as dots.
  EXPECT_EQ(CPrimitiveViewNode::LineDescription(blob.get(), 3, 99), "7f 20 1f 80  \x7f ..");
  EXPECT_EQ(CPrimitiveViewNode::LineDescription(nullptr, 0, 3), "");
}

// A flat list of openers (+1), closers (-1) and members (0).
SmartPtr<CManufacturableArray> Flat(const std::vector<int>& nesting) {
  SmartPtr<CManufacturableArray> array(new CManufacturableArray);
  for (int n : nesting) {
    // Reports its given nesting and names itself by the sign of it, which the node shows after the
    // IManufacturable prefix.
    class Member : public INestable, public Counted {
     public:
      explicit Member(int n) : n(n) {}
      int Nesting() override { return n; }
      std::string KnownAs() override { return n > 0 ? "open" : n < 0 ? "close" : "member"; }
      int n;
    };
    array->AppendItem(new Member(n));
  }
  return array;
}

TEST(ViewNodeTest, NestingGroups) {
  struct Case {
    std::vector<int> nesting;
    Texts shown;
  };
  // In the second case the three items between the outer opener and the last closer fold into
  // --[3]--; in the third the opener has no closer and is followed by --[1]-- and a last member
  // shown plainly.
  const Case cases[] = {
      {{1, -1}, {"IManufacturable: open", "IManufacturable: close"}},
      {{1, 1, 0, -1, -1}, {"IManufacturable: open", "--[3]--", "IManufacturable: close"}},
      {{0, 1, 0, 0},
       {"IManufacturable: member", "IManufacturable: open", "--[1]--", "IManufacturable: member"}},
  };
  for (const Case& c : cases) {
    SmartPtr<CManufacturableArray> array = Flat(c.nesting);
    SmartPtr<CNestingViewNode> node(new CNestingViewNode(array.get(), 0, array->GetSize()));
    EXPECT_EQ(Expand(node.get()), c.shown);
  }
  SmartPtr<CManufacturableArray> array = Flat({1, 1, 0, -1, -1});
  // The end index is exclusive, as with GetSize above, so items 1 to 3 are taken and the group
  // holds only the member.
  SmartPtr<CNestingViewNode> inner(new CNestingViewNode(array.get(), 1, 4));
  EXPECT_EQ(Expand(inner.get()), (Texts{"IManufacturable: open", "--[1]--", "IManufacturable: close"}));
}

TEST(ViewNodeTest, NullNodesAndEmptyTree) {
  // A node built on a null object still has a description.
  SmartPtr<CRecipeViewNode> recipe(new CRecipeViewNode(nullptr));
  EXPECT_EQ(recipe->Description(), "IRecipe[0]:null");
  SmartPtr<CManuViewNode> manu(new CManuViewNode(nullptr));
  EXPECT_EQ(manu->Description(), "IManufacturable: null");
  EXPECT_TRUE(Expand(manu.get()).empty());
  SmartPtr<CManuTree> tree(new CManuTree);
  EXPECT_EQ(tree->Description(), "0 items");
  EXPECT_TRUE(Expand(tree.get()).empty());
  SmartPtr<Counted> one(new Counted);
  // The tree's count grows with each item pushed through its sink.
  tree->GetSink()->OnItem(one.get());
  EXPECT_EQ(tree->Description(), "1 items");
}

TEST(ViewNodeTest, ObjectsExpandIntoFactoryRecipeAndComponents) {
  SmartPtr<Composed> object(new Composed(2));
  object->fields[1] = 0xab;
  SmartPtr<CManufactuableViewNode> node(new CManufactuableViewNode(object.get()));
  Texts children = Expand(node.get());
  // The factory node, the recipe node, then (a recipe is expandable) the object's own components.
  ASSERT_EQ(children.size(), 4u);
  // The object has no factory, so the factory node reads null.
  EXPECT_EQ(children[0], "IFactory: null");
  EXPECT_EQ(children[1].rfind("IRecipe[", 0), 0u);
  // The fourth child is the second field, written as two hex digits after 0x.
  EXPECT_EQ(children[3], "field = 0xab");
  SmartPtr<CRecipeViewNode> recipe(new CRecipeViewNode(object.get()));
  // A recipe node on its own expands into the fields in order, and the unset one reads 0x00.
  EXPECT_EQ(Expand(recipe.get()), (Texts{"field = 0x00", "field = 0xab"}));
}

}  // namespace
