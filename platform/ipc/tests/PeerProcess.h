// Starts the IpcPeer helper program as the other process of a two-process test and waits (bounded)
// until it is ready: the helper writes its process slot to a file when its bus is listening.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Base.h"
#include "platform/base/Roots.h"

namespace skarn::ipc::testing {

class PeerProcess {
 public:
  // Runs "IpcPeer <mode> <ready-file> <args...>".
  explicit PeerProcess(const std::string& mode, const std::vector<std::string>& args = {}) {
    static int counter = 0;
    m_ready = Roots::runtime() / ("ready." + mode + "." + std::to_string(++counter));
    std::string cmd =
        "\"" + std::string(SKARN_TEST_BIN_DIR) + "/IpcPeer\" " + mode + " \"" + m_ready.string() + "\"";
    for (const auto& a : args) cmd += " \"" + a + "\"";
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    m_process = pi.hProcess;
    CloseHandle(pi.hThread);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(m_ready);
      if (in >> m_slot) return;
      if (WaitForSingleObject(m_process, 5) == WAIT_OBJECT_0) return;
    }
  }
  ~PeerProcess() {
    if (!m_process) return;
    if (WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) TerminateProcess(m_process, 9);
    WaitForSingleObject(m_process, 5000);
    CloseHandle(m_process);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  uint32_t slot() const { return m_slot; }
  // The helper's exit code once it ended within `ms`, else STILL_ACTIVE.
  DWORD exitCode(DWORD ms) const {
    WaitForSingleObject(m_process, ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_process, &code);
    return code;
  }

 private:
  std::filesystem::path m_ready;
  HANDLE m_process = nullptr;
  uint32_t m_slot = 0;
};

}  // namespace skarn::ipc::testing
