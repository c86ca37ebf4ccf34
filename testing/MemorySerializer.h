// A stream serialiser that writes into memory, for tests of the object stream. Header-only: a
// test that uses it links the stream library itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "serial/CStreamSerializer.h"
#include "serial/MemoryByteLayer.h"

namespace skarn::testing {

class MemorySerializer : public CStreamSerializer {
 public:
  // A sink of at most `limit` bytes refuses the byte past it.
  explicit MemorySerializer(size_t limit = SIZE_MAX) : m_sink(limit) { SetWriter(&m_sink); }
  const std::vector<unsigned char>& Written() const { return m_sink.Bytes(); }

 private:
  skarn::MemoryByteLayerWrite m_sink;
};

}  // namespace skarn::testing
