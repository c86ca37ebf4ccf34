#include "bench/support/VirtualDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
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
  char number[32] = {};
  const ssize_t got = m_server > 0 ? ::read(ends[0], number, sizeof number - 1) : -1;
  ::close(ends[0]);
  if (got > 0) m_name = ":" + std::string(number, std::strcspn(number, "\n"));
}

VirtualDisplay::~VirtualDisplay() {
  if (m_server <= 0) return;
  ::kill(m_server, SIGTERM);
  ::waitpid(m_server, nullptr, 0);
}

}  // namespace skarn::bench
