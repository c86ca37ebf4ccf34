#include "xferkit/XferMessages.h"

#include <mutex>
#include <utility>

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
  return handler ? handler(text, buttons, stringId) : kAnswerOk;
}

}  // namespace skarn::xferkit
