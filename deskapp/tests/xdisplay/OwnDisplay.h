// A virtual X server of the test's own, on a display number no earlier one of the program had,
// which the test can end under the programs it shows.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

extern char** environ;

namespace deskapp_test {

class OwnDisplay {
 public:
  // `screen`: the screen's width x height x depth.
  explicit OwnDisplay(const std::string& screen = "640x480x24") {
    for (int tries = 0; tries < 64 && m_name.empty(); ++tries) {
      if (!start(screen, nextNumber())) return;
    }
  }
  ~OwnDisplay() { end(); }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // ":N"; empty when no server could be started.
  const std::string& name() const { return m_name; }
  // The server stops where it is (SIGSTOP): it takes new connections and answers none.
  bool stop() { return m_pid && ::kill(m_pid, SIGSTOP) == 0; }
  void resume() {
    if (m_pid) ::kill(m_pid, SIGCONT);
  }
  // The server goes at once, as at a log-out; every program on it loses its connection.
  void end() {
    if (!m_pid) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
    // What a killed server leaves behind; its number is not given again.
    const std::string number = m_name.substr(1);
    ::unlink(("/tmp/.X11-unix/X" + number).c_str());
    ::unlink(("/tmp/.X" + number + "-lock").c_str());
  }

 private:
  // A number this program never gave before. A server that ended frees its number at once, and a
  // program that had not yet reached its display would find the next test's server there: each
  // program counts up from a range of its own (the lowest free numbers are left to xvfb-run).
  static int nextNumber() {
    static std::atomic<int> next{1000 + int(::getpid() % 500) * 64};
    return next++;
  }
  // Xvfb on display `number`; false when none could be spawned. A number in use makes the server
  // end at once without naming it, and `m_name` stays empty.
  bool start(const std::string& screen, int number) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string display = ":" + std::to_string(number);
    const char* argv[] = {"Xvfb", display.c_str(), "-displayfd", "3", "-nolisten", "tcp", "-screen",
                          "0",    screen.c_str(),  nullptr};
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    // The server writes the number and the line's end apart and stops when the second write finds
    // the pipe closed: the whole line is read first.
    std::string line;
    char part[16];
    while (m_pid && line.find('\n') == std::string::npos) {
      const ssize_t got = ::read(ready[0], part, sizeof part);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      line.append(part, size_t(got));
    }
    ::close(ready[0]);
    if (!m_pid) return false;
    if (line.find('\n') != std::string::npos) {
      m_name = ":" + line.substr(0, line.find('\n'));
    } else {
      ::waitpid(m_pid, nullptr, 0);
      m_pid = 0;
    }
    return true;
  }

  pid_t m_pid = 0;
  std::string m_name;
};

}  // namespace deskapp_test
