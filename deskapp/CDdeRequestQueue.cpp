/*
 * Holds DDE commands that arrive before start-up completes. Arrive queues a command or passes it
 * through, and TakePending yields only the first queued command and discards the rest.
 */
#include "deskapp/CDdeRequestQueue.h"

#include <algorithm>
#include <cstring>
#include <string>

CString CDdeRequestQueue::CopyCommand(const char* block, size_t size) {
  if (!block) return CString();
  // strnlen stops at the null or at min(size, kMaxCommand) bytes, so a 600-byte block without a
  // null yields 520 characters.
  return CString(std::string(block, strnlen(block, std::min(size, kMaxCommand))));
}

std::optional<CString> CDdeRequestQueue::Arrive(const CString& command, BOOL startupComplete) {
  if (command.IsEmpty()) return std::nullopt;
  if (!startupComplete) {
    m_pending.push_back(command);
    return std::nullopt;
  }
  return command;
}

std::optional<CString> CDdeRequestQueue::TakePending() {
  if (m_pending.empty()) return std::nullopt;
  CString first = m_pending.front();
  m_pending.clear();
  return first;
}
