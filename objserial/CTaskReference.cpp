#include "objserial/CTaskReference.h"

#include "objserial/CManufacturableUnserializer.h"
#include "objserial/CTaskRecipe.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over;
// its memory comes from the stack too.

bool CTaskReference::OnPrimitiveBegin() {
  GetUnserializer()->CreateTaskPrimitive(&f);
  return true;
}

bool CTaskReference::OnPop() {
  new (CTaskMemory{GetUnserializer()}) CTaskReferenceNumber(GetUnserializer(), n, f);
  return true;
}

// A number without a definition must have been defined before.
bool CTaskReference::OnMarkEnd() {
  if (n > GetUnserializer()->LastReserved()) return onErr();
  return pop();
}

CTaskReferenceNumber::CTaskReferenceNumber(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, false) {
  new (CTaskMemory{u}) CTaskDefinition(u, n, f);
}

CTaskDefinition::CTaskDefinition(CManufacturableUnserializer* u, unsigned int n, unsigned int f)
    : CUnserializerTask(u, true), n(n), f(f), reserved(u->ReserveValue()) {}

bool CTaskDefinition::OnPrimitiveBegin() {
  if (reserved != n) return onErr();
  GetUnserializer()->CreateTaskPrimitive(&ff);
  return true;
}

bool CTaskDefinition::OnMarkBegin() {
  if (reserved != n || f > GetUnserializer()->LastReserved()) return onErr();
  new (CTaskMemory{GetUnserializer()}) CTaskRecipe(GetUnserializer(), n, f);
  return true;
}

bool CTaskDefinition::OnPop() {
  new (CTaskMemory{GetUnserializer()}) CTaskFactory(GetUnserializer(), n, f, ff);
  return true;
}

CTaskFactory::CTaskFactory(CManufacturableUnserializer* u, unsigned int n, unsigned int f, unsigned int ff)
    : CUnserializerTask(u, false), n(n), f(f) {
  new (CTaskMemory{u}) CTaskDefinition(u, f, ff);
}

bool CTaskFactory::OnMarkBegin() {
  new (CTaskMemory{GetUnserializer()}) CTaskRecipe(GetUnserializer(), n, f);
  return true;
}
