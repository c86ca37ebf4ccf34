// The session-wide clipboard: formats by number, each block's bytes copied into the store, which is
// the file "clipboard" of the runtime folder (see README.md). One window of the session has the
// clipboard open at a time: OpenClipboard takes the store's lock and CloseClipboard writes the
// changes and lets it go (a process that dies lets it go too). The owner window is kept as an
// opaque value.
//
// Handles: SetClipboardData hands the block to the clipboard, which frees it; the blocks
// GetClipboardData returns belong to the clipboard too. Both stay valid until this process next
// opens the clipboard.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

namespace skarn::ipc {
// The most the store holds, all formats together.
constexpr size_t kMaxClipboardBytes = 16u << 20;
}  // namespace skarn::ipc

// FALSE when another window (of any process) or another thread of this process has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Copies the block's bytes; NULL data (rendering on request) is not supported. NULL on failure:
// clipboard not open, or the store would pass kMaxClipboardBytes (ERROR_NOT_ENOUGH_MEMORY).
HANDLE SetClipboardData(UINT format, HANDLE data);
// A moveable block holding a copy of the format's bytes, or NULL.
HANDLE GetClipboardData(UINT format);
// Need not have the clipboard open.
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after `format` (0: the first) in the order they were set; 0 at the end (with
// GetLastError() == ERROR_SUCCESS) or when the clipboard is not open.
UINT EnumClipboardFormats(UINT format);
