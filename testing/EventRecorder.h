// Records the events of a stream as text, for tests of the object stream: B { P(hex) } C E.
// Header-only: a test that uses it links the stream library itself.
#pragma once

#include <string>

#include "serial/ISerial.h"

namespace skarn::testing {

class EventRecorder : public ISerial {
 public:
  std::string log;
  // An event to refuse (its text as logged: "B", "{", "P(", "}", ...); empty refuses none.
  std::string refuse;

  bool OnBegin() override { return note("B"); }
  bool OnMarkBegin() override { return note("{"); }
  bool OnPrimitiveBegin() override { return note("P("); }
  bool OnPrimitiveNextByte(unsigned char b) override {
    static const char kHex[] = "0123456789abcdef";
    return note(std::string{kHex[b >> 4], kHex[b & 15]});
  }
  bool OnPrimitiveEnd() override { return note(")"); }
  bool OnMarkEnd() override { return note("}"); }
  bool OnCancel() override { return note("C"); }
  bool OnEnd() override { return note("E"); }

 private:
  bool note(const std::string& event) {
    log += event;
    return event != refuse;
  }
};

}  // namespace skarn::testing
