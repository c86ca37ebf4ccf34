#include "platform/base/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/base/LastError.h"

namespace skarn {
namespace {

struct Block {
  void* data = nullptr;  // malloc'd, at least one byte
  SIZE_T size = 0;
  bool moveable = false;
  UINT locks = 0;
};

// Moveable handles have bit 3 set; malloc'd addresses (16-aligned) never do, so the two kinds
// cannot meet in the table.
constexpr uintptr_t kMoveableTag = 0x8;

struct Heap {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block> blocks;  // by handle value
  uintptr_t nextMoveable = 0x100000;
};

// Lives as long as the process, as the handles do: a block still held at exit (the clipboard keeps
// the last ones it handed out until its next open) stays in the table, and a GlobalFree from
// another object's destructor at exit still finds the table.
Heap& heap() {
  static Heap* h = new Heap;
  return *h;
}

HGLOBAL handleOf(uintptr_t key) {
  return reinterpret_cast<HGLOBAL>(key);
}
uintptr_t keyOf(HGLOBAL h) {
  return reinterpret_cast<uintptr_t>(h);
}

Block* find(Heap& h, HGLOBAL memory) {
  auto it = h.blocks.find(keyOf(memory));
  if (it == h.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}

}  // namespace
}  // namespace skarn

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  bool moveable = (flags & GMEM_MOVEABLE) != 0;
  uintptr_t key = reinterpret_cast<uintptr_t>(data);
  if (moveable) {
    key = h.nextMoveable | skarn::kMoveableTag;
    h.nextMoveable += 0x10;
  }
  h.blocks[key] = skarn::Block{data, bytes, moveable, 0};
  return skarn::handleOf(key);
}

LPVOID GlobalLock(HGLOBAL memory) {
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  skarn::Block* b = skarn::find(h, memory);
  if (!b) return nullptr;
  if (b->moveable) ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  skarn::Block* b = skarn::find(h, memory);
  if (!b) return FALSE;
  if (b->locks == 0) {
    SetLastError(b->moveable ? ERROR_NOT_LOCKED : NO_ERROR);  // a fixed block has no lock count
    return FALSE;
  }
  if (--b->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  skarn::Block* b = skarn::find(h, memory);
  return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  void* data = nullptr;
  {
    auto& h = skarn::heap();
    std::lock_guard lock(h.mutex);
    skarn::Block* b = skarn::find(h, memory);
    if (!b) return memory;
    data = b->data;
    h.blocks.erase(skarn::keyOf(memory));
  }
  std::free(data);
  return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  skarn::Block* b = skarn::find(h, memory);
  if (!b) return nullptr;
  if (flags & GMEM_MODIFY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool mayMove = b->moveable ? b->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
  SIZE_T keep = bytes < b->size ? bytes : b->size;
  void* data = nullptr;
  if (bytes <= b->size) {
    data = b->data;  // shrinking stays in place
  } else if (!mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  } else {
    data = std::realloc(b->data, bytes);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(data) + keep, 0, bytes - keep);
  }
  skarn::Block moved = *b;
  moved.data = data;
  moved.size = bytes;
  uintptr_t key = skarn::keyOf(memory);
  if (!moved.moveable) {
    h.blocks.erase(key);
    key = reinterpret_cast<uintptr_t>(data);
  }
  h.blocks[key] = moved;
  return skarn::handleOf(key);
}

HGLOBAL GlobalHandle(LPCVOID address) {
  auto& h = skarn::heap();
  std::lock_guard lock(h.mutex);
  for (const auto& [key, block] : h.blocks)
    if (block.data == address) return skarn::handleOf(key);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
