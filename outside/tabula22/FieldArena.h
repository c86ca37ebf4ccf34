// Storage of field objects. Fields are many and small (one per record and position): they come
// from blocks of 64 KiB carved into size classes, never from one heap block each.
//
// A field made while a FieldArena::Scope is alive on the thread comes from that arena: a table
// reading its file gets all its fields side by side, so reading, walking and freeing them touch
// few memory lines. Any other field comes from the making thread's pool. A field can be deleted
// anywhere at any time: its block knows which arena (if any) it belongs to. An arena that goes
// away while some of its fields still live elsewhere leaves their blocks behind, and each such
// block is recycled when its last field is deleted. An arena and its fields are used by one thread
// at a time (as their table is).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skarn::tabula22 {

struct FieldBlock;

class FieldArena {
 public:
  FieldArena() = default;
  ~FieldArena();
  FieldArena(const FieldArena&) = delete;
  FieldArena& operator=(const FieldArena&) = delete;

  // Fields made on this thread come from arena while the scope lives (scopes nest).
  class Scope {
   public:
    explicit Scope(FieldArena& arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FieldArena* m_previous;
  };

  // Fields of up to kClasses x kGrain bytes come from blocks, in size classes kGrain bytes apart.
  static constexpr size_t kClasses = 16;
  static constexpr size_t kGrain = 16;
  static constexpr size_t kBlockBytes = 64 * 1024;  // blocks are aligned to their size
  // Sanitizer builds give every field its own heap block instead, so that misuse of a freed field
  // is caught.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
  static constexpr bool kPooled = false;
#else
  static constexpr bool kPooled = true;
#endif
#else
  static constexpr bool kPooled = true;
#endif

  // Fields of this arena not yet deleted.
  size_t LiveCount() const;
  // Whether p (a field's address) lies in one of this arena's blocks. Reads nothing at p, so any
  // field's address may be asked about.
  bool Holds(const void* p) const {
    const auto block = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kBlockBytes - 1);
    return block == m_lastHeld || holdsSlow(block);
  }
  // For a table letting go of all its fields at once: when every field of the arena still living
  // has been destroyed (its destructor run, not deleted), the blocks go back for later fields
  // together instead of field by field. Only then: the caller counts the fields it destroyed
  // against LiveCount().
  void ReleaseAll();

  // The storage behind CBaseField's operator new and delete.
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size) noexcept;
  // The storage of one field from this arena, as Allocate gives it while a Scope of the arena
  // lives (for a table's reader, which makes many fields in a row).
  void* AllocateHere(std::size_t size) {
    if (!kPooled || size == 0 || size > kClasses * kGrain) return Allocate(size);
    return take((size - 1) / kGrain);
  }

 private:
  struct Node {
    Node* next;
  };
  // The common case (a load) bumps through the newest block; the rest is out of line.
  void* take(size_t cls) {
    const size_t bytes = (cls + 1) * kGrain;
    if (!m_free[cls] && m_left >= bytes) [[likely]] {
      void* p = m_cursor;
      m_cursor += bytes;
      m_left -= bytes;
      ++m_pending;
      return p;
    }
    return takeSlow(cls);
  }
  [[gnu::noinline]] void* takeSlow(size_t cls);
  void give(void* p, size_t cls) noexcept;

  std::array<Node*, kClasses> m_free{};
  std::vector<FieldBlock*> m_blocks;
  std::byte* m_cursor = nullptr;
  size_t m_left = 0;
  // Fields handed out of the newest block and not yet added to its count.
  uint32_t m_pending = 0;
  void settle();
  // Holds(): the blocks in address order (made when asked), and the last block found there.
  mutable std::vector<uintptr_t> m_sorted;
  mutable uintptr_t m_lastHeld = 0;
  bool holdsSlow(uintptr_t block) const;
};

}  // namespace skarn::tabula22
