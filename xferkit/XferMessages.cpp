/*
 * showMessage copies the host's handler under the mutex and calls it outside the lock. With none
 * set, it shows an AfxMessageBox: a question icon for OK and Cancel, an exclamation otherwise.
 */
#include "xferkit/XferMessages.h"

#include <mutex>
#include <utility>

#include "platform/mfc/MFC.h"

namespace skarn::xferkit {

namespace {
std::mutex g_mutex;
MessageHandler g_handler;
}  // namespace

void setMessageHandler(MessageHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

int showMessage(const CString& text, UINT buttons, UINT stringId) {
  MessageHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  if (handler) return handler(text, buttons, stringId);
  const UINT icon = buttons == kButtonsOkCancel ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  return AfxMessageBox(text, buttons | icon);
}

}  // namespace skarn::xferkit
