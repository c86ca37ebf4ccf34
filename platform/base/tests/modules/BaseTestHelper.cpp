// A helper program the process and named-object tests start:
// Files are Windows-form or Linux paths.
//   BaseTestHelper argv <file> [args...]       writes its whole argument vector, NUL-separated
//   BaseTestHelper cwd <file>                  writes its current folder
//   BaseTestHelper env <file> <name>           writes the value of an environment variable
//   BaseTestHelper exit <code>                 ends with that exit code
//   BaseTestHelper outputs <file>              writes where its input, output and error lead
//   BaseTestHelper sleep                       waits until it is killed
//   BaseTestHelper set-event <name>            opens a named event and sets it
//   BaseTestHelper hold-mapping <name> <file> [threads]
//                                              creates a named mapping, writes "created" or
//                                              "existed" to <file>, then waits until killed (with
//                                              that many more threads waiting too)
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/Event.h"
#include "platform/base/FileMapping.h"
#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"

namespace {

// `name` is a Windows-form or Linux path.
void writeFile(const char* name, const std::string& text) {
  std::filesystem::path path = skarn::PathMap::toLinux(name);
  std::filesystem::path temp = path.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary);
    out << text;
  }
  std::filesystem::rename(temp, path);  // the test sees the whole text or nothing
}

[[noreturn]] void waitForKill() {
  for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "argv" && argc >= 3) {
    std::string all;
    for (int i = 0; i < argc; ++i) all += std::string(argv[i]) + '\0';
    writeFile(argv[2], all);
    return 0;
  }
  if (mode == "cwd" && argc >= 3) {
    writeFile(argv[2], std::filesystem::current_path().string());
    return 0;
  }
  if (mode == "env" && argc >= 4) {
    const char* v = std::getenv(argv[3]);
    writeFile(argv[2], v ? v : "<unset>");
    return 0;
  }
  if (mode == "outputs" && argc >= 3) {
    std::string all;
    for (int fd = 0; fd < 3; ++fd)
      all += std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string() + '\n';
    writeFile(argv[2], all);
    return 0;
  }
  if (mode == "exit" && argc >= 3) return std::atoi(argv[2]);
  if (mode == "sleep") waitForKill();
  if (mode == "set-event" && argc >= 3) {
    HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, argv[2]);
    return event && SetEvent(event) ? 0 : 4;
  }
  if (mode == "hold-mapping" && argc >= 4) {
    HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, argv[2]);
    if (!h) return 3;
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    auto* view = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view && !existed) std::strcpy(view, "left by the helper");
    for (int i = argc >= 5 ? std::atoi(argv[4]) : 0; i > 0; --i) std::thread(waitForKill).detach();
    writeFile(argv[3], existed ? "existed" : "created");
    waitForKill();
  }
  return 2;
}
