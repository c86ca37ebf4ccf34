// Application messages whose wParam or lParam is an address inside the sending process.
//
// A program declares each such message once, at start-up, before its windows may receive it from
// elsewhere. From then on every window of the process refuses the message when it comes from
// another process, before it is queued and before any window procedure runs: a send fails (result
// 0, the sender's last error ERROR_INVALID_PARAMETER) and a post is dropped. Inside the process
// the message is delivered as usual. The system's own pointer messages (WM_SETTEXT, ...) are
// refused without a declaration; WM_COPYDATA and WM_DDE_EXECUTE cross with their data copied.
//
// Thread safety: the calls may be made from any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace skarn {

// Every use of the message carries a pointer.
void DeclarePointerMessage(UINT message);
// Only the uses whose wParam lies in [firstCode, lastCode] carry a pointer (a request message
// whose other codes are plain numbers keeps working across processes). Several ranges may be
// declared for one message; declaring a range again changes nothing.
void DeclarePointerMessage(UINT message, WPARAM firstCode, WPARAM lastCode);
// True when the message with this wParam was declared to carry a pointer.
bool IsDeclaredPointerMessage(UINT message, WPARAM wParam);

}  // namespace skarn
