/*
 * Keeps one clipboard for the whole session in the session file named "clipboard", a list of
 * format numbers with their bytes plus a sequence number and an owner. OpenClipboard takes the
 * file's lock and loads the list into process-wide state. Only the opening thread may then use
 * EmptyClipboard, SetClipboardData, GetClipboardData and EnumClipboardFormats, which work on that
 * in-memory copy. CloseClipboard writes the copy back, only if it changed, and gives up the lock.
 * IsClipboardFormatAvailable and CountClipboardFormats also work unopened, by peeking at the last
 * saved file.
 */
#include "platform/ipc/Clipboard.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/base/LastError.h"
#include "platform/ipc/AtomTable.h"
#include "platform/base/Thread.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/SessionFile.h"

using skarn::ipc::kMaxClipboardBytes;
using skarn::ipc::PayloadReader;
using skarn::ipc::PayloadWriter;
using skarn::ipc::SessionFile;

namespace {

constexpr const char* kStoreName = "clipboard";
constexpr uint32_t kMagic = 0x4243'4B53;  // "SKCB"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxFormats = 4096;
// Caps every read of the store file: all format bytes together, plus room for the fixed fields and
// each format's bookkeeping.
constexpr uint64_t kMaxFile = kMaxClipboardBytes + 64 + 8ull * kMaxFormats;

struct Store {
  uint32_t sequence = 0;
  uint64_t owner = 0;
  std::vector<std::pair<UINT, std::string>> formats;

  size_t bytes() const {
    size_t n = 0;
    for (const auto& f : formats) n += f.second.size();
    return n;
  }
  std::string* find(UINT format) {
    for (auto& f : formats)
      if (f.first == format) return &f.second;
    return nullptr;
  }
};

// A store file that does not parse, or breaks a bound, is an empty clipboard.
Store decode(const std::optional<std::string>& text) {
  Store s;
  // A missing or empty file is a clipboard with no formats and sequence 0.
  if (!text || text->empty()) return s;
  std::vector<uint8_t> bytes(text->begin(), text->end());
  PayloadReader r(bytes);
  if (r.u32() != kMagic || r.u32() != kVersion) return {};
  s.sequence = r.u32();
  s.owner = r.u64();
  uint32_t count = r.u32();
  if (r.failed() || count > kMaxFormats) return {};
  size_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    UINT format = r.u32();
    // Each format's bytes, and their running total, stay within kMaxClipboardBytes, which
    // SetClipboardData relies on when it subtracts.
    std::string data = r.bytes(kMaxClipboardBytes);
    total += data.size();
    if (r.failed() || total > kMaxClipboardBytes || format == 0) return {};
    s.formats.emplace_back(format, std::move(data));
  }
  // Trailing bytes after the last format reject the whole file.
  return r.atEnd() ? s : Store{};
}

std::string encode(const Store& s) {
  PayloadWriter w;
  w.u32(kMagic).u32(kVersion).u32(s.sequence).u64(s.owner).u32(static_cast<uint32_t>(s.formats.size()));
  for (const auto& [format, data] : s.formats) w.u32(format).bytes(data);
  auto out = w.take();
  return std::string(out.begin(), out.end());
}

struct ClipboardState {
  std::mutex mutex;
  std::unique_ptr<SessionFile> lock;  // held while open
  DWORD thread = 0;
  HWND window = nullptr;
  Store store;
  bool changed = false;
  std::vector<HGLOBAL> blocks;  // handed to or by the clipboard; freed at the next open
};

ClipboardState& state() {
  static ClipboardState s;
  return s;
}

bool openedHere(ClipboardState& s) {
  if (s.lock && s.thread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

Store currentStore(ClipboardState& s) {
  // The opening thread sees its own unsaved edits; every other thread sees the last saved file.
  if (s.lock && s.thread == GetCurrentThreadId()) return s.store;
  return decode(SessionFile::peek(kStoreName, kMaxFile));
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (s.lock) {
    // Reopening on the same thread succeeds without rereading the file or freeing blocks.
    if (s.thread == GetCurrentThreadId()) return TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto lock = std::make_unique<SessionFile>(kStoreName, false);
  if (!lock->locked()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Handles given to or taken from the clipboard during the previous open are freed only now, so
  // they stay valid until this process opens it again.
  for (HGLOBAL b : s.blocks) GlobalFree(b);
  s.blocks.clear();
  s.store = decode(lock->read(kMaxFile));
  s.lock = std::move(lock);
  s.thread = GetCurrentThreadId();
  s.window = owner;
  s.changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (!openedHere(s)) return FALSE;
  BOOL ok = TRUE;
  if (s.changed) {
    // The sequence moves only when something changed. A failed write still ends the open and drops
    // the edits.
    ++s.store.sequence;
    if (!s.lock->replace(encode(s.store))) {
      SetLastError(ERROR_WRITE_FAULT);
      ok = FALSE;
    }
  }
  s.lock.reset();
  s.thread = 0;
  s.store = {};
  return ok;
}

BOOL EmptyClipboard() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (!openedHere(s)) return FALSE;
  s.store.formats.clear();
  // Emptying marks the store changed, so even an empty clipboard is written back with this owner.
  s.store.owner = reinterpret_cast<uintptr_t>(s.window);
  s.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (!openedHere(s)) return nullptr;
  if (!data || format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (format >= skarn::ipc::AtomTable::kFirst) skarn::ipc::AtomTable::keepRegisteredNumbers();
  SIZE_T size = GlobalSize(data);
  std::string* old = s.store.find(format);
  // The format being replaced does not count against the bound. For example, with 100 bytes held,
  // 40 of them in this format, the new data may take up to kMaxClipboardBytes - 60.
  size_t others = s.store.bytes() - (old ? old->size() : 0);
  if (size > kMaxClipboardBytes - others || (!old && s.store.formats.size() >= kMaxFormats)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::string bytes(size, '\0');
  if (size) {
    const void* p = GlobalLock(data);
    if (!p) return nullptr;
    std::memcpy(bytes.data(), p, size);
    GlobalUnlock(data);
  }
  if (old) {
    *old = std::move(bytes);
  } else {
    s.store.formats.emplace_back(format, std::move(bytes));
  }
  s.changed = true;
  // The caller's handle now belongs to the clipboard and is freed at the next OpenClipboard in
  // this process.
  s.blocks.push_back(data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (!openedHere(s)) return nullptr;
  const std::string* data = s.store.find(format);
  if (!data) return nullptr;
  // Every call hands out a fresh copy. An empty format gives a zero-size block that is never
  // locked.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data->size());
  if (!block) return nullptr;
  if (!data->empty()) {
    std::memcpy(GlobalLock(block), data->data(), data->size());
    GlobalUnlock(block);
  }
  s.blocks.push_back(block);
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  return currentStore(s).find(format) != nullptr;
}

int CountClipboardFormats() {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  return static_cast<int>(currentStore(s).formats.size());
}

UINT EnumClipboardFormats(UINT format) {
  auto& s = state();
  std::lock_guard guard(s.mutex);
  if (!openedHere(s)) return 0;
  // The result 0 means the end of the list when the last error is ERROR_SUCCESS, and not opened
  // when it is ERROR_CLIPBOARD_NOT_OPEN.
  SetLastError(ERROR_SUCCESS);
  const auto& formats = s.store.formats;
  if (format == 0) return formats.empty() ? 0 : formats.front().first;
  // Formats come in the order they were first set. A format that is last or absent ends the walk.
  for (size_t i = 0; i + 1 < formats.size(); ++i)
    if (formats[i].first == format) return formats[i + 1].first;
  return 0;
}
