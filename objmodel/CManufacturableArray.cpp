/*
 * Keeps counted object references in a slot block that grows through SetSize, where size counts
 * the items in use and capacity counts the slots allocated. The constructors, Copy and AppendItem
 * all grow the block through SetSize. Sort orders an index permutation first and moves each object
 * once afterwards. GetComponents returns an iterator that first yields the count as a "size" field
 * and then one representative per element, whose maker reads and writes the array slot directly.
 * The sink refills the array through AppendItem and reports it valid only after OnEnd.
 */
#include "objmodel/CManufacturableArray.h"

#include <utility>
#include <vector>

#include "objmodel/CPrimitiveRepresentableBase.h"

CManufacturableArray::CManufacturableArray(unsigned int n) {
  SetSize(n);
}

CManufacturableArray::CManufacturableArray(const CManufacturableArray* other) {
  Copy(other);
}

CManufacturableArray::~CManufacturableArray() = default;

void CManufacturableArray::Copy(const CManufacturableArray* other) {
  if (!other) return;
  SetSize(other->size);
  for (unsigned int i = 0; i < other->size; ++i) items[i] = other->items[i];
}

void CManufacturableArray::SetSize(unsigned int n) {
  if (n > capacity) {
    // Example: capacity 0 and n 5 gives 16 slots; capacity 16 and n 40 doubles to 32, then to 64.
    // If doubling would pass 32 bits, exactly n slots are allocated.
    uint64_t grown = capacity < 16 ? 16 : 2ull * capacity;
    while (grown < n) grown *= 2;
    if (grown > 0xFFFFFFFFull) grown = n;
    auto slots = std::make_unique<SmartPtr<IManufacturable>[]>(static_cast<size_t>(grown));
    // Moving hands each reference over without touching its count; the slots past the old size
    // start empty from make_unique.
    for (unsigned int i = 0; i < size; ++i) slots[i] = std::move(items[i]);
    items = std::move(slots);
    capacity = static_cast<unsigned int>(grown);
  }
  // Shrinking releases the references beyond n but keeps the slots, so growing back up to capacity
  // allocates nothing.
  for (unsigned int i = n; i < size; ++i) items[i] = nullptr;
  size = n;
}

SmartPtr<IManufacturable> CManufacturableArray::GetItem(unsigned int i) const {
  // An index at or past size yields an empty pointer instead of reading the slot.
  return i < size ? items[i] : SmartPtr<IManufacturable>();
}

void CManufacturableArray::SetItem(unsigned int i, IManufacturable* m) {
  // Writes at or past size are ignored, so a caller must grow the array before storing there.
  if (i < size) items[i] = m;
}

void CManufacturableArray::AppendItem(IManufacturable* m) {
  if (size < capacity) {  // the slot past the last item is null
    items[size++] = m;
    return;
  }
  unsigned int old = size;
  // A full block is grown by SetSize, which makes slot old part of the array before SetItem stores
  // into it.
  SetSize(size + 1);
  SetItem(old, m);
}

void CManufacturableArray::DeleteItem(unsigned int i) {
  if (i >= size) return;
  // The removed reference is released first, then the last item fills the hole, so order is not
  // kept: deleting index 0 of [A,B,C] leaves [C,B].
  items[i] = nullptr;
  if (i != size - 1) items[i] = std::move(items[size - 1]);
  --size;
}

bool CManufacturableArray::Sort(IManufacturableCompare* compare) {
  const unsigned int n = size;
  // Zero or one item needs no comparison, and false is returned.
  if (n < 2) return false;
  std::vector<unsigned int> perm(n), spare(n);
  for (unsigned int i = 0; i < n; ++i) perm[i] = i;
  bool tie = false;

  // s starts at the largest power of two below n: 4 for n 5, and 1 for n 2.
  unsigned int s = 1;
  if (n > 2) {
    while (s * 2 < n) s *= 2;
  }
  // Interleaved merge: group g merges the runs at g, g+2s, ... and g+s, g+3s, ... into
  // g, g+s, g+2s, ...
  for (; s > 0; s /= 2) {
    const uint64_t step = 2ull * s;
    // Example n 5: s 4 merges 0 with 4; s 2 merges {0,4} with {2} into 0,2,4 and 1 with 3; s 1
    // merges the evens with the odds into 0..4.
    for (unsigned int g = 0; g < s; ++g) {
      uint64_t a = g, b = g + s, out = g;
      while (a < n && b < n) {
        int result = compare->Comparison(items[perm[a]].get(), items[perm[b]].get());
        if (result == 0) tie = true;
        // Only a positive answer takes from the b run; an equal answer takes from a.
        if (result > 0) {
          spare[out] = perm[b];
          b += step;
        } else {
          spare[out] = perm[a];
          a += step;
        }
        out += s;
      }
      for (; a < n; a += step, out += s) spare[out] = perm[a];
      for (; b < n; b += step, out += s) spare[out] = perm[b];
    }
    // Each pass writes every position of spare, because group g covers all indices congruent to g
    // modulo s, so spare becomes the next pass's input.
    std::swap(perm, spare);
  }
  // Apply the permutation in place by cycles: each object moves once.
  for (unsigned int i = 0; i < n; ++i) {
    if (perm[i] == i) continue;
    // Example perm [2,0,1] over [A,B,C]: A is set aside, slot 0 takes C, slot 2 takes B, and the
    // cycle closes with A in slot 1, giving [C,A,B].
    SmartPtr<IManufacturable> aside = std::move(items[i]);
    unsigned int j = i;
    for (;;) {
      unsigned int k = perm[j];
      if (k == i) break;
      items[j] = std::move(items[k]);
      // Marking each filled slot as placed lets the outer loop skip it.
      perm[j] = j;
      j = k;
    }
    items[j] = std::move(aside);
    perm[j] = j;
  }
  return tie;
}

SmartPtr<IRepresentableIterator> CManufacturableArray::GetComponents() {
  // The iterator holds a counted reference to the array, so the array outlives the iteration.
  return SmartPtr<IRepresentableIterator>(new CManufacturableArrayComponents(this));
}

// --- CManufacturableArrayComponents

CManufacturableArrayComponents::CManufacturableArrayComponents(CManufacturableArray* array)
    : array(array), count(array->GetSize()) {}

SmartPtr<IRepresentable> CManufacturableArrayComponents::GetNextElement() {
  // The first element is the "size" field bound to count, so a reader can change count before any
  // element is fetched.
  if (!started) {
    started = true;
    return SmartPtr<IRepresentable>(new CUINT32Representative(this, "size", count));
  }
  if (index >= count) return {};
  // Resizing only at the first element makes the array match a count a reader may have written,
  // before any slot pointer is taken.
  if (index == 0) array->SetSize(count);
  SmartPtr<CIndexedManufacturableRepresentative> made = element(index);
  ++index;
  return SmartPtr<IRepresentable>(made.get());
}

// The first two elements get cached pairs; later elements reuse a pair that nothing but this
// iterator (and the pair's own representative) holds, else get a fresh, uncached pair.
SmartPtr<CIndexedManufacturableRepresentative> CManufacturableArrayComponents::element(unsigned int i) {
  // The slot pointer stays valid only while SetSize does not reallocate the block.
  SmartPtr<IManufacturable>* slot = array->Slot(i);
  for (int k = 0; k < 2; ++k) {
    if (representatives[k].IsNull()) {
      makers[k] = new Maker(array.get(), slot);
      representatives[k] = new CIndexedManufacturableRepresentative(makers[k].get(), i);
      return representatives[k];
    }
  }
  for (int k = 0; k < 2; ++k) {
    // A representative counted once is held only by this iterator, and a maker counted twice only
    // by this iterator and that representative, so no caller can still see the pair being reused.
    if (representatives[k]->ReferenceCount() == 1 && makers[k]->ReferenceCount() == 2) {
      makers[k]->SetField(slot);
      representatives[k]->Reset(makers[k].get(), i);
      return representatives[k];
    }
  }
  // Neither cached pair is free, so a fresh pair is built and not cached.
  SmartPtr<Maker> maker(new Maker(array.get(), slot));
  return SmartPtr<CIndexedManufacturableRepresentative>(
      new CIndexedManufacturableRepresentative(maker.get(), i));
}

// --- CManufacturableArraySink

bool CManufacturableArraySink::OnBegin() {
  // The array is emptied and stays invalid until OnEnd.
  SetSize(0);
  valid = false;
  return true;
}

bool CManufacturableArraySink::OnItem(IManufacturable* m) {
  AppendItem(m);
  return true;
}

// A cancelled sequence keeps the items collected so far but is not valid.
bool CManufacturableArraySink::OnCancel() {
  valid = false;
  return true;
}

bool CManufacturableArraySink::OnEnd() {
  valid = true;
  return true;
}
