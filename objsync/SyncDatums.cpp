/*
 * Implements two datum classes: a blob datum and a vector of other datums. Each orders itself
 * against its own class through CompareDatumSameClass, with null entries sorting first, and writes
 * its fields through Composition.
 */
#include "objsync/SyncDatums.h"

// --- CDatumBlob

CDatumBlob::CDatumBlob(IFactory* factory, const CBlob* source)
    : CBaseComponent(factory), blob(source ? new CBlobPrimitive(*source) : nullptr) {}

CDatumBlob::CDatumBlob(IFactory* factory) : CBaseComponent(factory), blob(new CBlobPrimitive) {}

SmartPtr<CBlob> CDatumBlob::GetBlob() const {
  return SmartPtr<CBlob>(blob.get());
}

int CDatumBlob::CompareDatumSameClass(IDatum* other) {
  auto* same = dynamic_cast<CDatumBlob*>(other);
  if (!same) return 1;
  SmartPtr<CBlob> mine = GetBlob(), theirs = same->GetBlob();
  // Null sorts before any blob and two nulls are equal, so only two real blobs reach CompareBlob.
  if (mine.IsNull() || theirs.IsNull()) return mine.IsNull() ? (theirs.IsNull() ? 0 : -1) : 1;
  return mine->CompareBlob(theirs.get());
}

void CDatumBlob::Composition(ICompose* c) {
  // A datum without a blob is written as an empty one.
  if (blob.IsNull()) blob = new CBlobPrimitive;
  // Composition changes the datum itself, so once written, a datum that had no blob compares as an
  // empty blob, not as null.
  AddPrimitive(c, blob.get(), "blob");
}

// --- CVectorDatum

CVectorDatum::CVectorDatum(IFactory* factory, bool keepOrder)
    : CBaseComponent(factory), keepOrder(keepOrder), items(new CManufacturableArray) {}

SmartPtr<IDatum> CVectorDatum::GetItem(unsigned int index) const {
  if (index >= items->GetSize()) return {};
  SmartPtr<IManufacturable> item = items->GetItem(index);
  // Items that are not datums come back null, just like indices past the end.
  return SmartPtr<IDatum>(dynamic_cast<IDatum*>(item.get()));
}

void CVectorDatum::AppendItem(IDatum* item) {
  items->AppendItem(item);
}

int CVectorDatum::CompareDatumSameClass(IDatum* other) {
  auto* same = dynamic_cast<CVectorDatum*>(other);
  if (!same) return 1;
  // Lexicographic order: items are compared up to the shorter length, with a null item sorting
  // before a real one, and only then does the shorter vector sort first. For example, [1, 2]
  // against [1, 2, 3] gives -1; keepOrder plays no part.
  const unsigned int n = GetSize() < same->GetSize() ? GetSize() : same->GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    SmartPtr<IDatum> a = GetItem(i), b = same->GetItem(i);
    if (a.IsNull() || b.IsNull()) {
      if (a.IsNull() != b.IsNull()) return a.IsNull() ? -1 : 1;
      continue;
    }
    if (int result = a->CompareDatum(b.get())) return result;
  }
  if (GetSize() != same->GetSize()) return GetSize() < same->GetSize() ? -1 : 1;
  return 0;
}

void CVectorDatum::Composition(ICompose* c) {
  AddBool(c, keepOrder, "ordered");
  AddTraversable(c, items.get(), "items");
}
