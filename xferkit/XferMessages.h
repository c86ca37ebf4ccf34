// The library's questions and notices to the user (the text from its string table), shown in a
// message box over the window the user works in: an OK box for a notice, OK and Cancel for a
// question. A host may set one handler that takes them instead (a test, a host without windows).
#pragma once

#include <functional>

#include "platform/base/Base.h"

namespace skarn::xferkit {

constexpr int kAnswerOk = 1;            // IDOK
constexpr int kAnswerCancel = 2;        // IDCANCEL
constexpr UINT kButtonsOk = 0x0;        // MB_OK
constexpr UINT kButtonsOkCancel = 0x1;  // MB_OKCANCEL

using MessageHandler = std::function<int(const CString& text, UINT buttons, UINT stringId)>;
void setMessageHandler(MessageHandler handler);
int showMessage(const CString& text, UINT buttons, UINT stringId);

}  // namespace skarn::xferkit
