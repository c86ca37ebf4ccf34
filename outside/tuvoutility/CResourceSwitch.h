// While the object lives, resources load from the given module (the language library of the
// caller's module, or the module itself): it becomes skarn::Resources::current() and the one
// current before is restored when the object goes.
#pragma once

#include "platform/base/WinTypes.h"

class CResourceSwitch {
 public:
  explicit CResourceSwitch(HINSTANCE module);
  ~CResourceSwitch();
  CResourceSwitch(const CResourceSwitch&) = delete;
  CResourceSwitch& operator=(const CResourceSwitch&) = delete;

 private:
  HINSTANCE m_previous;
};
