// Events to bytes: a mark is a command number (0 opens, 1 closes), a primitive is one data
// number, through the command-mark and nibs layers onto a byte layer.
#pragma once

#include <memory>
#include <vector>

#include "serial/CCommandMarkLayer.h"
#include "serial/CNumberLayerNibs.h"
#include "serial/ISerial.h"

class CStreamSerializer : public ISerial {
 public:
  CStreamSerializer();
  ~CStreamSerializer() override;

  bool OnBegin() override { return true; }
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnPrimitive(const unsigned char* bytes, size_t count) override;
  bool OnMarkEnd() override;
  // Both drop a byte held from an unfinished primitive and flush every layer.
  bool OnCancel() override;
  bool OnEnd() override;
  bool Flush() override;

 protected:
  // Once per serialiser; the byte layer stays the caller's.
  virtual void SetWriter(CByteLayerWrite* writer);

 private:
  bool finish();
  bool spill() { return pending.empty() || spillPending(); }
  bool spillPending();

  std::unique_ptr<CNumberLayerWriteNibs> numberWriter;
  std::unique_ptr<CCommandMarkLayerWrite> commandWriter;
  // The open primitive's bytes, written as one number when it ends. Any other event in between
  // first spills them into the layers byte by byte (all but the last, which is held).
  std::vector<unsigned char> pending;
  unsigned char heldByte = 0;
  bool holding = false;
};
