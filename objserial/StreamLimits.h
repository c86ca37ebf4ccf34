// Bounds that keep a damaged or hostile object stream from exhausting the process. Streams that
// the serialiser writes always stay inside them: it refuses an object nested deeper.
#pragma once

#include <cstdint>

namespace skarn {

// Open marks at any point of a stream.
inline constexpr int kMaxStreamNesting = 1024;
// Tasks on the reader's stack; a legitimate stream needs at most about four per mark.
inline constexpr int kMaxReaderTasks = 4 * kMaxStreamNesting + 16;
// Memory a stream may make the reader allocate without supplying the bytes for it: the zero
// tails of variable-length primitives (the stream drops high zero bytes) and array slots that
// no element has filled yet.
inline constexpr uint64_t kUnbackedAllocationBudget = 4ull << 20;

}  // namespace skarn
