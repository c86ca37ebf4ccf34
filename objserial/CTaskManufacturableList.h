// The reader's tasks of the top-level list: its items, each delivered when its mark closes.
#pragma once

#include "objserial/CSerializerStack.h"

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
