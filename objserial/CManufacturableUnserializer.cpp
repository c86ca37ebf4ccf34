/*
 * Keeps a dictionary per stream from reference numbers to the recipes read so far, with a small
 * cache of the factories they make. The stream's events pass through the task stack of
 * CSerializerStack, and the stream is refused when marks nest too deep or the stack reports an
 * overflow. Each begin, cancel and end resets: objects made but never handed to the sink are
 * released, a fresh dictionary takes the root factory's recipe as number 1, and a
 * CTaskManufacturableList task starts the next stream. Tasks come from spares where possible: one
 * reusable task per kind, one field primitive and a pool of field lists.
 */
#include "objserial/CManufacturableUnserializer.h"

#include <algorithm>

#include "objserial/CFieldPrimitive.h"
#include "objserial/CTaskManufacturableList.h"
#include "objserial/CTaskPrimitive.h"
#include "objserial/CUndeliveredObjects.h"
#include "objserial/StreamLimits.h"

// --- CRecipeDictionary

SmartPtr<IRecipe> CRecipeDictionary::GetValue(unsigned int n) const {
  // Numbers not yet reserved read as null even where the vector already has room, e.g. 20 when 17
  // is the last reserved in a vector of 32.
  if (n > lastReserved || n >= entries.size()) return {};
  return entries[n];
}

void CRecipeDictionary::SetValue(unsigned int n, IRecipe* recipe) {
  if (n <= lastReserved && n < entries.size()) entries[n] = recipe;
  // A factory cached under n was made from the old recipe, so it is dropped; numbers above
  // largestKnown have no cached factory and skip the scan.
  if (n > largestKnown) return;
  for (KnownFactory& known : knownFactories) {
    if (known.number == n) known = KnownFactory{};
  }
}

SmartPtr<IFactory> CRecipeDictionary::GetFactory(unsigned int n) {
  // Empty cache slots carry number 0, so 0 must not be matched against them.
  if (n == 0) return lookUpFactory(n);
  // Objects in a row of one class name the same factory, so the last hit is tried before the scan.
  if (knownFactories[lastKnown].number == n) return knownFactories[lastKnown].factory;
  for (size_t i = 0; i < kKnownFactories; ++i) {
    if (knownFactories[i].number == n) {
      lastKnown = i;
      return knownFactories[i].factory;
    }
  }
  return lookUpFactory(n);
}

SmartPtr<IFactory> CRecipeDictionary::lookUpFactory(unsigned int n) {
  SmartPtr<IRecipe> recipe = GetValue(n);
  if (recipe.IsNull()) return {};
  SmartPtr<IManufacturable> made = recipe->CreateApply();
  // Only an object that is a factory is cached, so a number whose recipe makes anything else is
  // applied again on every call and yields null.
  SmartPtr<IFactory> factory(dynamic_cast<IFactory*>(made.get()));
  if (factory.IsNull()) return {};
  // Slots are overwritten in turn, oldest first, wrapping after the eighth.
  knownFactories[nextKnown] = KnownFactory{n, factory};
  lastKnown = nextKnown;
  largestKnown = std::max(largestKnown, n);
  nextKnown = (nextKnown + 1) % kKnownFactories;
  return factory;
}

unsigned int CRecipeDictionary::ReserveValue() {
  ++lastReserved;
  // Entries and flags double together once the number reaches the size: reserving 16 in a vector
  // of 16 gives 32 slots.
  if (lastReserved >= entries.size()) {
    entries.resize(entries.size() * 2);
    delivered.resize(entries.size());
  }
  return lastReserved;
}

void CRecipeDictionary::MarkDelivered(unsigned int n) {
  if (n <= lastReserved && n < delivered.size()) delivered[n] = true;
}

// Number 1 is the root factory's recipe, which the read did not make.
void CRecipeDictionary::ReleaseUndelivered() {
  CUndeliveredObjects undelivered;
  for (unsigned int n = 2; n <= lastReserved && n < entries.size(); ++n) {
    if (!delivered[n] && entries[n].Exists()) undelivered.Add(entries[n].get());
  }
  // When every object was delivered the dictionary is left as it is; otherwise Clear drops the
  // dictionary's own references before the collected objects are released.
  if (undelivered.IsEmpty()) return;
  Clear();
  undelivered.Release();
}

void CRecipeDictionary::Clear() {
  entries.clear();
  // The vectors restart at 16 entries, so the doubling in ReserveValue never starts from zero.
  entries.resize(16);
  delivered.assign(16, false);
  lastReserved = 0;
  for (KnownFactory& known : knownFactories) known = KnownFactory{};
  nextKnown = 0;
  lastKnown = 0;
  largestKnown = 0;
}

// --- CManufacturableUnserializer

CManufacturableUnserializer::CManufacturableUnserializer(IManufacturableSink* sink, IFactory* root)
    : root(root), sink(sink), spareFieldPrimitive(new CFieldPrimitive) {
  reset();
}

CManufacturableUnserializer::~CManufacturableUnserializer() {
  // clear ends the tasks first, while the spares and pools they give back to still exist.
  clear();
  spareComponentTask = nullptr;
  spareNumberTask = nullptr;
}

void CManufacturableUnserializer::reset() {
  clear();
  // The spare task may still hold a component, and through it the object of that component.
  spareComponentTask = nullptr;
  if (dictionary.Exists()) dictionary->ReleaseUndelivered();
  dictionary = new CRecipeDictionary;
  // The first reserved number is 1, so 1 always stands for the root factory's recipe, or null
  // without a root.
  unsigned int first = dictionary->ReserveValue();
  SmartPtr<IRecipe> rootRecipe = root.Exists() ? root->GetRecipe() : nullptr;
  dictionary->SetValue(first, rootRecipe.get());
  openMarks = 0;
  // Each stream gets the whole allocation budget anew.
  unbackedBudget = skarn::kUnbackedAllocationBudget;
  // Each stream starts with a CTaskManufacturableList task, made in the task memory like the other
  // tasks here.
  new (CTaskMemory{this}) CTaskManufacturableList(this);
}

bool CManufacturableUnserializer::checked(bool result) {
  // An overflow refuses the event whatever the task answered, and the stack's tasks are cleared.
  if (!Overflowed()) return result;
  clear();
  return false;
}

bool CManufacturableUnserializer::OnBegin() {
  reset();
  return sink->OnBegin();
}

bool CManufacturableUnserializer::OnMarkBegin() {
  // Marks nested deeper than kMaxStreamNesting refuse the stream before the stack sees them.
  if (++openMarks > skarn::kMaxStreamNesting) {
    clear();
    return false;
  }
  return checked(CSerializerStack::OnMarkBegin());
}

bool CManufacturableUnserializer::OnMarkEnd() {
  --openMarks;
  return checked(CSerializerStack::OnMarkEnd());
}

bool CManufacturableUnserializer::OnPrimitiveBegin() {
  return checked(CSerializerStack::OnPrimitiveBegin());
}

bool CManufacturableUnserializer::OnPrimitiveNextByte(unsigned char b) {
  return checked(CSerializerStack::OnPrimitiveNextByte(b));
}

// A primitive's bytes make no tasks, so one check after the run is as good as one per byte.
bool CManufacturableUnserializer::OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
  return checked(CSerializerStack::OnPrimitiveBytes(bytes, count));
}

bool CManufacturableUnserializer::OnPrimitiveEnd() {
  return checked(CSerializerStack::OnPrimitiveEnd());
}

// A whole primitive in one call: the reader sends most of them so, and the tasks that read a
// common item take most of them whole.
bool CManufacturableUnserializer::OnPrimitive(const unsigned char* bytes, size_t count) {
  bool ok = false;
  // When the top task took the bytes in one call, ok holds its answer; otherwise the primitive is
  // replayed as separate events.
  if (takeWholePrimitive(bytes, count, ok)) [[likely]]
    return checked(ok);
  return primitiveByEvents(bytes, count);
}

bool CManufacturableUnserializer::primitiveByEvents(const unsigned char* bytes, size_t count) {
  // An empty primitive sends only its begin and end; each event is checked, and the first refusal
  // stops the rest.
  return checked(CSerializerStack::OnPrimitiveBegin()) &&
         (count == 0 || checked(CSerializerStack::OnPrimitiveBytes(bytes, count))) &&
         checked(CSerializerStack::OnPrimitiveEnd());
}

bool CManufacturableUnserializer::OnCancel() {
  // The sink hears the cancel before reset releases the objects it was never handed; the sink's
  // answer is returned.
  bool result = sink->OnCancel();
  reset();
  return result;
}

bool CManufacturableUnserializer::OnEnd() {
  // The sink hears the end before reset releases the objects it was never handed.
  bool result = sink->OnEnd();
  reset();
  return result;
}

void CManufacturableUnserializer::CreateTaskPrimitive(IPrimitive* primitive) {
  // The spare is reused only when nothing but this pointer holds it; otherwise a new task is made,
  // and it becomes the spare only when none is held yet.
  if (spareComponentTask.Exists() && spareComponentTask->ReferenceCount() == 1) {
    spareComponentTask->Restart(this, primitive);
    return;
  }
  auto* task = new (CTaskMemory{this}) CTaskPrimitive(this, primitive);
  if (spareComponentTask.IsNull()) spareComponentTask = task;
}

void CManufacturableUnserializer::CreateTaskPrimitive(unsigned int* target) {
  // Same reuse rule as for component tasks, with a spare of its own.
  if (spareNumberTask.Exists() && spareNumberTask->ReferenceCount() == 1) {
    spareNumberTask->Restart(this, target);
    return;
  }
  auto* task = new (CTaskMemory{this}) CTaskPrimitive(this, target);
  if (spareNumberTask.IsNull()) spareNumberTask = task;
}

bool CManufacturableUnserializer::ChargeAllocation(uint64_t bytes) {
  // Example: with 100 left, charging 60 leaves 40, and a further 50 is refused without changing
  // the budget.
  if (bytes > unbackedBudget) return false;
  unbackedBudget -= bytes;
  return true;
}

void CManufacturableUnserializer::RefundAllocation(uint64_t bytes) {
  // Refunds never raise the budget above its starting value.
  unbackedBudget = std::min(unbackedBudget + bytes, skarn::kUnbackedAllocationBudget);
}

// The spare field primitive serves every field but one whose task is still open.
void CManufacturableUnserializer::CreateTaskField(const CFieldList::Field& field) {
  SmartPtr<CFieldPrimitive> made;
  CFieldPrimitive* primitive = spareFieldPrimitive.get();
  // A count above 1 means an open task still holds the spare, so a fresh primitive is made, which
  // made holds while the task is created.
  if (primitive->ReferenceCount() != 1) {
    made = new CFieldPrimitive;
    primitive = made.get();
  }
  primitive->Reset(field);
  CreateTaskPrimitive(primitive);
}

SmartPtr<CFieldList> CManufacturableUnserializer::TakeFieldList() {
  // New lists share nestedLists for their nested field lists.
  if (spareLists.empty()) return SmartPtr<CFieldList>(new CFieldList(&nestedLists));
  SmartPtr<CFieldList> list = std::move(spareLists.back());
  spareLists.pop_back();
  return list;
}

void CManufacturableUnserializer::GiveFieldList(CFieldList* list) {
  EmptyFieldList(list);
  spareLists.push_back(SmartPtr<CFieldList>(list));
}

void CManufacturableUnserializer::EmptyFieldList(CFieldList* list) {
  // Releasing to 0 gives back every nested list of the shared pool, not only this list's.
  nestedLists.ReleaseTo(0);
  list->Clear();
}
