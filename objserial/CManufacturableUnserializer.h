// Reads the object stream and hands every object it rebuilds to a sink. Recipes the stream
// defines are kept by reference number until the stream ends; objects are made from them
// through their factories, the first of which is the root factory.
#pragma once

#include <cstdint>
#include <vector>

#include "objmodel/IManufacturableSink.h"
#include "objserial/CFieldList.h"
#include "objserial/CSerializerStack.h"

class CFieldPrimitive;
class CTaskPrimitive;
class IPrimitive;

class CRecipeDictionary : public CRefCount {
 public:
  CRecipeDictionary() { Clear(); }
  bool HasValue(unsigned int n) const { return n >= 1 && n <= lastReserved; }
  SmartPtr<IRecipe> GetValue(unsigned int n) const;
  // The recipe n as held here, or null (HasValue false): held until n is set again or cleared.
  IRecipe* HeldValue(unsigned int n) const {
    return HasValue(n) && n < entries.size() ? entries[n].get() : nullptr;
  }
  // Starts fetching the memory of the recipe n into the cache, for a GetValue soon after: a
  // reference usually reaches back to an object read long before. Inlined: a call of a function
  // that only fetches ahead counts as one without effect and is dropped.
  [[gnu::always_inline]] void Prefetch(unsigned int n) const {
    if (n > lastReserved || n >= entries.size()) return;
    if (const IRecipe* recipe = entries[n].get()) {
      const auto* at = reinterpret_cast<const char*>(recipe);
      __builtin_prefetch(at);
      __builtin_prefetch(at + 64);
      __builtin_prefetch(at + 128);  // an object of two lines may start within the first
    }
  }
  void SetValue(unsigned int n, IRecipe* recipe);
  // The factory the recipe defined as n makes, or null. Objects of one class all name the same
  // factory number: the factory is made once per number and kept until that number is set again.
  SmartPtr<IFactory> GetFactory(unsigned int n);
  unsigned int ReserveValue();
  unsigned int LastReserved() const { return lastReserved; }
  // The object made from n was handed to the sink.
  void MarkDelivered(unsigned int n);
  // Frees the objects made from the first reserved number on that were never handed to the sink
  // and that nothing outside them holds, though they hold each other.
  void ReleaseUndelivered();
  void Clear();

 private:
  std::vector<SmartPtr<IRecipe>> entries;
  std::vector<bool> delivered;
  unsigned int lastReserved = 0;
  struct KnownFactory {
    unsigned int number = 0;
    SmartPtr<IFactory> factory;
  };
  static constexpr size_t kKnownFactories = 8;
  KnownFactory knownFactories[kKnownFactories];
  size_t nextKnown = 0;
  size_t lastKnown = 0;           // the known factory found last: objects in a row share one
  unsigned int largestKnown = 0;  // no known factory has a larger number
  // The factory the recipe n makes, made and kept among the known ones.
  SmartPtr<IFactory> lookUpFactory(unsigned int n);
};

class CManufacturableUnserializer : public CSerializerStack {
 public:
  CManufacturableUnserializer(IManufacturableSink* sink, IFactory* root);
  // The tasks give their field lists back here: they go first.
  ~CManufacturableUnserializer() override;

  bool OnBegin() override;
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnPrimitive(const unsigned char* bytes, size_t count) override;
  bool OnMarkEnd() override;
  bool OnCancel() override;
  bool OnEnd() override;
  bool Flush() override { return true; }

  bool HasValue(unsigned int n) const { return dictionary->HasValue(n); }
  SmartPtr<IRecipe> GetValue(unsigned int n) const { return dictionary->GetValue(n); }
  IRecipe* HeldValue(unsigned int n) const { return dictionary->HeldValue(n); }
  [[gnu::always_inline]] void Prefetch(unsigned int n) const { dictionary->Prefetch(n); }
  void SetValue(unsigned int n, IRecipe* recipe) { dictionary->SetValue(n, recipe); }
  SmartPtr<IFactory> GetFactory(unsigned int n) { return dictionary->GetFactory(n); }
  unsigned int ReserveValue() { return dictionary->ReserveValue(); }
  unsigned int LastReserved() const { return dictionary->LastReserved(); }
  void MarkDelivered(unsigned int n) { dictionary->MarkDelivered(n); }
  SmartPtr<IManufacturableSink> GetSink() const { return sink; }

  // Pushes a task that fills the primitive, or reads a 32-bit number into the unsigned.
  void CreateTaskPrimitive(IPrimitive* primitive);
  void CreateTaskPrimitive(unsigned int* target);
  // Pushes a task that fills a value field of a field list in place.
  void CreateTaskField(const CFieldList::Field& field);

  // An empty field list for one recipe's fields, until it is given back.
  SmartPtr<CFieldList> TakeFieldList();
  void GiveFieldList(CFieldList* list);
  // Empties a field list its task keeps for its next recipe.
  void EmptyFieldList(CFieldList* list);

  // Memory the stream makes us allocate before supplying its bytes (see StreamLimits.h).
  bool ChargeAllocation(uint64_t bytes);
  void RefundAllocation(uint64_t bytes);

 private:
  void reset();
  // A primitive the top task does not take whole: its three events in turn.
  [[gnu::noinline]] bool primitiveByEvents(const unsigned char* bytes, size_t count);
  // Refuses the stream when a task went deeper than allowed.
  bool checked(bool result);

  SmartPtr<IFactory> root;
  SmartPtr<IManufacturableSink> sink;
  SmartPtr<CRecipeDictionary> dictionary;
  SmartPtr<CTaskPrimitive> spareComponentTask;
  SmartPtr<CTaskPrimitive> spareNumberTask;
  SmartPtr<CFieldPrimitive> spareFieldPrimitive;
  CFieldListPool nestedLists;  // only while a recipe lists its fields
  std::vector<SmartPtr<CFieldList>> spareLists;
  int openMarks = 0;
  uint64_t unbackedBudget = 0;
};
