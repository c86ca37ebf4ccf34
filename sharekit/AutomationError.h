// The error information an object model of the desktop or of a module reports: one table of
// error texts per library, one description form ("0x<code> - <text>") and one way to install it
// on the calling thread. UI thread only.
#pragma once

#include <span>

#include "platform/com/COM.h"
#include "platform/mfc/MFC.h"

namespace skarn::sharekit {

// One entry of a library's table: the error and its string.
struct AutomationErrorEntry {
  HRESULT hr;
  UINT stringId;
};

// The string of `hr` in `table`; 0 when it has none.
UINT AutomationErrorStringId(HRESULT hr, std::span<const AutomationErrorEntry> table);
// "0x<code> - <text>", the text loaded by the library's `load`; "0x<code> - Unknown Error." when
// the table has none or it is empty.
CString AutomationErrorDescription(HRESULT hr, std::span<const AutomationErrorEntry> table,
                                   CString (*load)(UINT id));
// Makes `description` this thread's error information for interface `iid`, with the class id
// `source` when one is given; returns `hr`.
HRESULT ReportAutomationError(HRESULT hr, REFIID iid, const CString& description,
                              const char* source = nullptr);

}  // namespace skarn::sharekit
