/*
 * Exercises the array, list and map collection classes and their typed-pointer wrappers through
 * their public calls, checking contents after each step by flattening them into semicolon-joined
 * strings. Out-of-range use is expected to throw a CException by pointer, which the helper must
 * Delete after checking its kind. Each test builds its own collections, so no state passes between
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/CArray.h"
#include "platform/base/CList.h"
#include "platform/base/CMap.h"

namespace {

// Runs f and gives true only when it throws a CException pointer whose kind is
// CInvalidArgException; a normal return, or another CException kind, gives false. The caught
// object is released through Delete because these exceptions are thrown by pointer.
template <class T>
bool throwsInvalidArg(T&& f) {
  try {
    f();
  } catch (CException* e) {
    bool ok = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
    return ok;
  }
  return false;
}

// Puts a ';' after every element in index order, so empty elements still show: {"a", "", "f"}
// gives "a;;f;".
std::string join(const CStringArray& a) {
  std::string s;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) s += std::string(a[i]) + ";";
  return s;
}

std::string join(const CStringList& l) {
  std::string s;
  // GetNext returns the element at p and moves p on, leaving it null after the tail, which ends
  // the loop.
  for (POSITION p = l.GetHeadPosition(); p;) s += std::string(l.GetNext(p)) + ";";
  return s;
}

}  // namespace

TEST(CArray, GrowsInsertsAndRemovesAtAnyIndex) {
  CStringArray a;
  a.SetSize(2, 16);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_TRUE(a[0].IsEmpty());
  a[0] = "a";
  a.SetAt(1, "b");
  EXPECT_EQ(a.Add("c"), 2);
  // A count of 2 inserts two copies of "x" at index 1, shifting b and c to indices 3 and 4.
  a.InsertAt(1, "x", 2);
  EXPECT_EQ(join(a), "a;x;x;b;c;");
  a.RemoveAt(1, 2);
  EXPECT_EQ(join(a), "a;b;c;");
  // Index 5 on a three-element array grows it to six, and indices 3 and 4 become empty strings,
  // the two empty slots in the join.
  a.SetAtGrow(5, "f");
  EXPECT_EQ(join(a), "a;b;c;;;f;");
  EXPECT_EQ(a.GetUpperBound(), 5);
  a.InsertAt(8, "i");  // past the end: the gap is filled with empty elements
  EXPECT_EQ(a.GetSize(), 9);
  a.SetSize(1);
  EXPECT_EQ(join(a), "a;");
  CStringArray b;
  b.Add("z");
  EXPECT_EQ(a.Append(b), 1);
  // Inserting another array at index 0 puts its elements before all existing ones, giving z, then
  // a and the z appended earlier.
  a.InsertAt(0, &b);
  EXPECT_EQ(join(a), "z;a;z;");
  a.Append(a);  // appending an array to itself doubles it
  EXPECT_EQ(a.GetSize(), 6);
}

TEST(CArray, IndicesOutsideTheArrayRaiseInvalidArgument) {
  CDWordArray a;
  a.Add(7);
  EXPECT_TRUE(throwsInvalidArg([&] { a.GetAt(1); }));
  EXPECT_TRUE(throwsInvalidArg([&] { a[-1] = 0; }));
  // Two elements from index 0 overrun the single element; the checks below confirm that none of
  // the rejected calls changed the array.
  EXPECT_TRUE(throwsInvalidArg([&] { a.RemoveAt(0, 2); }));
  EXPECT_TRUE(throwsInvalidArg([&] { a.SetSize(-1); }));
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a[0], 7u);
}

TEST(CArray, TypedPointerArraysCastTheirElements) {
  struct Item : CObject {
    int n = 0;
  };
  Item one, two;
  two.n = 2;
  CTypedPtrArray<CObArray, Item*> items;
  items.Add(&one);
  items.Add(&two);
  EXPECT_EQ(items[1]->n, 2);
  items[0] = &two;
  EXPECT_EQ(items.GetAt(0), &two);
  CTypedPtrArray<CPtrArray, int*> ints;
  int v = 5;
  // SetAtGrow fills the gap at indices 0 and 1 with null pointers.
  ints.SetAtGrow(2, &v);
  EXPECT_EQ(ints[0], nullptr);
  EXPECT_EQ(*ints[2], 5);
}

TEST(CList, PositionsWalkInsertAndRemove) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  POSITION c = l.AddTail("c");
  l.InsertBefore(c, "b2");
  l.InsertAfter(c, "d");
  EXPECT_EQ(join(l), "a;b;b2;c;d;");
  EXPECT_EQ(l.GetCount(), 5);
  EXPECT_EQ(l.Find("b2"), l.FindIndex(2));
  // A search given a start position begins after it, so the head's own value is not found from the
  // head.
  EXPECT_EQ(l.Find("a", l.GetHeadPosition()), nullptr);  // the search starts after the head
  EXPECT_EQ(l.FindIndex(5), nullptr);
  // Removing the node just visited while walking is the usual pattern.
  for (POSITION p = l.GetHeadPosition(); p;) {
    // The position is kept before GetNext advances p, because RemoveAt needs the node just
    // returned while p already names the next one.
    POSITION here = p;
    if (l.GetNext(p).Left(1) == "b") l.RemoveAt(here);
  }
  EXPECT_EQ(join(l), "a;c;d;");
  EXPECT_EQ(l.RemoveHead(), "a");
  EXPECT_EQ(l.RemoveTail(), "d");
  EXPECT_EQ(l.GetHead(), "c");
  EXPECT_EQ(l.GetTail(), "c");
  POSITION back = l.GetTailPosition();
  // GetPrev on the only node returns it and sets the position to null.
  EXPECT_EQ(l.GetPrev(back), "c");
  EXPECT_EQ(back, nullptr);
  l.AddTail(&l);  // a list added to itself is copied once
  EXPECT_EQ(join(l), "c;c;");
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_TRUE(throwsInvalidArg([&] { l.RemoveHead(); }));
  POSITION none = nullptr;
  EXPECT_TRUE(throwsInvalidArg([&] { l.GetNext(none); }));
}

TEST(CList, LongListsAreFreedWithoutDeepRecursion) {
  CPtrList l;
  // All 200000 nodes are freed when l goes out of scope at the end of the test, so the test also
  // covers destroying a very long chain.
  for (int i = 0; i < 200000; ++i) l.AddTail(static_cast<void*>(&l));
  EXPECT_EQ(l.GetCount(), 200000);
}

TEST(CList, TypedPointerLists) {
  int a = 1, b = 2;
  CTypedPtrList<CPtrList, int*> l;
  l.AddTail(&a);
  l.AddTail(&b);
  int sum = 0;
  for (POSITION p = l.GetHeadPosition(); p;) sum += *l.GetNext(p);
  EXPECT_EQ(sum, 3);
}

TEST(CMap, LookupSetAtRemoveKeyAndIterationInInsertionOrder) {
  CMapStringToString m;
  m.SetAt("b", "2");
  m.SetAt("a", "1");
  m["c"] = "3";
  m.SetAt("b", "two");  // replacing keeps the first position
  CString value;
  EXPECT_TRUE(m.Lookup("b", value));
  EXPECT_EQ(value, "two");
  EXPECT_FALSE(m.Lookup("B", value));
  EXPECT_EQ(m.GetCount(), 3);
  std::string seen;
  for (POSITION p = m.GetStartPosition(); p;) {
    CString k, v;
    m.GetNextAssoc(p, k, v);
    seen += std::string(k) + "=" + std::string(v) + ";";
    if (k == "a") m.RemoveKey(k);  // removing the entry just returned is allowed
  }
  // The order is that of first insertion, so b comes first even though it was replaced after a and
  // c were added.
  EXPECT_EQ(seen, "b=two;a=1;c=3;");
  EXPECT_FALSE(m.RemoveKey("a"));
  EXPECT_EQ(m.GetCount(), 2);
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMap, PointerWordAndTypedMaps) {
  int x = 0;
  CMapPtrToPtr pp;
  // operator[] inserts the missing key first, then the value is assigned to it.
  pp[&x] = &x;
  void* found = nullptr;
  EXPECT_TRUE(pp.Lookup(&x, found));
  EXPECT_EQ(found, &x);
  CMapWordToPtr wp;
  wp.SetAt(7, &x);
  EXPECT_TRUE(wp.Lookup(7, found));

  struct Item : CObject {
    int n = 4;
  };
  Item item;
  CTypedPtrMap<CMapStringToOb, CString, Item*> typed;
  typed.SetAt("k", &item);
  Item* got = nullptr;
  EXPECT_TRUE(typed.Lookup("k", got));
  EXPECT_EQ(got->n, 4);
  POSITION p = typed.GetStartPosition();
  CString key;
  typed.GetNextAssoc(p, key, got);
  EXPECT_EQ(key, "k");
  EXPECT_EQ(got, &item);
}
