#include "outside/tabula22/FieldArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/base/HugePages.h"

namespace skarn::tabula22 {

// Every block starts with this header; the rest of the block holds fields.
struct FieldBlock {
  // The arena the block belongs to, null for a thread's pool, or the orphan mark.
  std::atomic<FieldArena*> arena{nullptr};
  // Arena blocks: fields handed out and not yet deleted.
  std::atomic<uint32_t> live{0};
};

namespace {

constexpr size_t kGrain = FieldArena::kGrain;
constexpr size_t kClasses = FieldArena::kClasses;
constexpr bool kPooled = FieldArena::kPooled;
constexpr size_t kBlockBytes = FieldArena::kBlockBytes;
constexpr size_t kHeaderBytes = 64;  // one cache line, so fields never share the header's
// A chunk is 2 MB, on a 2 MB boundary and mapped on its own (HugePages): a large table's fields
// fill it with one page fault where the kernel gives it a huge page, instead of one per 4 KB.
constexpr size_t kBlocksPerChunk = 32;
static_assert(sizeof(FieldBlock) <= kHeaderBytes);

size_t sizeClass(size_t size) {
  return (std::max<size_t>(size, 1) - 1) / kGrain;
}

bool pooled(size_t size) {
  return kPooled && sizeClass(size) < kClasses;
}

// Blocks are aligned to their size, so a field's block is found from its address.
FieldBlock* blockOf(const void* p) {
  return reinterpret_cast<FieldBlock*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kBlockBytes - 1));
}

std::byte* fieldsOf(FieldBlock* block) {
  return reinterpret_cast<std::byte*>(block) + kHeaderBytes;
}

FieldArena* orphanMark() {
  static char anchor;
  return reinterpret_cast<FieldArena*>(&anchor);
}

// Free blocks, shared by all threads. Memory is never given back (the chunks stay listed, so leak
// checkers see them reachable); blocks of an arena that went away return here.
class BlockCache {
 public:
  FieldBlock* take() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_free.empty()) {
      auto* chunk = static_cast<std::byte*>(HugePages::map(kBlockBytes * kBlocksPerChunk));
      if (!chunk)
        chunk = static_cast<std::byte*>(
            ::operator new(kBlockBytes* kBlocksPerChunk, std::align_val_t(kBlockBytes)));
      m_chunks.push_back(chunk);
      for (size_t i = kBlocksPerChunk; i-- > 0;) m_free.push_back(new (chunk + i * kBlockBytes) FieldBlock);
    }
    FieldBlock* block = m_free.back();
    m_free.pop_back();
    return block;
  }
  void give(FieldBlock* block) {
    block->arena.store(nullptr, std::memory_order_relaxed);
    block->live.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(m_lock);
    m_free.push_back(block);
  }

 private:
  std::mutex m_lock;
  std::vector<std::byte*> m_chunks;
  std::vector<FieldBlock*> m_free;
};

BlockCache& blockCache() {
  static auto* cache = new BlockCache;  // outlives every thread's fields
  return *cache;
}

// A thread's own fields: those made outside any arena scope. Its blocks are never given back; a
// field freed on another thread goes to that thread's lists.
class ThreadPool {
 public:
  void* take(size_t cls) {
    if (Node* n = m_free[cls]) {
      m_free[cls] = n->next;
      return n;
    }
    const size_t bytes = (cls + 1) * kGrain;
    if (m_left < bytes) {
      m_cursor = fieldsOf(blockCache().take());
      m_left = kBlockBytes - kHeaderBytes;
    }
    void* p = m_cursor;
    m_cursor += bytes;
    m_left -= bytes;
    return p;
  }
  void give(void* p, size_t cls) {
    auto* n = static_cast<Node*>(p);
    n->next = m_free[cls];
    m_free[cls] = n;
  }

 private:
  struct Node {
    Node* next;
  };
  Node* m_free[kClasses] = {};
  std::byte* m_cursor = nullptr;
  size_t m_left = 0;
};

// The library is loaded with the program, so these can live in the static TLS block (no lookup
// call per field).
#if defined(__GNUC__)
#define SKARN_TLS_MODEL __attribute__((tls_model("initial-exec")))
#else
#define SKARN_TLS_MODEL
#endif
SKARN_TLS_MODEL thread_local ThreadPool threadPool;
SKARN_TLS_MODEL thread_local FieldArena* currentArena = nullptr;

// The counts of an arena's blocks are kept by the arena's thread alone (in 32-bit modular
// arithmetic: the newest block's count may run below zero until its pending fields are added).
void addLive(FieldBlock* block, uint32_t delta) {
  block->live.store(block->live.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

}  // namespace

FieldArena::Scope::Scope(FieldArena& arena) : m_previous(currentArena) {
  currentArena = &arena;
}

FieldArena::Scope::~Scope() {
  currentArena = m_previous;
}

void FieldArena::settle() {
  if (m_pending) addLive(m_blocks.back(), m_pending);
  m_pending = 0;
}

FieldArena::~FieldArena() {
  settle();
  // Last block first: the cache hands blocks out last in, first out, so that a later arena
  // fills them in rising address order.
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
    FieldBlock* block = *it;
    if (block->live.load(std::memory_order_relaxed) == 0) {
      blockCache().give(block);
      continue;
    }
    // Some fields of the block live on elsewhere: the last of them to go recycles it.
    block->arena.store(orphanMark(), std::memory_order_release);
  }
}

bool FieldArena::holdsSlow(uintptr_t block) const {
  if (!kPooled || m_blocks.empty()) return false;
  if (m_sorted.size() != m_blocks.size()) {
    m_sorted.clear();
    for (const FieldBlock* b : m_blocks) m_sorted.push_back(reinterpret_cast<uintptr_t>(b));
    std::sort(m_sorted.begin(), m_sorted.end());
  }
  if (!std::binary_search(m_sorted.begin(), m_sorted.end(), block)) return false;
  m_lastHeld = block;
  return true;
}

void FieldArena::ReleaseAll() {
  for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) blockCache().give(*it);
  m_blocks.clear();
  m_sorted.clear();
  m_lastHeld = 0;
  m_free.fill(nullptr);
  m_cursor = nullptr;
  m_left = 0;
  m_pending = 0;
}

size_t FieldArena::LiveCount() const {
  size_t count = 0;
  for (const FieldBlock* block : m_blocks) {
    uint32_t live = block->live.load(std::memory_order_relaxed);
    if (block == m_blocks.back()) live += m_pending;
    count += live;
  }
  return count;
}

void* FieldArena::takeSlow(size_t cls) {
  if (Node* n = m_free[cls]) {
    m_free[cls] = n->next;
    addLive(blockOf(n), 1);
    return n;
  }
  settle();
  FieldBlock* block = blockCache().take();
  block->arena.store(this, std::memory_order_relaxed);
  m_blocks.push_back(block);
  m_cursor = fieldsOf(block);
  m_left = kBlockBytes - kHeaderBytes;
  return take(cls);
}

void FieldArena::give(void* p, size_t cls) noexcept {
  addLive(blockOf(p), uint32_t(-1));
  auto* n = static_cast<Node*>(p);
  n->next = m_free[cls];
  m_free[cls] = n;
}

void* FieldArena::Allocate(std::size_t size) {
  if (!pooled(size)) return ::operator new(size);
  if (FieldArena* arena = currentArena) return arena->take(sizeClass(size));
  return threadPool.take(sizeClass(size));
}

void FieldArena::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!pooled(size)) return ::operator delete(p);
  FieldBlock* block = blockOf(p);
  FieldArena* arena = block->arena.load(std::memory_order_acquire);
  if (!arena) return threadPool.give(p, sizeClass(size));
  if (arena != orphanMark()) return arena->give(p, sizeClass(size));
  if (block->live.fetch_sub(1, std::memory_order_acq_rel) == 1) blockCache().give(block);
}

}  // namespace skarn::tabula22
