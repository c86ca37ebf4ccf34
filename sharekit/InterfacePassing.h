// Passing an interface pointer to another window, thread or process: the interface is marshalled
// (table-strong) into a movable global block, the block travels in WM_COPYDATA, and the receiver
// unmarshals a proxy from the copied bytes. The sender keeps the block: releasing the marshalled
// reference (CoReleaseMarshalData) and freeing the block (GlobalFree) are its business.
#pragma once

#include "platform/com/COM.h"
#include "platform/ipc/CopyData.h"
#include "platform/ui/WinUser.h"

// Marshals `object`'s interface `iid` into a new movable block; on success `*block` and `*size`
// describe it, on failure nothing is left allocated.
HRESULT MarshalInterfaceIntoHandle(REFIID iid, IUnknown* object, HGLOBAL* block, DWORD* size);
// Sends the block to `target` as WM_COPYDATA (wParam `sender`, dwData `tag`) and answers what the
// target's window procedure answered (0 when the block cannot be locked). The block stays the
// caller's.
LRESULT SendInterfaceToHwnd(WPARAM sender, HWND target, DWORD tag, HGLOBAL block, DWORD size);
// Unmarshals the interface `iid` from the data WM_COPYDATA brought.
HRESULT GetInterfaceFromCopyData(const COPYDATASTRUCT* data, REFIID iid, void** object);
// The same from bytes in memory.
HRESULT GetInterfaceFromMemoryBlock(const BYTE* bytes, DWORD size, REFIID iid, void** object);
