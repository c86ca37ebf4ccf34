#include "platform/base/HeapPolicy.h"

#include <malloc.h>

namespace skarn {

// By default the heap hands its freed top back to the system once more than 128 KB lie there, so
// a table, an import or an object stream read again takes all of its memory from the system again,
// a page fault for every page (tens of microseconds each on a virtual machine). The thresholds are
// the largest the allocator's own adjustment reaches after a large block has been freed, here from
// the start; the pad is what stays when the top is handed back.
void HeapPolicy::apply() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptBytes));
  mallopt(M_TOP_PAD, static_cast<int>(kKeptBytes));
}

namespace {
const bool g_applied = (HeapPolicy::apply(), true);
}  // namespace

}  // namespace skarn
