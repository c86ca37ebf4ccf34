/*
 * Tests CManufacturableArray, a reference-counted growable array of IManufacturable pointers, and
 * the sink that fills one. Items owns a set of Counted objects and builds arrays from them. Order
 * maps an array back to positions in that set, so tests can compare orders. The array's components
 * are a size primitive followed by one element per slot. Setting the size while reading resizes
 * the array before the elements are fetched.
 */
#include <gtest/gtest.h>

#include <set>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

// Compares Counted keys and counts its calls, so every item passed in must be a Counted.
class ByKey : public IManufacturableCompare {
 public:
  int Comparison(IManufacturable* a, IManufacturable* b) override {
    ++calls;
    return dynamic_cast<Counted*>(a)->key - dynamic_cast<Counted*>(b)->key;
  }
  int calls = 0;
};

struct Items {
  explicit Items(std::vector<int> keys) {
    for (int key : keys) objects.push_back(new Counted(nullptr, key));
  }
  SmartPtr<CManufacturableArray> Array() const {
    SmartPtr<CManufacturableArray> array(new CManufacturableArray);
    for (auto& object : objects) array->AppendItem(object.get());
    return array;
  }
  // The position in `objects` of each item of the array.
  std::vector<int> Order(const CManufacturableArray& array) const {
    std::vector<int> order;
    // Items are matched by pointer identity, so each array item must be one of objects to appear
    // in the result.
    for (unsigned int i = 0; i < array.GetSize(); ++i) {
      for (size_t k = 0; k < objects.size(); ++k)
        if (array.GetItem(i).get() == objects[k].get()) order.push_back(static_cast<int>(k));
    }
    return order;
  }
  std::vector<SmartPtr<Counted>> objects;
};

TEST(ManufacturableArrayTest, SizesAndCapacities) {
  SmartPtr<CManufacturableArray> three(new CManufacturableArray(3));
  EXPECT_EQ(three->GetSize(), 3u);
  EXPECT_TRUE(three->GetItem(2).IsNull());
  // The sized constructor creates three null slots, and AppendItem adds a fourth after them.
  three->AppendItem(nullptr);
  EXPECT_EQ(three->GetSize(), 4u);

  Items items(std::vector<int>(17, 0));
  SmartPtr<CManufacturableArray> array = items.Array();
  // Capacity here is the next power of two at or above the size: 17 items need 32 slots, and a
  // size of 100 needs 128.
  EXPECT_EQ(array->GetCapacity(), 32u);
  SmartPtr<CManufacturableArray> big(new CManufacturableArray);
  big->SetSize(100);
  EXPECT_EQ(big->GetCapacity(), 128u);

  SmartPtr<Counted> outside(new Counted);
  // Setting the slot at the current size is ignored: the object gains no reference and the slot
  // still reads as null.
  array->SetItem(array->GetSize(), outside.get());
  EXPECT_EQ(outside->ReferenceCount(), 1);
  EXPECT_TRUE(array->GetItem(array->GetSize()).IsNull());
}

TEST(ManufacturableArrayTest, DeleteMovesTheLastItem) {
  struct Case {
    unsigned int index;
    std::vector<int> order;
  };
  // The last item moves into the hole. Removing 1 from [0,1,2] leaves [0,2], removing 0 leaves
  // [2,1], removing 2 leaves [0,1], and index 3, past the end, changes nothing.
  const Case cases[] = {{1, {0, 2}}, {0, {2, 1}}, {2, {0, 1}}, {3, {0, 1, 2}}};
  for (const Case& c : cases) {
    Items items({1, 2, 3});
    SmartPtr<CManufacturableArray> array = items.Array();
    array->DeleteItem(c.index);
    EXPECT_EQ(items.Order(*array), c.order) << c.index;
  }
  SmartPtr<CManufacturableArray> empty(new CManufacturableArray);
  // Deleting from an empty array leaves it empty.
  empty->DeleteItem(0);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(ManufacturableArrayTest, SortOrderAndTieFlag) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> order;
    bool tie;
  };
  // Sort returns true when the comparer reported any equal keys. The {0,0,0,0} row shows that
  // equal keys need not keep their input order.
  const Case cases[] = {
      {{}, {}, false},
      {{5}, {0}, false},
      {{4, 4}, {0, 1}, true},
      {{0, 0, 0, 0}, {0, 2, 1, 3}, true},
      {{3, 1, 2}, {1, 2, 0}, false},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, false},
      {{2, 1, 2, 5, 1}, {1, 4, 0, 2, 3}, true},
  };
  for (const Case& c : cases) {
    Items items(c.keys);
    SmartPtr<CManufacturableArray> array = items.Array();
    ByKey compare;
    EXPECT_EQ(array->Sort(&compare), c.tie);
    std::vector<int> order = items.Order(*array);
    // Equal keys may come in any order; the keys must ascend and ties must match the table.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(c.keys[order[i]], c.keys[c.order[i]]);
    // For longer inputs only the key order is checked, since where equal keys land is not fixed.
    if (c.keys.size() <= 4) {
      EXPECT_EQ(order, c.order);
    }
    // Each object is held once by items and once by the array, so a sort must neither add nor drop
    // references.
    for (auto& object : items.objects) EXPECT_EQ(object->ReferenceCount(), 2);
  }
}

TEST(ManufacturableArrayTest, ComponentsAreSizeThenElements) {
  Items items({1, 2});
  SmartPtr<CManufacturableArray> array = items.Array();
  SmartPtr<IRepresentableIterator> components = array->GetComponents();
  std::vector<std::string> descriptions;
  while (components->HasMoreElements()) {
    SmartPtr<IRepresentable> next = components->GetNextElement();
    descriptions.push_back(next->Name());
  }
  // The size entry comes first, and each element is named by its index in eight hex digits inside
  // brackets.
  EXPECT_EQ(descriptions, (std::vector<std::string>{"size", "[0x00000000]", "[0x00000001]"}));
}

TEST(ManufacturableArrayTest, ReadingTheSizeResizesBeforeTheFirstElement) {
  SmartPtr<CManufacturableArray> array(new CManufacturableArray);
  SmartPtr<IRepresentableIterator> components = array->GetComponents();
  // The first component is the size. Setting its byte to 3 resizes the empty array before the
  // first element is fetched.
  components->GetNextElement()->GetPrimitive()->SetData(0, 3);
  SmartPtr<IRepresentable> first = components->GetNextElement();
  EXPECT_EQ(array->GetSize(), 3u);
  // Writing an element stores the rebuilt object in its slot.
  SmartPtr<Counted> object(new Counted);
  // Applying a recipe to an element's maker stores that object in the element's slot.
  first->GetManufacturable()->ApplyRecipe(object.get());
  EXPECT_EQ(array->GetItem(0).get(), static_cast<IManufacturable*>(object.get()));

  Items items({1, 2});
  SmartPtr<CManufacturableArray> kept = items.Array();
  components = kept->GetComponents();
  // A size of zero ends the elements at once and leaves the existing size of 2 unchanged.
  components->GetNextElement()->GetPrimitive()->SetData(0, 0);
  EXPECT_FALSE(components->HasMoreElements());
  EXPECT_EQ(kept->GetSize(), 2u);
}

TEST(ManufacturableArrayTest, LongArraysReuseTheirElementMakers) {
  Items items(std::vector<int>(50, 1));
  SmartPtr<CManufacturableArray> array = items.Array();
  SmartPtr<IRepresentableIterator> components = array->GetComponents();
  components->GetNextElement();
  std::set<IRepresentable*> distinct;
  while (components->HasMoreElements()) distinct.insert(components->GetNextElement().get());
  // A long array hands out at most two element objects, reused in turn, so a fetched element is
  // not a fixed per-slot object.
  EXPECT_LE(distinct.size(), 2u);
}

TEST(ManufacturableArrayTest, SinkCollectsAndResets) {
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  SmartPtr<Counted> a(new Counted), b(new Counted);
  sink->OnBegin();
  sink->OnItem(a.get());
  sink->OnItem(b.get());
  // OnCancel keeps the collected items but marks the sink invalid. The next OnBegin empties it and
  // releases their references, and OnEnd marks it valid again.
  sink->OnCancel();
  EXPECT_EQ(sink->GetSize(), 2u);
  EXPECT_FALSE(sink->IsValid());
  sink->OnBegin();
  EXPECT_EQ(sink->GetSize(), 0u);
  EXPECT_EQ(a->ReferenceCount(), 1);
  sink->OnEnd();
  EXPECT_TRUE(sink->IsValid());
}

}  // namespace
