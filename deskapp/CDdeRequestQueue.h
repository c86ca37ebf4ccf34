// The DDE requests the main frame receives (WM_DDE_EXECUTE): each command is copied (at most
// kMaxCommand characters) and acknowledged at once. Until start-up completes the commands wait
// here; when it completes, only the first waiting command is carried out and the rest are dropped.
#pragma once

#include <optional>
#include <vector>

#include "platform/mfc/MFC.h"

class CDdeRequestQueue {
 public:
  static constexpr size_t kMaxCommand = 520;

  // The command text of a WM_DDE_EXECUTE block: at most kMaxCommand characters, never read past
  // the block's `size` bytes nor past its terminating null.
  static CString CopyCommand(const char* block, size_t size);

  // A command that arrived: queued while start-up is incomplete (nothing to do now), else the
  // command to carry out now.
  std::optional<CString> Arrive(const CString& command, BOOL startupComplete);
  // The first waiting command (the queue is emptied), none when nothing waits.
  std::optional<CString> TakePending();

  size_t GetPendingCount() const { return m_pending.size(); }

 private:
  std::vector<CString> m_pending;
};
