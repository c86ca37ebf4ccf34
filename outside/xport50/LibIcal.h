// libical's headers (its vCalendar parser has no C++ guards) and the one lock around it: the
// parsers keep global state, so only one thread at a time may use the library.
#pragma once

#include <mutex>

#include <libical/ical.h>
extern "C" {
#include <libical/icalvcal.h>
#include <libical/vcc.h>
#include <libical/vobject.h>
}

namespace skarn::xport {

class LibIcal {
 public:
  static std::mutex& mutex();
  // Errors become values (X-LIC-ERROR properties, null results), never an abort. Call under the lock.
  static void prepare();
};

}  // namespace skarn::xport
