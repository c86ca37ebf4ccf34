// The notifier libraries the manager tells about a run ("DeskNotifier.dll", "InstallNotifier.dll",
// loaded by name beside the program; one that is not there is skipped): may a run start, it starts,
// it ended.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

namespace skarn::syncmgr {

class SyncNotifiers {
 public:
  SyncNotifiers();
  ~SyncNotifiers();
  SyncNotifiers(const SyncNotifiers&) = delete;
  SyncNotifiers& operator=(const SyncNotifiers&) = delete;

  size_t count() const { return m_notifiers.size(); }
  // False as soon as one notified program refuses (a result of 0); the rest are then not asked.
  bool mayStart();
  bool starting(LONG userId);
  // Every notifier hears the end, also after a refused start.
  void ended(bool success, LONG userId);

 private:
  using Notify = int (*)(int type, LPARAM value);
  struct Notifier {
    HMODULE module;
    Notify notify;
  };
  bool allAgree(int type, LPARAM value);

  std::vector<Notifier> m_notifiers;
};

}  // namespace skarn::syncmgr
