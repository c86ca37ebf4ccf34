/*
 * Tests a file-backed object stash and the serialisation test harnesses, using the Node objects
 * and NodeFactory from TestObjects. The StashTest fixture builds nodes whose children array holds
 * the node itself, so every round trip has to rebuild a reference back to the object being read.
 * Each test ends by emptying those arrays with Unlink. The stash tests cover a round trip, a
 * missing file and failed writes. The harness tests check the phase banners that CAlphaTestFrame
 * prints and how CSerialTestMultiSource numbers levels across the sources it adopts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "objserial/CFileStash.h"
#include "objserial/CSerialTestFrame.h"
#include "objserial/tests/TestObjects.h"
#include "platform/base/FaultInjection.h"
#include "testing/TestHome.h"

using namespace testobjects;

namespace {

namespace fs = std::filesystem;

class StashTest : public ::testing::Test {
 protected:
  // Host path of the file that a stash names as C:\name, taken from the test home's drive C
  // directory, so a test can check on the real file system whether the stash created it.
  fs::path Linux(const std::string& name) { return skarn::testing::TestHome::current()->driveC() / name; }
  SmartPtr<Node> MakeNode(unsigned int value) {
    SmartPtr<Node> node(new Node(factory.get()));
    node->u32 = value;
    node->text = "stashed";
    // The node becomes its own first child, a cycle that serialisation must write as a reference
    // rather than follow.
    node->children->AppendItem(node.get());
    return node;
  }
  // Empties a Node's children, dropping the self-reference MakeNode added; anything that is not a
  // Node is left untouched.
  static void Unlink(IManufacturable* m) {
    if (auto* node = dynamic_cast<Node*>(m)) node->children->SetSize(0);
  }

  SmartPtr<NodeFactory> factory{new NodeFactory};
  skarn::ScopedFaultReset faults;
};

TEST_F(StashTest, StashThenUnstash) {
  SmartPtr<CFileStash> stash(new CFileStash("C:\\stash.dat"));
  SmartPtr<Node> node = MakeNode(77);
  EXPECT_TRUE(stash->Stash(node.get()));
  SmartPtr<IManufacturable> back = stash->Unstash();
  auto* copy = dynamic_cast<Node*>(back.get());
  ASSERT_NE(copy, nullptr);
  // The unstashed object is a new object, not the one that was stashed.
  EXPECT_NE(copy, node.get());
  EXPECT_EQ(copy->u32, 77u);
  EXPECT_EQ(copy->text, "stashed");
  // The self-reference is rebuilt to point at the copy, not at the original node.
  EXPECT_EQ(copy->children->GetItem(0).get(), back.get());
  Unlink(node.get());
  Unlink(copy);
}

// Unstashing from a file that does not exist yields null and must not create the file; stashing
// null is refused.
TEST_F(StashTest, MissingFileUnstashesNullWithoutMakingAFile) {
  SmartPtr<CFileStash> stash(new CFileStash("C:\\none.dat"));
  EXPECT_TRUE(stash->Unstash().IsNull());
  EXPECT_FALSE(fs::exists(Linux("none.dat")));
  EXPECT_FALSE(stash->Stash(nullptr));
}

TEST_F(StashTest, FailedStashIsReportedAndKeepsTheOldObject) {
  SmartPtr<CFileStash> stash(new CFileStash("C:\\stash.dat"));
  SmartPtr<Node> first = MakeNode(1), second = MakeNode(2);
  ASSERT_TRUE(stash->Stash(first.get()));
  // Every write now fails until the reset below, so stashing the second node has to report
  // failure.
  skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Write);
  EXPECT_FALSE(stash->Stash(second.get()));
  skarn::FaultInjection::reset();

  class Crowded : public CBaseComponent {
   public:
    Crowded() : CBaseComponent(nullptr) {}
    void Composition(ICompose* c) override {
      for (auto& field : fields) AddUINT8(c, field, "field");
    }
    // Seventeen one-byte fields; stashing this component is expected to fail as well.
    unsigned char fields[17] = {};
  };
  SmartPtr<Crowded> crowded(new Crowded);
  EXPECT_FALSE(stash->Stash(crowded.get()));

  // After both failed stashes the file still yields the first node, whose u32 is 1.
  SmartPtr<IManufacturable> back = stash->Unstash();
  ASSERT_NE(dynamic_cast<Node*>(back.get()), nullptr);
  EXPECT_EQ(dynamic_cast<Node*>(back.get())->u32, 1u);
  Unlink(back.get());
  Unlink(first.get());
  Unlink(second.get());
}

// Level 0: one node; level 1: a node referring to another, then that other node again.
class NodeSource : public CSerialTestSource {
 public:
  explicit NodeSource(NodeFactory* factory) : factory(factory) {}
  SmartPtr<IFactory> GetMetaFactory(int) override { return CRootIdFactory::GetRootFactory(); }
  int GetTestLevelCount() override { return 2; }
  void Test(IManufacturableSink* sink, int level) override {
    sink->OnBegin();
    SmartPtr<Node> a(new Node(factory)), b(new Node(factory));
    // The value is 10 at level 0 and 11 at level 1, which is how the test below tells which
    // level's objects reached the file.
    a->u32 = 10 + static_cast<unsigned int>(level);
    a->text = "first";
    b->link = a.get();
    // At level 1, b is sent first, so its link to a is written before a arrives as an item of its
    // own.
    sink->OnItem(level ? b.get() : a.get());
    if (level) {
      sink->OnItem(a.get());
    }
    sink->OnEnd();
  }

 private:
  NodeFactory* factory;
};

// Returns the text between the banner for this phase and level and the next closing star lines,
// for example after "**** phase = 1  level = 0" and its star lines. It returns "<missing>" when
// there is no banner and the rest of the text when no closing lines follow.
std::string Section(const std::string& text, int phase, int level) {
  std::string banner =
      "**** phase = " + std::to_string(phase) + "  level = " + std::to_string(level) + "\n***\n**\n*\n\n";
  size_t start = text.find(banner);
  if (start == std::string::npos) return "<missing>";
  start += banner.size();
  size_t end = text.find("\n*\n**\n***\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(StashTest, AlphaFrameRunsFivePhases) {
  NodeSource source(factory.get());
  std::ostringstream out;
  CAlphaTestFrame frame(&source, out, "C:\\harness.dat");
  frame.Test();
  const std::string text = out.str();
  for (int level = 0; level < 2; ++level) {
    // What phase 1 writes must read back unchanged in phase 3.
    std::string written = Section(text, 1, level), readBack = Section(text, 3, level);
    EXPECT_NE(written.find("// Begin Serialization\n{\n"), std::string::npos) << level;
    EXPECT_EQ(written, readBack) << level;
    EXPECT_EQ(Section(text, 0, level).rfind("Item\n", 0), 0u) << level;
    EXPECT_NE(Section(text, 2, level).find("first"), std::string::npos) << level;
  }
  // Phase 4 of the last level prints nothing between its markers.
  EXPECT_EQ(Section(text, 4, 1), "");
  // The file holds the last level's objects.
  SmartPtr<CFileStash> file(new CFileStash("C:\\harness.dat"));
  SmartPtr<IManufacturable> first = file->Unstash();
  ASSERT_NE(dynamic_cast<Node*>(first.get()), nullptr);
  // The stashed first item is b, and its link reaches a with u32 11, so the file holds level 1's
  // objects.
  EXPECT_EQ(dynamic_cast<Node*>(dynamic_cast<Node*>(first.get())->link.get())->u32, 11u);
  // The frame has no sink for phase 5.
  EXPECT_TRUE(frame.GetSink(5, 0).IsNull());
}

// Source with count levels that gives meta for each level below count and null above it; its Test
// sends nothing.
class Levels : public CSerialTestSource {
 public:
  Levels(int count, IFactory* meta) : count(count), meta(meta) {}
  SmartPtr<IFactory> GetMetaFactory(int level) override { return level < count ? meta : nullptr; }
  int GetTestLevelCount() override { return count; }
  void Test(IManufacturableSink*, int) override {}

 private:
  int count;
  SmartPtr<IFactory> meta;
};

TEST_F(StashTest, MultiSourceRoutesLevelsInAdoptionOrder) {
  SmartPtr<NodeFactory> one(new NodeFactory), two(new NodeFactory), three(new NodeFactory);
  CSerialTestMultiSource multi;
  // With no sources adopted, level 0 has no meta factory.
  EXPECT_TRUE(multi.GetMetaFactory(0).IsNull());
  multi.AdoptTestSource(nullptr);
  multi.AdoptTestSource(new Levels(1, one.get()));
  multi.AdoptTestSource(new Levels(2, two.get()));
  multi.AdoptTestSource(new Levels(3, three.get()));
  // The null source adds no levels, so the count is 1 + 2 + 3.
  EXPECT_EQ(multi.GetTestLevelCount(), 6);
  // Levels follow adoption order: level 0 goes to the first source, levels 1 and 2 to the second,
  // and levels 3 to 5 to the third.
  const IFactory* expected[] = {one.get(), two.get(), two.get(), three.get(), three.get(), three.get()};
  for (int level = 0; level < 6; ++level)
    EXPECT_EQ(multi.GetMetaFactory(level).get(), expected[level]) << level;
  EXPECT_TRUE(multi.GetMetaFactory(6).IsNull());
}

}  // namespace
