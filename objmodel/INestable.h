// Nesting markers of flat object sequences: +1 opens a group, -1 closes one.
#pragma once

#include "objmodel/CRefCount.h"

class INestable : public virtual CRefCount {
 public:
  virtual int Nesting() { return 0; }
};

class CNestableBegin : public INestable {
 public:
  int Nesting() override { return 1; }
};

class CNestableEnd : public INestable {
 public:
  int Nesting() override { return -1; }
};
