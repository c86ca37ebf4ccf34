/*
 * Tests the engine that builds sync objects, and the objects it returns. Data source ids are
 * checked for ordering and equality, and factory sets for sharing their factories among copies by
 * reference count. Each create slot is checked to forward its arguments into the object it makes,
 * and combining slots to merge pedigrees, syncoids and updates. Two sites pass changes through
 * Query and Update. A derived engine counts calls to show that slots built on other slots reach
 * the overridden versions.
 */
#include <gtest/gtest.h>

#include "ferrot/Ferrot.h"
#include "objsync/ObjSync.h"

namespace {

// One ordering check: less is the expected value of a < b.
struct OrderCase {
  CDataSourceId a, b;
  bool less;
};

TEST(DataSourceIdTest, HighPartDecidesFirstAndBothCompareUnsigned) {
  // The constructor takes lo then hi, and hi decides first: (1,5) against (2,4) is not less,
  // because 5 > 4, even though 1 < 2. The cases with 4294967295 would come out the other way if
  // either half were compared as a signed int, since it would then be -1.
  const std::vector<OrderCase> cases = {
      {{1, 5}, {2, 4}, false},
      {{2, 4}, {1, 5}, true},
      {{1, 5}, {2, 5}, true},
      {{0, 4294967295u}, {0, 1}, false},
      {{4294967295u, 3}, {1, 3}, false},
      {{3, 7}, {3, 7}, false},
  };
  // On a failure the lo and hi of a are printed to say which case failed.
  for (const OrderCase& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a.GetLo() << "," << c.a.GetHi();
  EXPECT_FALSE(CDataSourceId(3, 7) != CDataSourceId(3, 7));
  EXPECT_TRUE(CDataSourceId(3, 7) != CDataSourceId(3, 8));
  EXPECT_TRUE(CDataSourceId(3, 7) != CDataSourceId(4, 7));
  EXPECT_TRUE(CDataSourceId() == CDataSourceId(0, 0));
  CDataSourceId copy = CDataSourceId(9, 8);
  EXPECT_EQ(copy.GetLo(), 9u);
  EXPECT_EQ(copy.GetHi(), 8u);
}

TEST(SyncFactorySetTest, NewSetHoldsEveryFactoryAndCopiesShareThem) {
  CSyncFactorySet set;
  EXPECT_TRUE(set.GetMetaFactory().Exists());
  EXPECT_TRUE(set.GetReportListFactory().Exists());
  EXPECT_TRUE(set.GetUInt64DatumFactory().Exists());
  EXPECT_TRUE(set.GetVectorDatumFactory().Exists());

  SmartPtr<CPedigreeFactory> pedigrees = set.GetPedigreeFactory();
  // The count before any copy exists, taken so the copies' share can be measured against it.
  const int held = pedigrees->ReferenceCount();
  {
    CSyncFactorySet copy(set);
    EXPECT_EQ(copy.GetPedigreeFactory().get(), pedigrees.get());
    // A copy takes exactly one more reference to the same pedigree factory, not a factory of its
    // own.
    EXPECT_EQ(pedigrees->ReferenceCount(), held + 1);
    CSyncFactorySet assigned;
    assigned = set;
    EXPECT_EQ(assigned.GetDatumBlobFactory().get(), set.GetDatumBlobFactory().get());
  }
  // Both copy and assigned are gone here, so assignment and destruction must each release what
  // they took for the count to come back to held.
  EXPECT_EQ(pedigrees->ReferenceCount(), held);
}

TEST(FerrotEngineTest, ForwardsMakeAndCombineObjects) {
  SmartPtr<CFerrotEngine> engine(new CFerrotEngine);
  CDataSourceId id(7, 1);
  SmartPtr<CDataSource> source = engine->CreateDataSource(&id);
  EXPECT_EQ(source->GetLo(), 7u);
  // A clock of counter 3 for the source, so the pedigree made from it reports 3 for that source.
  SmartPtr<CSyncClock> clock = engine->CreateSyncClock(source.get(), 3);
  SmartPtr<CPedigree> pedigree = engine->CreatePedigree(clock.get());
  EXPECT_EQ(pedigree->CounterFor(source.get()), 3u);
  SmartPtr<CPedigree> later =
      engine->CreatePedigree(pedigree.get(), engine->CreateSyncClock(source.get(), 9).get());
  EXPECT_EQ(later->CounterFor(source.get()), 9u);
  // Combining a pedigree with a clock gives a new pedigree: the later one says 9 while the
  // original still says 3.
  EXPECT_EQ(pedigree->CounterFor(source.get()), 3u);
  // Combining the pedigrees with counters 3 and 9 gives 9.
  EXPECT_EQ(engine->CreatePedigree(pedigree.get(), later.get())->CounterFor(source.get()), 9u);

  const unsigned char k1[] = {1}, k2[] = {2, 2}, k3[] = {3, 3, 3};
  // Key lengths 1, 2 and 3 for a; b has only two keys, of lengths 3 and 1.
  SmartPtr<CSyncIdentity> a = engine->CreateSyncIdentity(k1, 1, k2, 2, k3, 3);
  SmartPtr<CSyncIdentity> b = engine->CreateSyncIdentity(k3, 3, k1, 1);
  SmartPtr<CSyncIdentity> mixed = engine->CreateSyncIdentity(a.get(), b.get());
  // The lengths show the mix takes key 1 from a (1, not 3) and keys 2 and 3 from b (1, and none
  // since b has no third key).
  EXPECT_EQ(mixed->GetKey1()->GetBlobLength(), 1u);
  EXPECT_EQ(mixed->GetKey2()->GetBlobLength(), 1u);
  EXPECT_EQ(mixed->GetKey3()->GetBlobLength(), 0u);
  SmartPtr<CSyncId> guid(new CSyncId(1, 2, 3, 4));
  EXPECT_EQ(engine->CreateSyncIdentity(guid.get())->GetKey1()->GetBlobLength(), 16u);

  SmartPtr<CBlobData> blob = engine->CreateBlob(k3, 3);
  EXPECT_EQ(blob->GetBlobLength(), 3u);
  SmartPtr<IDatum> datum = engine->CreateBlobDatum(blob.get());
  EXPECT_EQ(datum->DatumClassIdentity(), IDatum::DatumBlob);

  SmartPtr<CSyncVariant> variant = engine->CreateSyncVariant(pedigree.get(), datum.get());
  SmartPtr<CSyncoid> syncoid = engine->CreateSyncoid(a.get(), variant.get(), false);
  EXPECT_EQ(syncoid->GetVariantCount(), 1u);
  // Adding a variant to an existing syncoid returns that same syncoid, now with two variants.
  EXPECT_EQ(engine->CreateSyncoid(syncoid.get(), engine->CreateVoidSyncVariant(later.get()).get()).get(),
            syncoid.get());
  EXPECT_EQ(syncoid->GetVariantCount(), 2u);
  // The void variant is the latest one and carries no datum.
  EXPECT_TRUE(syncoid->GetLatestVariant()->GetDatum().IsNull());

  SmartPtr<CSyncoidSet> syncoids = engine->CreateSyncoidSet();
  engine->AddSyncoid(syncoids.get(), syncoid.get());
  SmartPtr<CSyncUpdate> update = engine->CreateSyncUpdate(syncoids.get(), pedigree.get());
  EXPECT_EQ(update->GetSyncoids()->GetSize(), 1u);
  // With a set and a pedigree, the update's To has no clocks, while the one-pedigree form on the
  // next line uses its pedigree as To.
  EXPECT_EQ(update->GetTo()->GetClockCount(), 0u);
  EXPECT_EQ(engine->CreateSyncUpdate(pedigree.get())->GetTo().get(), pedigree.get());
  EXPECT_EQ(engine->CreateSyncUpdate()->GetSyncoids()->GetSize(), 0u);
  EXPECT_EQ(engine->CreateDataSetIdentifier(12)->GetNumber(), 12u);
  EXPECT_EQ(engine->CreateQueryElement(pedigree.get())->GetPedigree().get(), pedigree.get());
  EXPECT_TRUE(engine->CreateQueryList().Exists());
  EXPECT_TRUE(engine->CreateReportList().Exists());
}

TEST(FerrotEngineTest, SitesExchangeChangesThroughUpdates) {
  SmartPtr<CFerrotEngine> engine(new CFerrotEngine);
  // Two sites whose data sources differ in lo (1 and 2).
  SmartPtr<CSyncSite> desk = engine->CreateSyncSite(1, 0), hand = engine->CreateSyncSite(2, 0);
  engine->CreateSyncoid(desk.get(),
                        engine->MakeIDatum(SmartPtr<CBlob>(new CBlob(std::string("a"))).get()).get());
  engine->CreateSyncoid(desk.get(),
                        engine->MakeIDatum(SmartPtr<CBlob>(new CBlob(std::string("b"))).get()).get());

  // Queried against hand's still empty pedigree, desk gives both of its items.
  SmartPtr<CSyncUpdate> changes = engine->Query(desk.get(), hand->GetPedigree().get());
  EXPECT_EQ(changes->GetSyncoids()->GetSize(), 2u);
  engine->Update(hand.get(), changes.get());
  EXPECT_EQ(hand->GetSyncoids()->GetSize(), 2u);
  // Nothing is new to a site that has seen everything.
  EXPECT_EQ(engine->Query(desk.get(), hand->GetPedigree().get())->GetSyncoids()->GetSize(), 0u);
  // An update can be queried like a site; after the update was applied it holds nothing new for
  // hand either.
  EXPECT_EQ(engine->Query(changes.get(), hand->GetPedigree().get())->GetSyncoids()->GetSize(), 0u);

  SmartPtr<CSyncIdentity> first = hand->GetSyncoids()->GetItem(0)->GetIdentity();
  // An edit pedigree: hand's own pedigree advanced by a clock of 1 for hand's data source.
  SmartPtr<CPedigree> edit = engine->CreatePedigree(
      hand->GetPedigree().get(), engine->CreateSyncClock(hand->GetDataSource().get(), 1).get());
  SmartPtr<CSyncoid> edited = engine->UpdateSyncItem(hand.get(), first.get(), edit.get(), nullptr);
  EXPECT_EQ(edited->GetVariantCount(), 2u);
  // Only the edited item is news to desk.
  EXPECT_EQ(engine->Query(hand.get(), desk->GetPedigree().get())->GetSyncoids()->GetSize(), 1u);
}

// Slots that use other slots call them virtually.
class CountingEngine : public CFerrotEngine {
 public:
  SmartPtr<IDatum> MakeIDatum(CBlob* blob) override {
    ++madeDatums;
    return CFerrotEngine::MakeIDatum(blob);
  }
  SmartPtr<CPedigree> CreatePedigree() override {
    ++madePedigrees;
    return CFerrotEngine::CreatePedigree();
  }
  SmartPtr<CSyncoidSet> CreateSyncoidSet() override {
    ++madeSets;
    return CFerrotEngine::CreateSyncoidSet();
  }
  SmartPtr<CSyncUpdate> CreateSyncUpdate(CSyncoidSet* set, CPedigree* pedigree) override {
    ++madeUpdates;
    return CFerrotEngine::CreateSyncUpdate(set, pedigree);
  }
  // Overriding one overload hides the base class's others; the using lines below bring them back
  // so the tests can still call them.
  SmartPtr<CDataSource> CreateDataSource(unsigned int lo, unsigned int hi) override {
    ++madeSources;
    return CFerrotEngine::CreateDataSource(lo, hi);
  }
  using IFerrotEngine::CreateDataSource;
  using IFerrotEngine::CreatePedigree;
  using IFerrotEngine::CreateSyncUpdate;
  // One call count for each overridden slot.
  int madeDatums = 0, madePedigrees = 0, madeSets = 0, madeUpdates = 0, madeSources = 0;
};

TEST(FerrotEngineTest, SlotsThatUseOtherSlotsCallThemVirtually) {
  SmartPtr<CountingEngine> engine(new CountingEngine);
  // The count of 1 shows the blob datum is made through the overridable MakeIDatum.
  engine->CreateBlobDatum(SmartPtr<CBlob>(new CBlob(std::string("x"))).get());
  EXPECT_EQ(engine->madeDatums, 1);
  // The no-argument update goes through the set, pedigree and two-argument update slots, each
  // counted here.
  engine->CreateSyncUpdate();
  EXPECT_EQ(engine->madeSets, 1);
  EXPECT_EQ(engine->madeUpdates, 1);
  EXPECT_EQ(engine->madePedigrees, 2);  // slot 32's empty pedigree and slot 30's
  // The site makes its data source through the overridden (lo, hi) slot; hi 6 shows the arguments
  // pass through.
  SmartPtr<CSyncSite> site = engine->CreateSyncSite(5, 6);
  EXPECT_EQ(engine->madeSources, 1);
  EXPECT_EQ(site->GetDataSource()->GetHi(), 6u);
}

}  // namespace
