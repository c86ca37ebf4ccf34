// Bytes to events: replays a stream to its target ISerial.
#pragma once

#include "serial/ISerial.h"
#include "serial/CByteLayer.h"

class CStreamUnserializer : public CRefCount {
 public:
  explicit CStreamUnserializer(ISerial* target) : target(target) {}
  ~CStreamUnserializer() override = default;

  // True only when every event succeeded up to the end of the bytes and OnEnd answered true.
  virtual bool Unserialize(CByteLayerRead* reader);

 protected:
  ISerial* GetTarget() const { return target; }

 private:
  SmartPtr<ISerial> target;
};
