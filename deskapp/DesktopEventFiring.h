// Firing one event of the desktop's event interfaces to every sink of a connection point, as the
// object model's events are fired: the arguments fresh for each sink (in reverse order, the last
// argument first), strings newly allocated, by-reference arguments pointing at the caller's
// variables; a sink's failure does not stop the others, and nothing escapes to the caller.
#pragma once

#include <functional>
#include <vector>

#include "platform/com/Atl.h"

struct DesktopEventArg {
  enum class Kind { number, text, numberRef, textRef };
  Kind kind = Kind::number;
  LONG number = 0;
  const char* text = "";
  LONG* numberRef = nullptr;
  BSTR* textRef = nullptr;

  static DesktopEventArg Number(LONG value) { return {Kind::number, value, "", nullptr, nullptr}; }
  static DesktopEventArg Text(const char* value) {
    return {Kind::text, 0, value ? value : "", nullptr, nullptr};
  }
  static DesktopEventArg NumberRef(LONG* target) { return {Kind::numberRef, 0, "", target, nullptr}; }
  static DesktopEventArg TextRef(BSTR* target) { return {Kind::textRef, 0, "", nullptr, target}; }
};

// Calls Invoke(dispid) on each connected sink in connection order; `stopAfter` (when given) is
// asked after each sink and ends the firing when it answers true.
void FireDesktopEvent(CComDynamicUnkArray& sinks, DISPID dispid, const std::vector<DesktopEventArg>& args,
                      const std::function<bool()>& stopAfter = {});
