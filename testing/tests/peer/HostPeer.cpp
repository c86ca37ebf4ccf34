// Another process talking to the test host: "HostPeer <result-file> <request>...".
// Each request is "send:<window>:<message>:<wParam>" or "post:<window>:<message>:<wParam>" (numbers
// in decimal); its lParam is the address of a block in this process, which the host must never
// see. For each request a line "<result> <last error>" is written to the result file (a post's
// result is what PostMessage returned); the file appears whole when every request was made.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ui/UI.h"

namespace {

struct Request {
  bool post = false;
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
};

bool parse(const std::string& text, Request& out) {
  char kind[8] = {};
  unsigned long long window = 0, wParam = 0;
  unsigned message = 0;
  if (std::sscanf(text.c_str(), "%4[a-z]:%llu:%u:%llu", kind, &window, &message, &wParam) != 4) return false;
  out.post = std::string(kind) == "post";
  out.window = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
  out.message = message;
  out.wParam = static_cast<WPARAM>(wParam);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string resultFile = argv[1];
  std::array<char, 64> block{};  // what a pointer-carrying request would point at
  const auto address = reinterpret_cast<LPARAM>(block.data());
  {
    std::ofstream out(resultFile + ".tmp");
    for (int i = 2; i < argc; ++i) {
      Request request;
      if (!parse(argv[i], request)) return 3;
      SetLastError(0);
      LRESULT result = request.post ? PostMessage(request.window, request.message, request.wParam, address)
                                    : SendMessage(request.window, request.message, request.wParam, address);
      out << result << " " << GetLastError() << "\n";
    }
  }
  std::filesystem::rename(resultFile + ".tmp", resultFile);
  return 0;
}
