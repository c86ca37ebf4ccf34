/*
 * Keeps the one process-wide libical lock and makes its errors non-fatal.
 */
#include "outside/xport50/LibIcal.h"

namespace skarn::xport {

std::mutex& LibIcal::mutex() {
  static std::mutex lock;
  return lock;
}

void LibIcal::prepare() {
  icalerror_set_errors_are_fatal(0);
  icalerror_clear_errno();
}

}  // namespace skarn::xport
