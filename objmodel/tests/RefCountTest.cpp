#include <gtest/gtest.h>

#include <utility>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

TEST(RefCountTest, CountsFollowTheSmartPointers) {
  int destroyed = 0;
  {
    SmartPtr<Counted> first(new Counted(&destroyed));
    EXPECT_EQ(first->ReferenceCount(), 1);
    {
      SmartPtr<Counted> copy = first;
      EXPECT_EQ(first->ReferenceCount(), 2);
      SmartPtr<Counted>& same = copy;
      copy = same;         // self assignment
      copy = first.get();  // the pointer already held
      EXPECT_EQ(first->ReferenceCount(), 2);
    }
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountTest, CursorMovingToTheNextLinkKeepsItAlive) {
  int destroyed = 0;
  SmartPtr<Link> cursor(new Link(&destroyed));
  cursor->next = new Link(&destroyed);
  cursor->next->next = new Link(&destroyed);
  // The old link is the only owner of the new one: the new one is referenced first.
  cursor = cursor->next.get();
  EXPECT_EQ(destroyed, 1);
  ASSERT_TRUE(cursor.Exists());
  EXPECT_EQ(cursor->ReferenceCount(), 1);
  cursor = cursor->next.get();
  EXPECT_EQ(destroyed, 2);
  cursor = nullptr;
  EXPECT_EQ(destroyed, 3);
}

TEST(RefCountTest, MovingHandsTheReferenceOverAndAMovedOverHolderReleasesItsOwn) {
  int destroyed = 0;
  SmartPtr<Counted> first(new Counted(&destroyed));
  SmartPtr<Counted> second(new Counted(&destroyed));
  SmartPtr<Counted> taken(std::move(first));
  EXPECT_TRUE(first.IsNull());
  EXPECT_EQ(taken->ReferenceCount(), 1);
  second = std::move(taken);  // the object second held goes; the moved one stays counted once
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(taken.IsNull());
  ASSERT_TRUE(second.Exists());
  EXPECT_EQ(second->ReferenceCount(), 1);
  SmartPtr<Counted>& same = second;
  second = std::move(same);  // moving onto itself keeps the object
  ASSERT_TRUE(second.Exists());
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountTest, ReferenceIdsGrowAcrossClasses) {
  SmartPtr<Counted> a(new Counted);
  SmartPtr<Counted> b(new Counted);
  SmartPtr<IRecipe> guid = CRootIdFactory::GetRootFactory()->CreateRecipe();
  EXPECT_EQ(b->GetReferenceId(), a->GetReferenceId() + 1);
  EXPECT_EQ(guid->GetReferenceId(), b->GetReferenceId() + 1);
}
