// The reader's tasks of the top-level list: its items, each delivered when its mark closes.
#pragma once

#include <cstdint>

#include "objserial/CInlineNumber.h"
#include "objserial/CSerializerStack.h"

class CTaskManufacturableItem;
class CTaskRecipe;

class CTaskManufacturableList : public CUnserializerTask {
 public:
  explicit CTaskManufacturableList(CManufacturableUnserializer* u);
  ~CTaskManufacturableList() override;
  bool OnMarkBegin() override;
  // The item's closing mark: deliver it.
  bool OnPop() override;

 private:
  unsigned int itemNumber = 0;
  // The item task, taken up again for every item once the one before has been released.
  SmartPtr<CTaskManufacturableItem> spareItem;
};

// One item: its reference number, and when the number is defined here, the number of its
// factory's recipe and its components. The common case, a factory number defined before, is read
// by this task alone (the numbers in place, the components by a recipe task above it); anything
// else goes on through the reference and definition tasks from where this task stands.
class CTaskManufacturableItem : public CUnserializerTask {
 public:
  CTaskManufacturableItem(CManufacturableUnserializer* u, unsigned int* itemNumber);
  ~CTaskManufacturableItem() override;
  // Takes the task up again, pushed, for the next item.
  void Restart(CManufacturableUnserializer* u);
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* run, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnMarkEnd() override;
  // Takes the item's number and its factory's number whole.
  bool TakePrimitive(const unsigned char* run, size_t count, bool& ok) override;
  // The recipe's components have been read.
  bool OnPop() override;

 private:
  enum class State : uint8_t { Number, ReadingNumber, Reference, ReadingFactory, Defining, Components, End };
  // Hands the item over to the definition tasks as they stand once the factory number is read;
  // the new top task of the stack, or null.
  CSerializerTask* handOver();

  unsigned int* itemNumber;
  unsigned int n = 0;
  State state = State::Number;
  CInlineNumber number;
  // The recipe task, taken up again for every definition once the one before has been released.
  SmartPtr<CTaskRecipe> spareRecipe;
};
