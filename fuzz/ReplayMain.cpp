// Runs a fuzz target without libFuzzer: every file of a corpus folder once, then a fixed, seeded
// set of mutations of them (flipped bits, cuts, inserted and repeated bytes). Like libFuzzer's own
// timer, a SIGALRM interrupts the target now and then (here every millisecond), so a target that
// takes an interrupted system call for a failure fails here too.
#include <signal.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes mutate(Bytes bytes, std::mt19937& random) {
  int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    size_t at = bytes.empty() ? 0 : random() % bytes.size();
    switch (random() % 4) {
      case 0:
        if (!bytes.empty()) bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 1:
        bytes.resize(at);
        break;
      case 2:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random()));
        break;
      default:
        if (!bytes.empty()) {
          Bytes tail(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
          bytes.insert(bytes.end(), tail.begin(), tail.end());
        }
        break;
    }
  }
  if (bytes.size() > 4096) bytes.resize(4096);
  return bytes;
}

void onAlarm(int) {}

// SIGALRM every millisecond, without SA_RESTART: every slow system call may end with EINTR.
void startInterrupting() {
  struct sigaction action {};
  action.sa_handler = onAlarm;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  itimerval every{{0, 1000}, {0, 1000}};
  ::setitimer(ITIMER_REAL, &every, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  std::vector<Bytes> corpus;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "no inputs in %s\n", argv[1]);
    return 1;
  }
  startInterrupting();
  for (const Bytes& bytes : corpus) LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  std::mt19937 random(20261214);
  constexpr int kMutations = 2000;
  for (int i = 0; i < kMutations; ++i) {
    Bytes bytes = mutate(corpus[random() % corpus.size()], random);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs and %d mutations replayed\n", corpus.size(), kMutations);
  return 0;
}
