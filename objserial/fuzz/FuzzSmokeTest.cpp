// A short, deterministic run of the fuzz target for every test run: the stored corpus, then
// mutations of it (flipped bits, cuts, repeated and inserted bytes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// The fuzz target's entry point, called directly so the same code runs in an ordinary test; its
// return value is ignored, so a pass means only that no input crashed or aborted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// Reads every file of the corpus folder whole, in binary. The folder is taken relative to
// SKARN_SOURCE_DIR when that is set, and to the working directory otherwise.
std::vector<Bytes> Corpus() {
  std::vector<Bytes> corpus;
  const char* source = std::getenv("SKARN_SOURCE_DIR");
  std::filesystem::path folder = std::filesystem::path(source ? source : ".") / "objserial/fuzz/corpus";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return corpus;
}

// Makes 1 to 4 edits: flip one bit, cut at a position, insert a random byte there, or append a
// copy of the tail from there. Appending the tail of a 10-byte input from position 4 adds 6 bytes,
// giving 16. Repeated appends can double an input, so the result is cut back to 4096 bytes.
Bytes Mutate(Bytes bytes, std::mt19937& random) {
  int edits = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < edits; ++i) {
    // An empty input gives position 0, where inserting and resizing are still valid.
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
        if (!bytes.empty())
          bytes.insert(bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
        break;
    }
  }
  if (bytes.size() > 4096) bytes.resize(4096);
  return bytes;
}

TEST(FuzzSmokeTest, CorpusAndMutationsReadCleanly) {
  std::vector<Bytes> corpus = Corpus();
  ASSERT_FALSE(corpus.empty());
  for (const Bytes& bytes : corpus) LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  // A fixed seed gives the same 2000 mutations on every run, so a failure can be reproduced.
  std::mt19937 random(20261214);
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes = Mutate(corpus[random() % corpus.size()], random);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
}

}  // namespace
