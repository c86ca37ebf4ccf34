/*
 * Tests the recipe side of the object model. It covers self-recipes that are their own recipe and
 * product, independent component iterators, recipe holders and their maker, the ordering of
 * datums, and TRefMaker. TRefMaker writes a decoded object into a smart-pointer field of its owner
 * and keeps that owner alive.
 */
#include <gtest/gtest.h>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

TEST(RecipeTest, SelfRecipesAreThemselves) {
  SmartPtr<Composed> object(new Composed(2));
  {
    SmartPtr<IManufacturable> made = object->Create();
    SmartPtr<IRecipe> recipe = object->GetRecipe();
    EXPECT_EQ(made.get(), static_cast<IManufacturable*>(object.get()));
    EXPECT_EQ(recipe.get(), static_cast<IRecipe*>(object.get()));
    // Create and GetRecipe of a self-recipe both return the object itself and each adds a
    // reference, so the count is 3 inside the block and back to 1 after it.
    EXPECT_EQ(object->ReferenceCount(), 3);
  }
  EXPECT_EQ(object->ReferenceCount(), 1);
  SmartPtr<Composed> other(new Composed(2));
  other->fields[0] = 9;
  object->ApplyRecipe(other.get());
  // Applying another self-recipe leaves fields untouched: this ApplyRecipe copies no state.
  EXPECT_EQ(object->fields[0], 0);
  EXPECT_TRUE(object->GetFactory().IsNull());
  EXPECT_EQ(object->RecipeKnownAs(), object->KnownAs());
  EXPECT_EQ(object->KnownAs(), "class objtest::Composed");
}

TEST(RecipeTest, ComponentListsAreIndependent) {
  SmartPtr<Composed> object(new Composed(3));
  SmartPtr<IRepresentableIterator> a = object->GetComponents(), b = object->GetComponents();
  // Each GetComponents call returns a new iterator at the start, so advancing a does not move b,
  // and b still yields all three fields.
  EXPECT_NE(a.get(), b.get());
  a->GetNextElement();
  int left = 0;
  while (b->HasMoreElements()) b->GetNextElement(), ++left;
  EXPECT_EQ(left, 3);
}

// A self-recipe whose Create returns null, to show that CreateApply passes the null through.
class Nothing : public CSelfRecipe {
 public:
  SmartPtr<IFactory> GetFactory() override { return {}; }
  SmartPtr<IManufacturable> Create() override { return {}; }
  SmartPtr<IRepresentableIterator> GetComponents() override { return new CEmptyRepresentableIterator; }
};

TEST(RecipeTest, CreateApplyOfNothingIsNull) {
  SmartPtr<Nothing> recipe(new Nothing);
  EXPECT_TRUE(recipe->CreateApply().IsNull());
}

class Holder : public CRecipeHolderMaker {
 public:
  Holder() : CRecipeHolderMaker(nullptr) {}
};

class KeptRecipe : public CRecipeHolder {
 public:
  explicit KeptRecipe(IRecipe* recipe) : CRecipeHolder(recipe) {}
};

// A Composed that can produce a holder, which is what lets a holder maker accept it.
class HeldRecipe : public Composed, public IHeldRecipe {
 public:
  HeldRecipe() : Composed(0) {}
  SmartPtr<CRecipeHolder> CreateHolder() override { return new KeptRecipe(this); }
};

TEST(RecipeTest, HolderMakerKeepsTheRecipeItWasGiven) {
  SmartPtr<Holder> holder(new Holder);
  EXPECT_TRUE(holder->GetRecipe().IsNull());
  SmartPtr<HeldRecipe> held(new HeldRecipe);
  holder->ApplyRecipe(held.get());
  EXPECT_EQ(holder->GetRecipe().get(), static_cast<IRecipe*>(held.get()));
  // A recipe that cannot make a holder changes nothing.
  SmartPtr<Composed> notHeld(new Composed(0));
  // The maker keeps an applied recipe only when it implements IHeldRecipe, so the plain Composed
  // leaves held in place.
  holder->ApplyRecipe(notHeld.get());
  EXPECT_EQ(holder->GetRecipe().get(), static_cast<IRecipe*>(held.get()));
}

// Reports a fixed class identity and sub-identity. Its same-class comparison counts calls through
// a shared counter so the test can see when it runs.
class Datum : public IDatum, public CSelfRecipe {
 public:
  Datum(EDatumClassIdentity identity, unsigned int sub, int value, int* sameClassCalls)
      : identity(identity), sub(sub), value(value), calls(sameClassCalls) {}
  unsigned int GetSubClassIdentity() override { return sub; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return identity; }
  int CompareDatumSameClass(IDatum* other) override {
    ++*calls;
    return value - dynamic_cast<Datum*>(other)->value;
  }
  SmartPtr<IFactory> GetFactory() override { return {}; }
  SmartPtr<IRepresentableIterator> GetComponents() override { return new CEmptyRepresentableIterator; }

 private:
  EDatumClassIdentity identity;
  unsigned int sub;
  int value;
  int* calls;
};

TEST(RecipeTest, DatumOrder) {
  int calls = 0;
  SmartPtr<Datum> boolean(new Datum(IDatum::BoolDatum, 0, 100, &calls));
  SmartPtr<Datum> character(new Datum(IDatum::CharDatum, 0, 1, &calls));
  SmartPtr<Datum> entry(new Datum(IDatum::ColumnEntry, 0, 0, &calls));
  SmartPtr<Datum> date(new Datum(IDatum::DateDatum, 0, 0, &calls));
  SmartPtr<Datum> low(new Datum(IDatum::Int32Datum, 1, 9, &calls));
  SmartPtr<Datum> high(new Datum(IDatum::Int32Datum, 2, 0, &calls));
  SmartPtr<Datum> nine(new Datum(IDatum::Int32Datum, 2, 9, &calls));
  // Ordering is by class identity and then by sub-identity, never by value: boolean sorts below
  // character despite 100 against 1, and low below high despite 9 against 0.
  EXPECT_EQ(boolean->CompareDatum(character.get()), -1);
  EXPECT_EQ(entry->CompareDatum(date.get()), -1);
  EXPECT_EQ(low->CompareDatum(high.get()), -1);
  EXPECT_EQ(calls, 0);
  // Comparing an object with itself gives 0 without calling the same-class comparison.
  EXPECT_EQ(nine->CompareDatum(nine.get()), 0);
  EXPECT_EQ(calls, 0);
  // Only when class and sub-identity both match does CompareDatumSameClass run, here once, giving
  // 9 minus 0.
  EXPECT_GT(nine->CompareDatum(high.get()), 0);
  EXPECT_EQ(calls, 1);
  // A null argument ranks below any datum.
  EXPECT_EQ(boolean->CompareDatum(nullptr), 1);
}

TEST(RecipeTest, MakerOverAnEmptyField) {
  using Maker = TRefMaker<SmartPtr<IManufacturable>, IManufacturable>;
  int destroyed = 0;
  auto* owner = new Counted(&destroyed);
  SmartPtr<IManufacturable> field;
  SmartPtr<Maker> maker(new Maker(owner, &field));
  // A maker over an empty field has no recipe, and it names its class from the template argument.
  EXPECT_TRUE(maker->GetRecipe().IsNull());
  EXPECT_EQ(maker->KnownAs(), "class IManufacturable");
  EXPECT_EQ(maker->Description(), "IManufacturable: class IManufacturable");
  maker->Activate();
  maker = nullptr;  // the maker held the only reference to its owner
  EXPECT_EQ(destroyed, 1);
}

TEST(RecipeTest, MakerStoresOnlyObjectsOfItsClass) {
  using DatumMaker = TRefMaker<SmartPtr<IDatum>, IDatum>;
  SmartPtr<IDatum> field;
  SmartPtr<DatumMaker> maker(new DatumMaker(nullptr, &field));
  SmartPtr<Counted> notADatum(new Counted);
  // A recipe that is not an IDatum leaves the field null. A datum is stored and gains a reference,
  // making its count 2.
  maker->ApplyRecipe(notADatum.get());
  EXPECT_TRUE(field.IsNull());
  int calls = 0;
  SmartPtr<Datum> datum(new Datum(IDatum::BoolDatum, 0, 0, &calls));
  maker->ApplyRecipe(datum.get());
  EXPECT_EQ(field.get(), static_cast<IDatum*>(datum.get()));
  EXPECT_EQ(datum->ReferenceCount(), 2);
  field = nullptr;
}

}  // namespace
