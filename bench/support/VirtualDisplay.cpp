#include "bench/support/VirtualDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace skarn::bench {

VirtualDisplay::VirtualDisplay() {
  int ends[2];
  if (::pipe(ends) != 0) return;
  // The server writes its display number to the descriptor it is given once it takes clients.
  // It stays up between clients as a session's server does, instead of resetting (and compiling
  // its keymap again) each time its last client leaves.
  std::vector<std::string> words{"/usr/bin/Xvfb", "-displayfd", std::to_string(ends[1]),
                                 "-screen",       "0",          "1280x1024x24",
                                 "-nolisten",     "tcp",        "-noreset"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  if (posix_spawn(&m_server, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_server = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // The server writes the number and the line's end separately, and stops when the second write
  // finds the pipe closed: the whole line is read before the pipe is closed.
  std::string line;
  char part[32];
  while (m_server > 0 && line.find('\n') == std::string::npos) {
    const ssize_t got = ::read(ends[0], part, sizeof part);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(part, size_t(got));
  }
  ::close(ends[0]);
  const size_t end = line.find('\n');
  if (end != std::string::npos && end > 0) m_name = ":" + line.substr(0, end);
}

VirtualDisplay::~VirtualDisplay() {
  if (m_server <= 0) return;
  ::kill(m_server, SIGTERM);
  ::waitpid(m_server, nullptr, 0);
}

}  // namespace skarn::bench
