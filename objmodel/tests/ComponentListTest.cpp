/*
 * Tests of component iteration. These cover a bounded component list that serves as its own first
 * iterator and refuses a seventeenth entry, and sub-components that show as one traversable. They
 * also cover an unbounded list, arrays whose size element comes first and is resized by a reader,
 * and the nesting markers. Names drains any iterator into a list of component names.
 */
#include <gtest/gtest.h>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

std::vector<std::string> Names(IRepresentableIterator* components) {
  std::vector<std::string> names;
  while (components->HasMoreElements()) {
    SmartPtr<IRepresentable> next = components->GetNextElement();
    // A null element is recorded as "(null)", so lists holding null items can still be compared.
    names.push_back(next.Exists() ? next->Name() : "(null)");
  }
  return names;
}

TEST(ComponentListTest, ListsAreReadInFullAndAgain) {
  // The counts cover empty, one and the full capacity of 16, and none of them may overflow.
  for (int count : {0, 1, 16}) {
    SmartPtr<Composed> object(new Composed(count));
    SmartPtr<ITraversable> list = object->GetComponentTraversable();
    SmartPtr<IRepresentableIterator> first = list->GetComponents();
    // The first GetComponents hands out the list itself; a second call must give a separate
    // iterator that yields every component again.
    EXPECT_EQ(first.get(), dynamic_cast<IRepresentableIterator*>(list.get()));  // the list itself
    EXPECT_EQ(Names(first.get()).size(), static_cast<size_t>(count));
    SmartPtr<IRepresentableIterator> second = list->GetComponents();
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(Names(second.get()).size(), static_cast<size_t>(count));
    EXPECT_FALSE(dynamic_cast<CRepList*>(list.get())->Overflowed());
  }
}

// With 17 components, the count stays at 16 and the list reports that it overflowed.
TEST(ComponentListTest, SeventeenthComponentIsRefused) {
  SmartPtr<Composed> object(new Composed(17));
  SmartPtr<ITraversable> list = object->GetComponentTraversable();
  auto* replist = dynamic_cast<CRepList*>(list.get());
  ASSERT_NE(replist, nullptr);
  EXPECT_TRUE(replist->Overflowed());
  EXPECT_EQ(replist->GetCount(), 16u);
}

// Fields added through SubComponent("sub") must appear as one element named "sub", after "a". Its
// own iterator yields "b" and "d", and the outer iterator then ends.
TEST(ComponentListTest, SubComponentShowsAsOneNamedTraversable) {
  class Nested : public CBaseComponent {
   public:
    Nested() : CBaseComponent(nullptr) {}
    void Composition(ICompose* c) override {
      AddINT32(c, a, "a");
      SmartPtr<ICompose> sub = c->SubComponent("sub");
      AddUINT8(sub.get(), b, "b");
      AddUINT8(sub.get(), d, "d");
    }
    int a = 0;
    unsigned char b = 0, d = 0;
  };
  SmartPtr<Nested> object(new Nested);
  SmartPtr<IRepresentableIterator> components = object->GetComponents();
  ASSERT_TRUE(components->HasMoreElements());
  EXPECT_EQ(components->GetNextElement()->Name(), "a");
  SmartPtr<IRepresentable> sub = components->GetNextElement();
  EXPECT_EQ(sub->Name(), "sub");
  ASSERT_TRUE(sub->IsTraversable());
  SmartPtr<IRepresentableIterator> inner = sub->GetTraversable()->GetComponents();
  EXPECT_EQ(Names(inner.get()), (std::vector<std::string>{"b", "d"}));
  EXPECT_FALSE(components->HasMoreElements());
}

// 40 fields plus a null item, beyond the bounded list's 16, must all be listed in order, with the
// null item last.
TEST(ComponentListTest, UnboundedListKeepsOrder) {
  SmartPtr<CRepresentableList> list(new CRepresentableList);
  unsigned char fields[40] = {};
  for (auto& field : fields) list->AddUINT8(nullptr, field, "f");
  list->AddItem(nullptr);
  SmartPtr<IRepresentableIterator> all = list->GetComponents();
  std::vector<std::string> names = Names(all.get());
  EXPECT_EQ(names.size(), 41u);
  EXPECT_EQ(names.back(), "(null)");
}

// An array over plain bytes that records its resizes.
class ByteArray : public CComponentArrayBase {
 public:
  explicit ByteArray(unsigned int n) : CComponentArrayBase(n), bytes(n) {}
  SmartPtr<IRepresentable> GetElement(unsigned int index) override {
    return new CUINT8Representative(this, "e", bytes[index]);
  }
  // Records every requested size and keeps size in step with the vector, so that GetElement stays
  // in range.
  void SetSize(unsigned int n) override {
    resizes.push_back(n);
    bytes.resize(n);
    size = n;
  }
  std::vector<unsigned char> bytes;
  std::vector<unsigned int> resizes;
};

TEST(ComponentListTest, ArraySizeComesFirst) {
  SmartPtr<ByteArray> empty(new ByteArray(0));
  SmartPtr<IRepresentableIterator> components = empty->GetComponents();
  // An empty array yields only its "size" element and is never resized.
  EXPECT_EQ(Names(components.get()), (std::vector<std::string>{"size"}));
  EXPECT_TRUE(empty->resizes.empty());

  SmartPtr<ByteArray> read(new ByteArray(0));
  components = read->GetComponents();
  SmartPtr<IRepresentable> size = components->GetNextElement();
  size->GetPrimitive()->SetData(0, 3);  // a reader writes the size
  EXPECT_TRUE(components->HasMoreElements());
  components->GetNextElement();
  // After 3 is written into the size primitive, the array is resized once, to 3, by the time the
  // next element is taken. One element was taken and two remain, three in all.
  EXPECT_EQ(read->resizes, (std::vector<unsigned int>{3}));
  EXPECT_EQ(Names(components.get()).size(), 2u);
}

TEST(ComponentListTest, NestingMarkers) {
  SmartPtr<INestable> plain(new INestable);
  SmartPtr<INestable> begin(new CNestableBegin);
  SmartPtr<INestable> end(new CNestableEnd);
  EXPECT_EQ(plain->Nesting(), 0);
  EXPECT_EQ(begin->Nesting(), 1);
  EXPECT_EQ(end->Nesting(), -1);
}

}  // namespace
