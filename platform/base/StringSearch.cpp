/*
 * Keeps one process-wide finder pointer, null until set, stored and loaded atomically across
 * threads.
 */
#include "platform/base/StringSearch.h"

#include <atomic>

namespace skarn {

namespace {
std::atomic<StringSearch::Finder> g_finder{nullptr};
}  // namespace

void StringSearch::set(Finder finder) {
  g_finder.store(finder);
}

StringSearch::Finder StringSearch::get() {
  return g_finder.load();
}

}  // namespace skarn
