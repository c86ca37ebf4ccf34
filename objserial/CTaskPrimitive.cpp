#include "objserial/CTaskPrimitive.h"

#include <algorithm>

#include "objserial/CManufacturableUnserializer.h"

// Tasks are owned by the stack: a task's constructor makes it the top, so `new` hands it over.

CTaskPrimitive::CTaskPrimitive(CManufacturableUnserializer* u, IPrimitive* component)
    : CUnserializerTask(u, true) {
  start(component);
}

CTaskPrimitive::CTaskPrimitive(CManufacturableUnserializer* u, unsigned int* target)
    : CUnserializerTask(u, true) {
  startNumber(target);
}

void CTaskPrimitive::Restart(CManufacturableUnserializer* u, IPrimitive* component) {
  CUnserializerTask::Reset(u, true);
  start(component);
}

void CTaskPrimitive::Restart(CManufacturableUnserializer* u, unsigned int* target) {
  CUnserializerTask::Reset(u, true);
  startNumber(target);
}

// A number is the 32 bits of its first four bytes, least significant first, missing ones 0 (as
// a CPrimitiveUINT32 over the target takes them); it is stored when the primitive ends.
void CTaskPrimitive::startNumber(unsigned int* target) {
  primitive = nullptr;
  number = target;
  value = 0;
  index = 0;
  expected = 4;
  fixed = true;
}

void CTaskPrimitive::start(IPrimitive* component) {
  number = nullptr;
  primitive = component;
  index = 0;
  expected = 0;
  bytes.clear();
  fixed = !component || component->IsFixedLength();
  if (!component) return;  // nothing to fill: the bytes are read and dropped
  if (fixed) {
    expected = component->GetLength();
  } else {
    GetUnserializer()->CreateTaskPrimitive(&expected);  // the length comes first
  }
}

bool CTaskPrimitive::OnPrimitiveBegin() {
  return fixed ? onErr() : true;
}

bool CTaskPrimitive::OnPrimitiveNextByte(unsigned char b) {
  if (index >= expected) return true;
  if (number) {
    value |= static_cast<uint32_t>(b) << (8 * index);
  } else if (fixed) {
    primitive->SetData(index, b);
  } else {
    bytes.push_back(b);
  }
  ++index;
  return true;
}

bool CTaskPrimitive::OnPrimitiveBytes(const unsigned char* run, size_t count) {
  const size_t taken = std::min<size_t>(count, expected > index ? expected - index : 0);
  if (number) {
    // At most four bytes, ending at or below the number's top byte.
    const unsigned shift = 8 * index;
    switch (taken) {
      case 4:
        value |= static_cast<uint32_t>(run[3]) << (shift + 24);
        [[fallthrough]];
      case 3:
        value |= static_cast<uint32_t>(run[2]) << (shift + 16);
        [[fallthrough]];
      case 2:
        value |= static_cast<uint32_t>(run[1]) << (shift + 8);
        [[fallthrough]];
      case 1:
        value |= static_cast<uint32_t>(run[0]) << shift;
        break;
      default:
        break;
    }
  } else if (fixed) {
    if (taken) primitive->SetBytes(index, run, unsigned(taken));
  } else {
    bytes.insert(bytes.end(), run, run + taken);
  }
  index += unsigned(taken);
  return true;
}

// A variable-length primitive takes its length and bytes only now: the bytes it is sent are
// backed by the stream, but the zero tail a length asks for on top is charged to the stream's
// budget, so a short stream cannot make us allocate gigabytes.
bool CTaskPrimitive::OnPrimitiveEnd() {
  if (number) {
    *number = value;
    number = nullptr;
    return pop();
  }
  if (!fixed && primitive.Exists()) {
    if (!GetUnserializer()->ChargeAllocation(expected - index)) return onErr();
    primitive->SetLength(expected);
    expected = std::min(expected, primitive->GetLength());
    const unsigned int given = std::min(index, expected);
    if (given) primitive->SetBytes(0, bytes.data(), given);
    bytes.clear();
  }
  static const unsigned char zeros[4096] = {};
  for (unsigned int i = index; i < expected;) {
    const unsigned int n = std::min<unsigned int>(expected - i, sizeof zeros);
    primitive->SetBytes(i, zeros, n);
    i += n;
  }
  primitive = nullptr;
  return pop();
}

// The length has been read.
bool CTaskPrimitive::OnPop() {
  return fixed ? onErr() : true;
}
