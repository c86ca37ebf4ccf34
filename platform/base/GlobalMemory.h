// Global memory blocks (HGLOBAL): fixed blocks, whose handle is their address, and moveable
// blocks, whose handle is a value of its own that GlobalLock turns into the address. Used for
// clipboard data, marshalled interface blocks and version-information buffers.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/base/WinTypes.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// GMEM_DDESHARE/GMEM_SHARE and other flags are accepted and have no effect. Memory is zeroed only
// with GMEM_ZEROINIT.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address (the handle itself for a fixed block); each lock of a moveable block counts.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block is still locked; FALSE with GetLastError() == NO_ERROR when this unlock
// released the last lock (or the block is fixed), or ERROR_NOT_LOCKED when a moveable block was
// not locked.
BOOL GlobalUnlock(HGLOBAL memory);
// The size asked for at allocation; 0 (with ERROR_INVALID_HANDLE) for a handle that is not a block.
SIZE_T GlobalSize(HGLOBAL memory);
// NULL on success, else the handle (ERROR_INVALID_HANDLE).
HGLOBAL GlobalFree(HGLOBAL memory);
// Changes the size (bytes kept, new bytes zeroed with GMEM_ZEROINIT). A fixed block may move only
// with GMEM_MOVEABLE, a moveable one only while it is not locked; GMEM_MODIFY is not supported.
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
// The handle of the block at `address` (a fixed block's address or a locked moveable block's).
HGLOBAL GlobalHandle(LPCVOID address);
