// Window titles.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// Copies as much of `text` as fits with its terminating zero, never cutting a UTF-8 sequence.
size_t copyTitle(const std::string& text, char* buffer, size_t size) {
  // n leaves room for the terminating zero, so size must be at least 1; GetWindowText only calls
  // this after checking size > 0.
  size_t n = std::min(text.size(), size - 1);
  // Only a cut title needs this: text[n] is the first byte left out, and if it is a continuation
  // byte (10xxxxxx) the sequence it belongs to is split, so n steps back past the lead byte too.
  // Example: "é" is the bytes C3 A9; with size 2, n starts at 1, text[1] is A9, so n drops to 0
  // and the result is "".
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

}  // namespace

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null text is sent as "", so the window procedure is not handed a null pointer for
  // WM_SETTEXT.
  return static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (SessionWindows::isForeign(hwnd)) {
    // The title as the owner published it: no message crosses.
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // The result is the number of bytes copied, without the zero, which may be fewer than the
    // published title holds.
    return static_cast<int>(copyTitle(info->title, buffer, static_cast<size_t>(size)));
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) {
    auto info = ipc::WindowDirectory::lookup(hwnd);
    if (!info) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // The length is the published title's size in bytes, even when a later GetWindowText would
    // have to cut it to fit the buffer.
    return info ? static_cast<int>(info->title.size()) : 0;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
