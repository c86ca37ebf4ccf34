/*
 * Builds sync identities from up to three byte keys, and compares, stores and wraps them in
 * syncoids. The byte overloads of the factory wrap raw bytes in temporary blobs, the blob
 * overloads pass them on, and all of them reach the constructor, which gives each of the three
 * slots its own primitive.
 */
#include "objsync/CSyncIdentity.h"

#include "objsync/CSyncoid.h"

CSyncIdentity::CSyncIdentity(IFactory* factory, const CBlob* key1, const CBlob* key2, const CBlob* key3)
    : CBaseComponent(factory) {
  const CBlob* given[3] = {key1, key2, key3};
  // A null key becomes an empty primitive, so every slot holds a primitive after construction and
  // later calls can dereference keys without a check.
  for (int i = 0; i < 3; ++i) keys[i] = given[i] ? new CBlobPrimitive(*given[i]) : new CBlobPrimitive;
}

SmartPtr<CSyncoid> CSyncIdentity::CreateSyncoid(bool deleted) {
  return MakeSyncoid(deleted);
}

// Each call makes a new syncoid from the shared syncoid factory, and nothing ties it to earlier
// syncoids of this identity.
SmartPtr<CSyncoid> CSyncIdentity::MakeSyncoid(bool deleted) {
  SmartPtr<CSyncoidFactory> factory = CSyncMetaFactory::Get<CSyncoidFactory>();
  return SmartPtr<CSyncoid>(new CSyncoid(factory.get(), this, deleted));
}

// Keys are compared in order and the first that differs decides, so two identities with equal
// first keys are ordered by their second; an object of another class counts as greater (1).
int CSyncIdentity::CompareDatumSameClass(IDatum* other) {
  auto* same = dynamic_cast<CSyncIdentity*>(other);
  if (!same) return 1;
  for (int i = 0; i < 3; ++i) {
    if (int result = keys[i]->CompareBlob(same->keys[i].get())) return result;
  }
  return 0;
}

void CSyncIdentity::Composition(ICompose* c) {
  AddPrimitive(c, keys[0].get(), "key1");
  AddPrimitive(c, keys[1].get(), "key2");
  AddPrimitive(c, keys[2].get(), "key3");
}

namespace {

SmartPtr<CBlob> BlobOf(const unsigned char* p, unsigned long n) {
  // A null pointer gives an empty blob whatever the length; the length is cut to unsigned int.
  return SmartPtr<CBlob>(new CBlob(p, p ? static_cast<unsigned int>(n) : 0));
}

}  // namespace

SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na,
                                                               const unsigned char* b, unsigned long nb,
                                                               const unsigned char* c, unsigned long nc) {
  // The temporary blobs live until the end of this statement, long enough for the constructor to
  // build its own primitives from them.
  return MakeSyncIdentity(BlobOf(a, na).get(), BlobOf(b, nb).get(), BlobOf(c, nc).get());
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na,
                                                               const unsigned char* b, unsigned long nb) {
  return MakeSyncIdentity(BlobOf(a, na).get(), BlobOf(b, nb).get(), nullptr);
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(const unsigned char* a, unsigned long na) {
  return MakeSyncIdentity(BlobOf(a, na).get(), nullptr, nullptr);
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a, CBlob* b, CBlob* c) {
  return SmartPtr<CSyncIdentity>(new CSyncIdentity(this, a, b, c));
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a, CBlob* b) {
  return MakeSyncIdentity(a, b, nullptr);
}
SmartPtr<CSyncIdentity> CSyncIdentityFactory::MakeSyncIdentity(CBlob* a) {
  return MakeSyncIdentity(a, nullptr, nullptr);
}
SmartPtr<IRecipe> CSyncIdentityFactory::CreateRecipe() {
  // A blank identity with three empty keys, for a reader to fill.
  return SmartPtr<IRecipe>(new CSyncIdentity(this, nullptr, nullptr, nullptr));
}
