// The reader's task that fills one primitive.
#pragma once

#include <cstdint>
#include <vector>

#include "objmodel/IPrimitive.h"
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
  bool OnPrimitiveBytes(const unsigned char* run, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnPop() override;

 private:
  void start(IPrimitive* component);
  void startNumber(unsigned int* target);

  SmartPtr<IPrimitive> primitive;
  unsigned int* number = nullptr;  // a number read into an unsigned, else null
  uint32_t value = 0;              // the number's bytes so far
  unsigned int index = 0;
  unsigned int expected = 0;
  bool fixed = true;
  std::vector<unsigned char> bytes;  // a variable-length primitive's bytes until its end
};
