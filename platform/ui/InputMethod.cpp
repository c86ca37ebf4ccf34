// Input-method contexts and the default handling of the input-method messages. Each thread has
// one context: the result of the composition being delivered is stored in the thread's queue as
// its WM_IME_COMPOSITION is taken from the queue, so results typed ahead never overwrite it.
#include "platform/ui/InputMethod.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Utf.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Imm.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/Utf8Assembler.h"
#include "platform/ui/WindowManager.h"

namespace skarn {

namespace {

// The context handle is the thread id itself held as a pointer, and threadOfContext turns it back,
// so every window of one thread shares one context. A thread id of 0 gives a null handle, which
// ImmGetCompositionString treats as no context.
HIMC contextOfThread(DWORD thread) {
  return reinterpret_cast<HIMC>(static_cast<uintptr_t>(thread));
}
DWORD threadOfContext(HIMC context) {
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(context));
}

// Splits the window's composition result into UTF-8 characters and posts one WM_IME_CHAR for each,
// its bytes packed by pack: a two-byte character C3 A9 is posted with wParam 0xC3A9.
void postResultCharacters(HWND hwnd) {
  const std::string result = InputMethod::resultOf(hwnd);
  for (std::string_view ch : Utf8Assembler::characters(result))
    PostMessage(hwnd, WM_IME_CHAR, InputMethod::pack(ch), 1);
}

}  // namespace

// Asks twice. A first call with no buffer and size 0 returns the result's length. A second call
// fills a string of that length. A negative answer (IMM_ERROR_GENERAL) is raised to 0, giving an
// empty string.
std::string InputMethod::resultOf(HWND hwnd) {
  HIMC context = ImmGetContext(hwnd);
  const LONG size = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
  std::string result(static_cast<size_t>(std::max<LONG>(size, 0)), '\0');
  if (size > 0) ImmGetCompositionString(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(size));
  ImmReleaseContext(hwnd, context);
  return result;
}

// Drops the held composition in the input queue first, then tells the active backend, when there
// is one, to end its own.
void InputMethod::endComposition() {
  InputQueue::dropHeldComposition();
  if (Backend* backend = Backend::active()) backend->endComposition();
}

// Chains the steps: a WM_IME_COMPOSITION carrying a result becomes WM_IME_CHARs, and each
// WM_IME_CHAR becomes one WM_CHAR per byte. A window that handles neither gets the text byte by
// byte. Returns 0 for every message.
LRESULT InputMethod::defaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_IME_COMPOSITION && (lParam & GCS_RESULTSTR)) postResultCharacters(hwnd);
  if (msg == WM_IME_CHAR)
    for (char byte : unpack(wParam)) PostMessage(hwnd, WM_CHAR, static_cast<unsigned char>(byte), lParam);
  return 0;
}

// Takes at most four bytes, each shifting the earlier ones up 8 bits: E2 82 AC gives 0xE282AC.
WPARAM InputMethod::pack(std::string_view character) {
  WPARAM packed = 0;
  for (char byte : character.substr(0, 4)) packed = (packed << 8) | static_cast<unsigned char>(byte);
  return packed;
}

// Reads bits 31 down to 0 a byte at a time, skipping zero bytes until the first nonzero one:
// 0xE282AC gives E2 82 AC, and 0 gives an empty string.
std::string InputMethod::unpack(WPARAM packed) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8)
    if (char byte = static_cast<char>((packed >> shift) & 0xFF); byte || !bytes.empty()) bytes += byte;
  return bytes;
}

}  // namespace skarn

using namespace skarn;

HIMC ImmGetContext(HWND hwnd) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  return w ? contextOfThread(w->threadId) : nullptr;
}

// Releases nothing. It only checks that the context is the one the window's thread has.
BOOL ImmReleaseContext(HWND hwnd, HIMC context) {
  return context && ImmGetContext(hwnd) == context;
}

LONG ImmGetCompositionString(HIMC context, DWORD kind, LPVOID buffer, DWORD bufferBytes) {
  // Only the result and the composition string are answered; every other kind is
  // IMM_ERROR_GENERAL.
  if (kind != GCS_RESULTSTR && kind != GCS_COMPSTR) return IMM_ERROR_GENERAL;
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  std::shared_ptr<MessageQueue> q = context ? wm.queueOf(threadOfContext(context)) : nullptr;
  if (!q) return IMM_ERROR_GENERAL;
  // The unfinished composition string always reads as empty for a known thread.
  if (kind == GCS_COMPSTR) return 0;
  const std::string& result = q->imeResult;
  // A size of 0 is the length query, whatever the buffer.
  if (bufferBytes == 0) return static_cast<LONG>(result.size());
  if (!buffer) return IMM_ERROR_GENERAL;
  // Copies no more than the buffer and the result hold, cut with Utf::floorBoundary. It writes no
  // terminator and returns the bytes copied.
  size_t n = Utf::floorBoundary(result, std::min<size_t>(bufferBytes, result.size()));
  std::memcpy(buffer, result.data(), n);
  return static_cast<LONG>(n);
}
