// The view nodes of a primitive's bytes.
#pragma once

#include <string>

#include "objmodel/IPrimitive.h"
#include "objmodel/IViewNode.h"

// Byte ranges of a primitive: one hex line for up to 16 bytes, else a range split by powers of 16.
class CPrimitiveViewNode : public IViewNode {
 public:
  explicit CPrimitiveViewNode(IPrimitive* primitive);
  CPrimitiveViewNode(IPrimitive* primitive, unsigned int start, unsigned int end);
  std::string Description() override;
  void Expand(IShowNode* show) override;

  static std::string LineDescription(IPrimitive* primitive, unsigned int start, unsigned int end);

 private:
  SmartPtr<IPrimitive> primitive;
  unsigned int start;
  unsigned int end;
};
