/*
 * Tests CGenericFactory, which keeps one live object per index. Create returns the object already
 * at an index or else asks CreateNew for one. Constructing a CGenericManufacturable registers it
 * under its index, and releasing its last reference removes it, after which Find returns null.
 * Recipes of these objects carry the index as a four-byte primitive, which IndexOf reads back.
 * Numbered and NumberedFactory exist to expose the protected members the tests call.
 */
#include <gtest/gtest.h>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

class Numbered : public CGenericManufacturable {
 public:
  Numbered(CGenericFactory* factory, unsigned int index) : CGenericManufacturable(factory, index) {}
  using CGenericManufacturable::GetIndex;
};

class NumberedFactory : public CGenericFactory {
 public:
  void ApplyRecipe(IRecipe*) override {}
  SmartPtr<IRecipe> GetRecipe() override { return {}; }
  using CGenericFactory::Create;
  using CGenericFactory::Find;

 protected:
  // Create falls back to this when no object lives at the index. The Numbered constructor is what
  // enters the new object into the factory.
  SmartPtr<IIndexManufacturable> CreateNew(unsigned int index) override { return new Numbered(this, index); }
};

unsigned int IndexOf(IRecipe* recipe) {
  SmartPtr<IRepresentableIterator> components = recipe->GetComponents();
  SmartPtr<IPrimitive> index = components->GetNextElement()->GetPrimitive();
  unsigned int value = 0;
  // Reads little-endian, shifting byte i by 8*i, so bytes 04 00 00 00 give 4.
  for (unsigned int i = 0; i < 4; ++i) value |= index->GetData(i) << (8 * i);
  return value;
}

TEST(IndexFactoryTest, SameObjectWhileItLives) {
  SmartPtr<NumberedFactory> factory(new NumberedFactory);
  SmartPtr<IIndexManufacturable> first = factory->Create(7);
  EXPECT_EQ(factory->Create(7).get(), first.get());
  // Dropping the only reference unregisters the object, so Find returns null and Create must build
  // a fresh one.
  first = nullptr;
  EXPECT_TRUE(factory->Find(7).IsNull());
  EXPECT_TRUE(factory->Create(7).Exists());
}

TEST(IndexFactoryTest, SecondObjectForAnIndexReplacesTheFirst) {
  SmartPtr<NumberedFactory> factory(new NumberedFactory);
  SmartPtr<Numbered> a(new Numbered(factory.get(), 3));
  SmartPtr<Numbered> b(new Numbered(factory.get(), 3));
  // The later object for index 3 takes the slot. Destroying the earlier one still clears it, so
  // Find(3) is null while b lives.
  EXPECT_EQ(factory->Find(3).get(), static_cast<IIndexManufacturable*>(b.get()));
  a = nullptr;
  EXPECT_TRUE(factory->Find(3).IsNull());
}

TEST(IndexFactoryTest, RecipesCarryTheIndex) {
  SmartPtr<NumberedFactory> factory(new NumberedFactory);
  SmartPtr<Numbered> object(new Numbered(factory.get(), 4));
  SmartPtr<IRecipe> r1 = object->GetRecipe(), r2 = object->GetRecipe();
  // Each call builds a new recipe object rather than returning a shared one.
  EXPECT_NE(r1.get(), r2.get());
  EXPECT_EQ(IndexOf(r1.get()), 4u);
  EXPECT_EQ(r1->GetFactory().get(), static_cast<IFactory*>(factory.get()));

  // Applying a recipe for 9 renumbers the object but keeps its registration.
  SmartPtr<IRecipe> empty = factory->CreateRecipe();
  // A fresh recipe from the factory starts at index 0.
  EXPECT_EQ(IndexOf(empty.get()), 0u);
  SmartPtr<Numbered> other(new Numbered(factory.get(), 9));
  // Applying the recipe renumbers object to 9 and its recipes follow, but the factory still finds
  // it under 4, the index it was registered with.
  object->ApplyRecipe(other->GetRecipe().get());
  EXPECT_EQ(object->GetIndex(), 9u);
  EXPECT_EQ(IndexOf(object->GetRecipe().get()), 9u);
  EXPECT_EQ(factory->Find(4).get(), static_cast<IIndexManufacturable*>(object.get()));
}

TEST(IndexFactoryTest, ReadingAnIndexRecipeFindsOrMakes) {
  SmartPtr<NumberedFactory> factory(new NumberedFactory);
  SmartPtr<Numbered> live(new Numbered(factory.get(), 12));
  SmartPtr<IRecipe> recipe = factory->CreateRecipe();
  SmartPtr<IRepresentableIterator> components = recipe->GetComponents();
  components->GetNextElement()->GetPrimitive()->SetData(0, 12);
  // CreateApply on a recipe whose index matches a live object returns that object instead of
  // making another.
  EXPECT_EQ(recipe->CreateApply().get(), static_cast<IManufacturable*>(live.get()));
}

class Meta : public CMetaFactory {
 protected:
  SmartPtr<IIndexManufacturable> CreateNew(unsigned int) override { return {}; }
};

TEST(IndexFactoryTest, MetaFactoryIsItsOwnRecipe) {
  SmartPtr<Meta> meta(new Meta);
  EXPECT_TRUE(meta->GetFactory().IsNull());
  EXPECT_FALSE(meta->GetComponents()->HasMoreElements());
  // A meta factory is its own recipe, with no parent factory and no components.
  EXPECT_EQ(meta->GetRecipe().get(), static_cast<IRecipe*>(meta.get()));
}

}  // namespace
