// Feeds arbitrary bytes to the session bus as a peer process would: the bytes go down a connection
// to this process's own bus socket, where the receiver splits them into frames and serves them
// (window messages with copied WM_COPYDATA / WM_DDE_EXECUTE data reach a delivery that reads what
// it was given). Damaged bytes must close the connection or be refused, never crash or hang.
// The same bytes also go through the frame header and the window request's payload directly: what
// decodes must encode to the same bytes.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/ipc/Bus.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/WindowBus.h"

namespace {

using skarn::ipc::FrameHeader;
using skarn::ipc::PayloadReader;
using skarn::ipc::PayloadWriter;

// A private session folder for the bus of this process (removed at exit).
std::filesystem::path& home() {
  static std::filesystem::path path;
  return path;
}

void removeHome() {
  std::error_code ec;
  std::filesystem::remove_all(home(), ec);
}

// Reads what a delivered message carries, as a window procedure would.
bool deliver(std::shared_ptr<skarn::ipc::IncomingMessage> msg) {
  volatile uint8_t sink = 0;
  using Kind = skarn::ipc::IncomingMessage::Kind;
  // Only messages carry data; for the calls (ShowWindow ...) message and lParam mean nothing.
  bool windowMessage = msg->kind() == Kind::Sent || msg->kind() == Kind::Posted;
  if (windowMessage && msg->message() == skarn::ipc::kWmCopyData && msg->lParam()) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam());
    const auto* p = static_cast<const uint8_t*>(cds->lpData);
    for (DWORD i = 0; i < cds->cbData; ++i) sink = sink + p[i];
  } else if (windowMessage && msg->message() == skarn::ipc::kWmDdeExecute && msg->lParam()) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(msg->lParam());
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (text) {
      sink = sink + static_cast<uint8_t>(std::strlen(text));
      GlobalUnlock(block);
    }
  }
  msg->reply(sink);
  return reinterpret_cast<uintptr_t>(msg->hwnd()) != 0;
}

std::filesystem::path setUp() {
  char pattern[] = "/tmp/skarn-framefuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  home() = pattern;
  ::setenv("SKARN_HOME", pattern, 1);
  std::atexit(removeHome);
  skarn::ipc::WindowBus::setLocalDelivery({deliver, [](HWND) { return false; }, {}});
  auto& bus = skarn::ipc::Bus::get();
  return skarn::ipc::Bus::socketPath(bus.folder(), bus.slot());
}

void checkHeader(const uint8_t* data, size_t size) {
  if (size < FrameHeader::kSize) return;
  auto h = FrameHeader::decode(data);
  if (!h) return;
  uint8_t again[FrameHeader::kSize];
  h->encode(again);
  if (std::memcmp(again, data, FrameHeader::kSize) != 0) std::abort();
}

// The window request (platform/ipc README): decoded, encoded again, the same bytes.
void checkWindowRequest(const uint8_t* data, size_t size) {
  std::vector<uint8_t> payload(data, data + size);
  PayloadReader r(payload);
  uint32_t kind = r.u32();
  uint32_t hwnd = r.u32();
  uint32_t message = r.u32();
  uint64_t wParam = r.u64();
  uint64_t lParam = r.u64();
  uint32_t flags = r.u32();
  uint32_t dataKind = r.u32();
  uint64_t dwData = r.u64();
  std::string bytes = r.bytes(skarn::ipc::kMaxCopyData);
  if (r.failed()) return;
  auto again = PayloadWriter()
                   .u32(kind)
                   .u32(hwnd)
                   .u32(message)
                   .u64(wParam)
                   .u64(lParam)
                   .u32(flags)
                   .u32(dataKind)
                   .u64(dwData)
                   .bytes(bytes)
                   .take();
  // The request is the payload's first bytes (all of them when the reader is at the end).
  bool prefix = again.size() <= payload.size() && std::equal(again.begin(), again.end(), payload.begin());
  if (!prefix || r.atEnd() != (again.size() == payload.size())) std::abort();
}

// A connection to our own bus. libFuzzer's timer interrupts system calls with SIGALRM: an
// interrupted call is made again, never taken for a failure of the bus.
int connectToBus(const std::filesystem::path& socket) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  for (;;) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    ::close(fd);
    if (errno != EINTR) std::abort();
  }
}

// Waits until the bus has something for us; false when 10 seconds pass without it.
bool waitForBus(int fd) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready == 1) return true;
    if (ready < 0 && errno != EINTR) std::abort();
  }
}

// Sends the bytes to our own bus and reads its answers until it closes the connection.
void sendToBus(const std::filesystem::path& socket, const uint8_t* data, size_t size) {
  int fd = connectToBus(socket);
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the bus dropped the connection early
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char buf[4096];
  for (;;) {
    if (!waitForBus(fd)) std::abort();  // the bus did not finish with the bytes: a hang
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path socket = setUp();
  checkHeader(data, size);
  if (size > FrameHeader::kSize) checkWindowRequest(data + FrameHeader::kSize, size - FrameHeader::kSize);
  sendToBus(socket, data, size);
  return 0;
}
