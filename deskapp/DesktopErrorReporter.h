// The error reporter of the desktop's object model: every failing member of a desktop object
// returns its HRESULT through ReportError, which leaves "0x<code> - <text>" as the thread's error
// information for the object's own interface.
#pragma once

#include "platform/base/Base.h"
#include "platform/com/COM.h"

// The string id of the desktop's text for `hr`, 0 when it has none.
UINT DesktopErrorStringId(HRESULT hr);
// "0x%x - <text>" (from the current resource module), or "0x%x - Unknown Error." without a text.
CString DesktopErrorDescription(HRESULT hr);
// Installs the description as the thread's error information (interface `iid`, no source, no help
// file); returns `hr` unchanged, even when the information cannot be made.
HRESULT ReportError(HRESULT hr, REFIID iid);
