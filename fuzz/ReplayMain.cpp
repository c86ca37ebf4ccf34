// Runs a fuzz target without libFuzzer: every file of a corpus folder once, then a fixed, seeded
// set of mutations of them (flipped bits, cuts, inserted and repeated bytes). Like libFuzzer's own
// timer, a SIGALRM interrupts the target now and then (here every millisecond), so a target that
// takes an interrupted system call for a failure fails here too. A target's LLVMFuzzerInitialize
// runs first, as under libFuzzer; the options it adds for libFuzzer are skipped.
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
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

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
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<const char*> folders;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') folders.push_back(argv[i]);
  }
  if (folders.size() != 1) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const char* folder = folders.front();
  std::vector<Bytes> corpus;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "no inputs in %s\n", folder);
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
