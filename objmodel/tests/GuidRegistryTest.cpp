/*
 * Tests the GUID registry. CSyncId identities are parsed from text and compared with byte fifteen
 * first. Register builds an IdFactory for an identity, and the registry keeps that factory. Lookup
 * reads an identity the way a stream would: it writes the 16 bytes into the root factory's recipe
 * and calls CreateApply, which resolves them to the registered factory or to null. The registry is
 * static and shared by every test, so SetUp and TearDown both clear it. The loader hook reports
 * through the static counters loads and registerOnLoad.
 */
#include <gtest/gtest.h>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

// Binds a CGuidFactory to an identity. Building one is what enters it into the registry, which
// Register relies on, and its own CreateRecipe returns null.
class IdFactory : public IFactory, public CGuidFactory {
 public:
  explicit IdFactory(CSyncId* id) : CGuidFactory(id) {}
  SmartPtr<IRecipe> CreateRecipe() override { return {}; }
};

class GuidRegistryTest : public ::testing::Test {
 protected:
  // The registry and loader are static, so clearing them both before and after keeps registrations
  // from leaking between tests.
  void SetUp() override { CGuidRecipe::UnregisterAll(); }
  void TearDown() override { CGuidRecipe::UnregisterAll(); }

  // Registers a factory for (n, 0, 0, 0) and returns it.
  static IdFactory* Register(unsigned int n) {
    SmartPtr<CSyncId> id(new CSyncId(n, 0, 0, 0));
    return new IdFactory(id.get());  // the registry holds it
  }
  // What the root factory makes of the identity (n, 0, 0, 0), as a stream would.
  static SmartPtr<IManufacturable> Lookup(unsigned int n) {
    SmartPtr<IRecipe> recipe = CRootIdFactory::GetRootFactory()->CreateRecipe();
    SmartPtr<CSyncId> id(new CSyncId(n, 0, 0, 0));
    SmartPtr<IRepresentableIterator> components = recipe->GetComponents();
    SmartPtr<IPrimitive> bytes = components->GetNextElement()->GetPrimitive();
    // Copies all 16 identity bytes into the recipe's first component, the primitive a stream would
    // fill, before CreateApply looks it up.
    for (unsigned int i = 0; i < 16; ++i) bytes->SetData(i, id->GetData(i));
    return recipe->CreateApply();
  }

  // These are inline statics so that Loader, passed as a plain function pointer, can reach them.
  static inline int loads = 0;
  static inline unsigned int registerOnLoad = 0;
  static void Loader(CSyncId*) {
    ++loads;
    // When registerOnLoad is set, the loader registers the identity, so the lookup that called it
    // succeeds.
    if (registerOnLoad) Register(registerOnLoad);
  }
};

TEST_F(GuidRegistryTest, IdentityTexts) {
  struct Case {
    std::string text;
    std::string printed;
  };
  // Braced text is read case-insensitively and printed in upper case. 0-1-2 prints with only its
  // first byte set to 01. Thirty-six hex digits without braces keep only the first 16 bytes.
  const Case cases[] = {
      {"{00112233-4455-6677-8899-AABBCCDDEEFF}", "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
      {"{00112233-4455-6677-8899-aabbccddeeff}", "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
      {"0-1-2", "{01000000-0000-0000-0000-000000000000}"},
      {"00112233445566778899AABBCCDDEEFF0102", "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
      {"", "{00000000-0000-0000-0000-000000000000}"},
  };
  for (const Case& c : cases) {
    SmartPtr<CSyncId> id(new CSyncId(c.text));
    EXPECT_EQ(id->GetString(), c.printed) << c.text;
  }
  // The numeric constructor puts its first argument in byte 0, which is the same identity that
  // Register and Lookup build.
  SmartPtr<CSyncId> one(new CSyncId(1, 0, 0, 0));
  EXPECT_EQ(one->GetString(), "{01000000-0000-0000-0000-000000000000}");
}

// Byte 15 is most significant, so a, with 0xFF in byte 0, still sorts below b, which has 0x01 in
// byte 15.
TEST_F(GuidRegistryTest, ByteFifteenIsMostSignificant) {
  unsigned char a[16] = {}, b[16] = {};
  a[0] = 0xFF;
  b[15] = 0x01;
  SmartPtr<CSyncId> x(new CSyncId(a)), y(new CSyncId(b));
  EXPECT_EQ(x->CompareSyncId(y.get()), -1);
  EXPECT_EQ(y->CompareSyncId(x.get()), 1);
  EXPECT_EQ(x->CompareSyncId(x.get()), 0);
}

TEST_F(GuidRegistryTest, SecondRegistrationReplacesTheFactory) {
  IdFactory* first = Register(5);
  EXPECT_EQ(Lookup(5).get(), static_cast<IManufacturable*>(first));
  IdFactory* second = Register(5);
  // Registering the same identity again replaces the entry rather than adding one, so the count
  // stays at 1.
  EXPECT_EQ(CGuidRecipe::s_count, 1);
  EXPECT_EQ(Lookup(5).get(), static_cast<IManufacturable*>(second));
  // Reading applies the stream's recipe to the factory; the registry keeps its own.
  EXPECT_EQ(second->GetRecipe()->GetFactory().get(), CRootIdFactory::GetRootFactory().get());
}

TEST_F(GuidRegistryTest, GrowsPastSixteenHundredEntries) {
  EXPECT_EQ(CGuidRecipe::s_allocated, 0);
  std::vector<IdFactory*> factories;
  for (unsigned int n = 1; n <= 1601; ++n) {
    factories.push_back(Register(n));
    if (n == 1) {
      // Storage is allocated 1600 entries at a time on the first registration, and the 1601st
      // registration grows it to 3200. The lookups below check entries on both sides of that
      // boundary.
      EXPECT_EQ(CGuidRecipe::s_allocated, 1600);
    }
  }
  EXPECT_EQ(CGuidRecipe::s_allocated, 3200);
  EXPECT_EQ(CGuidRecipe::s_count, 1601);
  for (unsigned int n : {1u, 800u, 1600u, 1601u})
    EXPECT_EQ(Lookup(n).get(), static_cast<IManufacturable*>(factories[n - 1])) << n;
}

TEST_F(GuidRegistryTest, LoaderIsAskedOncePerMiss) {
  Register(1);
  loads = 0;
  registerOnLoad = 0;
  CGuidRecipe::RegisterLoader(&Loader);
  EXPECT_TRUE(Lookup(1).Exists());
  EXPECT_EQ(loads, 0);
  // A miss calls the loader once and, when the loader registers nothing, yields null. The hit
  // above never called it.
  EXPECT_TRUE(Lookup(2).IsNull());
  EXPECT_EQ(loads, 1);
  registerOnLoad = 3;
  EXPECT_TRUE(Lookup(3).Exists());
  EXPECT_EQ(loads, 2);
  registerOnLoad = 0;
}

TEST_F(GuidRegistryTest, UnregisterAllStartsAfresh) {
  CGuidRecipe::RegisterLoader(&Loader);
  CGuidRecipe::UnregisterAll();  // never allocated: only the loader goes
  EXPECT_EQ(CGuidRecipe::s_pLoaderFunction, nullptr);
  EXPECT_EQ(CGuidRecipe::s_allocated, 0);
  Register(9);
  EXPECT_EQ(CGuidRecipe::s_allocated, 1600);
  CGuidRecipe::UnregisterAll();
  // Clearing after an allocation drops every entry, so identity 9 no longer resolves.
  EXPECT_EQ(CGuidRecipe::s_count, 0);
  EXPECT_TRUE(Lookup(9).IsNull());
}

TEST_F(GuidRegistryTest, RootFactoryIsItsOwnRecipe) {
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  // The root factory serves as its own recipe, with no factory above it and no components to
  // write.
  EXPECT_EQ(root->GetRecipe().get(), dynamic_cast<IRecipe*>(root.get()));
  EXPECT_TRUE(root->GetRecipe()->GetFactory().IsNull());
  EXPECT_FALSE(root->GetRecipe()->GetComponents()->HasMoreElements());
}

}  // namespace
