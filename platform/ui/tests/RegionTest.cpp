/*
 * Checks that Region combinations reach one canonical set of rectangles, so equal pixel sets
 * compare equal, and that its point, bounds, kind, offset and intersection queries treat right and
 * bottom edges as outside.
 */
#include <gtest/gtest.h>

#include "platform/ui/Region.h"

using skarn::Region;

namespace {

// Builds a region by adding each rectangle in turn; expected values go through this same add path,
// so the disjoint case can list its pieces right-first and still compare equal.
Region rects(std::initializer_list<RECT> list) {
  Region r;
  for (const RECT& x : list) r.add(x);
  return r;
}

TEST(Region, CombinationsGiveTheSamePixelsInOneCanonicalForm) {
  struct Case {
    const char* what;
    Region a;
    Region b;
    Region::Op op;
    Region expected;
  };
  const Case cases[] = {
      {"union of touching halves is one rectangle", rects({{0, 0, 5, 10}}), rects({{5, 0, 10, 10}}),
       Region::Op::Or, rects({{0, 0, 10, 10}})},
      {"intersection", rects({{0, 0, 10, 10}}), rects({{5, 5, 15, 15}}), Region::Op::And,
       rects({{5, 5, 10, 10}})},
      {"difference leaves an L", rects({{0, 0, 10, 10}}), rects({{5, 5, 10, 10}}), Region::Op::Diff,
       rects({{0, 0, 10, 5}, {0, 5, 5, 10}})},
      {"xor of equal regions is empty", rects({{1, 1, 4, 4}}), rects({{1, 1, 4, 4}}), Region::Op::Xor,
       Region()},
      {"disjoint stays apart", rects({{0, 0, 2, 2}}), rects({{4, 0, 6, 2}}), Region::Op::Or,
       rects({{4, 0, 6, 2}, {0, 0, 2, 2}})},
  };
  for (const Case& c : cases) EXPECT_EQ(Region::combined(c.a, c.b, c.op), c.expected) << c.what;
}

TEST(Region, AnswersPointsBoundsAndKind) {
  Region r = rects({{0, 0, 10, 10}});
  r.subtract({3, 3, 6, 6});
  EXPECT_TRUE(r.contains(0, 0));
  EXPECT_FALSE(r.contains(4, 4));
  // Right and bottom edges are exclusive: x = 10 lies just outside the 0..10 square.
  EXPECT_FALSE(r.contains(10, 0));
  EXPECT_EQ(r.kind(), 3);
  RECT b = r.bounds();
  EXPECT_EQ(b.right, 10);
  EXPECT_EQ(b.bottom, 10);
  r.offset(5, 5);
  EXPECT_TRUE(r.contains(5, 5));
  EXPECT_TRUE(r.intersects({14, 14, 20, 20}));
  // After the offset the hole spans 8..11 on both axes, so this box lies wholly inside it and
  // touches no pixel.
  EXPECT_FALSE(r.intersects({8, 8, 11, 11}));
  EXPECT_EQ(Region().kind(), 1);
  EXPECT_EQ(Region(RECT{0, 0, 1, 1}).kind(), 2);
}

}  // namespace
