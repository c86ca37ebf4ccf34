// Sync identities: the up to three keys that name one item across every site.
#pragma once

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CBlob.h"
#include "objmodel/IDatum.h"
#include "objsync/CSyncMetaFactory.h"

class CSyncoid;

// An identity is a datum, so it compares by key values with others of its class, and syncoid sets
// find their items by that comparison.
class CSyncIdentity : public IDatum, public CBaseComponent {
 public:
  CSyncIdentity(IFactory* factory, const CBlob* key1, const CBlob* key2, const CBlob* key3);

  // Each getter hands out the identity's own key object, not a new blob.
  SmartPtr<CBlob> GetKey1() const { return SmartPtr<CBlob>(keys[0].get()); }
  SmartPtr<CBlob> GetKey2() const { return SmartPtr<CBlob>(keys[1].get()); }
  SmartPtr<CBlob> GetKey3() const { return SmartPtr<CBlob>(keys[2].get()); }
  SmartPtr<CSyncoid> MakeSyncoid(bool deleted);
  // Like MakeSyncoid, each call gives a new syncoid.
  SmartPtr<CSyncoid> CreateSyncoid(bool deleted);

  // The class identity SyncIdentity with both sub-identities 0 puts every identity in one datum
  // class.
  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return SyncIdentity; }
  int CompareDatumSameClass(IDatum* other) override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  // Never null once constructed, since null keys given to the constructor become empty primitives.
  SmartPtr<CBlobPrimitive> keys[3];
};

class CSyncIdentityFactory : public CSyncFactory {
 public:
  // The index that the meta factory's switch maps to this factory.
  static constexpr unsigned int kIndex = 3;
  explicit CSyncIdentityFactory(IIndexFactory* meta) : CSyncFactory(meta, kIndex) {}
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na, const unsigned char* b,
                                           unsigned long nb, const unsigned char* c, unsigned long nc);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na, const unsigned char* b,
                                           unsigned long nb);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(const unsigned char* a, unsigned long na);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a, CBlob* b, CBlob* c);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a, CBlob* b);
  SmartPtr<CSyncIdentity> MakeSyncIdentity(CBlob* a);
  SmartPtr<IRecipe> CreateRecipe() override;
};
