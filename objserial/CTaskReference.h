// The reader's tasks of references and definitions. n is the reference number of the recipe
// being read, f the number of its factory's recipe, ff that of the factory's own factory.
#pragma once

#include "objserial/CSerializerStack.h"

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
