// Feeds a stream written as text to an ISerial: "{" and "}" are marks, "P(0a0b)" a primitive,
// "P(0a0b" a primitive cut before its end. Tokens are separated by blanks.
#pragma once

#include <sstream>
#include <string>

#include "serial/ISerial.h"

namespace testobjects {

// True when every event and OnEnd succeeded; on the first refused event OnCancel is sent.
inline bool Play(ISerial* target, const std::string& script) {
  if (!target->OnBegin()) return target->OnCancel(), false;
  std::istringstream tokens(script);
  std::string token;
  while (tokens >> token) {
    bool ok = true;
    if (token == "{") {
      ok = target->OnMarkBegin();
    } else if (token == "}") {
      ok = target->OnMarkEnd();
    } else if (token.rfind("P(", 0) == 0) {
      ok = target->OnPrimitiveBegin();
      bool closed = token.back() == ')';
      std::string hex = token.substr(2, token.size() - 2 - (closed ? 1 : 0));
      for (size_t i = 0; ok && i + 1 < hex.size(); i += 2)
        ok =
            target->OnPrimitiveNextByte(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      if (ok && closed) ok = target->OnPrimitiveEnd();
    }
    if (!ok) {
      target->OnCancel();
      return false;
    }
  }
  return target->OnEnd();
}

}  // namespace testobjects
