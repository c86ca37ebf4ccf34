// Writes every object handed to it as serial events: a reference number, and at first use the
// definition (the reference to the recipe's factory, then the recipe's components). Number 1 is
// the root factory's recipe and is never written; numbering restarts with every stream.
#pragma once

#include <cstdint>
#include <vector>

#include "objmodel/IManufacturableSink.h"
#include "objserial/CFieldList.h"
#include "serial/ISerial.h"

class CManufacturableArray;
class IPrimitive;
class IRepresentable;
class IRepresentableIterator;
class ITraversable;

class CReferenceNumbers : public CRefCount {
 public:
  // 0 for id 0; the known number of a known id (isNew false); else the next number (isNew true).
  unsigned int KeyNumber(unsigned int referenceId, bool& isNew);
  void Clear();

 private:
  struct Slot {
    unsigned int id = 0;  // 0: free
    unsigned int number = 0;
  };
  void grow();

  unsigned int last = 0;
  // Open addressing with linear probing, at most half full: no allocation per id.
  std::vector<Slot> slots;
};

class CManufacturableSerializer : public IManufacturableSink {
 public:
  CManufacturableSerializer(ISerial* target, IFactory* root);

  bool OnBegin() override;
  // False when an event failed or the object is nested deeper than a stream may be; the caller
  // then ends the stream.
  bool OnItem(IManufacturable* item) override;
  bool OnCancel() override;
  bool OnEnd() override;
  bool Flush() override;

 private:
  void reset();
  bool serializeManufacturable(IManufacturable* m);
  bool serializeReference(IRecipe* r);
  bool serializeFactory(IRecipe* r);
  bool serializeRecipe(IRecipe* r);
  bool serializeComponents(IRepresentableIterator* components);
  bool serializeElement(IRepresentable* element);
  bool serializeFields(const CFieldList& list);
  bool serializeField(const CFieldList::Field& field);
  bool serializeBits(uint64_t bits, unsigned int width);
  bool serializeRun(const void* bytes, unsigned int length);
  bool serializePrimitive(IPrimitive* p);
  bool serializeFixedPrimitive(IPrimitive* p);
  bool serializeTraversable(ITraversable* t);
  bool serializeArray(CManufacturableArray& array);
  bool serializeUINT32(unsigned int v);
  bool markBegin();
  bool markEnd();

  SmartPtr<ISerial> target;
  CReferenceNumbers numbers;
  CFieldListPool lists;
  unsigned int rootId = 0;
  int depth = 0;  // open marks plus references being defined
};

// A small stack of recipes, offered beside the serialiser (which recurses instead).
class CTaskStack {
 public:
  static void Push(CTaskStack*& top, IManufacturable* m);
  static void Pop(CTaskStack*& top);
  static void Clear(CTaskStack*& top);

  SmartPtr<IRecipe> recipe;
  CTaskStack* next = nullptr;
};
