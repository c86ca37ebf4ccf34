// A virtual X server of the benchmark's own (Xvfb, 1280x1024, no network), stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace skarn::bench {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // False when the server did not start.
  bool ok() const { return !m_name.empty(); }
  // The display's name for DISPLAY (":12").
  const std::string& name() const { return m_name; }

 private:
  pid_t m_server = -1;
  std::string m_name;
};

}  // namespace skarn::bench
