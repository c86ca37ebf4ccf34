// The reader's grammar tasks. n is the reference number of the recipe being read, f the number
// of its factory's recipe, ff that of the factory's own factory.
#pragma once

#include <cstdint>
#include <vector>

#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"
#include "objmodel/ITraversable.h"
#include "objserial/CSerializerStack.h"

// Fills one primitive: a component, or a 32-bit number read into an unsigned. A variable-length
// component reads its length first; missing high bytes become 0, extra bytes are ignored.
class CTaskPrimitive : public CUnserializerTask {
 public:
  CTaskPrimitive(CManufacturableUnserializer* u, IPrimitive* component);
  CTaskPrimitive(CManufacturableUnserializer* u, unsigned int* target);
  void Restart(CManufacturableUnserializer* u, IPrimitive* component);
  void Restart(CManufacturableUnserializer* u, unsigned int* target);

  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveEnd() override;
  bool OnPop() override;

 private:
  void start(IPrimitive* component);

  SmartPtr<IPrimitive> primitive;
  unsigned int index = 0;
  unsigned int expected = 0;
  bool fixed = true;
  std::vector<unsigned char> bytes;  // a variable-length primitive's bytes until its end
};

class CTaskManufacturableList : public CUnserializerTask {
 public:
  explicit CTaskManufacturableList(CManufacturableUnserializer* u) : CUnserializerTask(u, true) {}
  bool OnMarkBegin() override;
  // The item's closing mark: deliver it.
  bool OnPop() override;

 private:
  unsigned int itemNumber = 0;
};

class CTaskManufacturableItem : public CUnserializerTask {
 public:
  CTaskManufacturableItem(CManufacturableUnserializer* u, unsigned int* itemNumber)
      : CUnserializerTask(u, true), itemNumber(itemNumber) {}
  bool OnPrimitiveBegin() override;
  bool OnPop() override;

 private:
  unsigned int* itemNumber;
};

class CTaskReference : public CUnserializerTask {
 public:
  CTaskReference(CManufacturableUnserializer* u, unsigned int n, bool push)
      : CUnserializerTask(u, push), n(n) {}
  bool OnPrimitiveBegin() override;
  bool OnPop() override;
  bool OnMarkEnd() override;

 private:
  unsigned int n;
  unsigned int f = 0;
};

class CTaskReferenceNumber : public CUnserializerTask {
 public:
  CTaskReferenceNumber(CManufacturableUnserializer* u, unsigned int n, unsigned int f);
  bool OnMarkEnd() override { return pop(); }
  bool OnPop() override { return true; }
};

class CTaskDefinition : public CUnserializerTask {
 public:
  CTaskDefinition(CManufacturableUnserializer* u, unsigned int n, unsigned int f);
  bool OnPrimitiveBegin() override;
  bool OnMarkBegin() override;
  bool OnPop() override;

 private:
  unsigned int n;
  unsigned int f;
  unsigned int ff = 0;
  unsigned int reserved;
};

class CTaskFactory : public CUnserializerTask {
 public:
  CTaskFactory(CManufacturableUnserializer* u, unsigned int n, unsigned int f, unsigned int ff);
  bool OnMarkBegin() override;
  bool OnPop() override { return true; }

 private:
  unsigned int n;
  unsigned int f;
};

// Reads components into a recipe's (or a traversable's) component iterator.
class CTaskRecipe : public CUnserializerTask {
 public:
  // Makes the recipe for n with the factory defined as f and stores it as n.
  CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f);
  CTaskRecipe(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  bool OnPrimitiveBegin() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override { return pop(); }

 private:
  // The next component, or null; false when an array size asks for more than the budget.
  bool next(SmartPtr<IRepresentable>& component);

  SmartPtr<IRepresentableIterator> components;
  uint64_t slotCost = 0;  // per element of an array being read; 0 for other lists
  unsigned int taken = 0;
  SmartPtr<IRepresentable> sizeComponent;
};

class CTaskStructureContent : public CUnserializerTask {
 public:
  CTaskStructureContent(CManufacturableUnserializer* u, IRepresentable* component)
      : CUnserializerTask(u, true), component(component) {}
  bool OnPrimitiveBegin() override;
  bool OnPop() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override { return pop(); }

 private:
  SmartPtr<IRepresentable> component;
  unsigned int number = 0;
};

class CTaskStructure : public CUnserializerTask {
 public:
  CTaskStructure(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  bool OnPop() override;
};

class CTaskStructureEnd : public CUnserializerTask {
 public:
  explicit CTaskStructureEnd(CManufacturableUnserializer* u) : CUnserializerTask(u, false) {}
  bool OnMarkEnd() override { return pop(); }
};

class CTaskStructureReference : public CUnserializerTask {
 public:
  CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number, IRepresentable* component);
  bool OnPop() override;

 private:
  SmartPtr<IRepresentable> component;
  unsigned int number;
};
