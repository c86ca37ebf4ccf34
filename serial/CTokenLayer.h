// The token layers: extension points that no layer implements.
#pragma once

class CTokenLayerRead {
 public:
  virtual ~CTokenLayerRead() = default;
};
class CTokenLayerWrite {
 public:
  virtual ~CTokenLayerWrite() = default;
};
