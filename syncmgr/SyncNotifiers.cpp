/*
 * Loads the notifier libraries by name on construction, keeping each one that exports QD_Notify
 * and unloading the rest; the destructor frees those kept. mayStart and starting go through
 * allAgree, which stops at the first answer of 0, while ended tells every kept notifier.
 */
#include "syncmgr/SyncNotifiers.h"

#include "platform/base/ModuleTable.h"

namespace skarn::syncmgr {

namespace {
// The notification types of QD_Notify.
constexpr int kMayStart = 0;
constexpr int kStarting = 1;
constexpr int kEndedWell = 2;
constexpr int kEndedBadly = 3;
}  // namespace

SyncNotifiers::SyncNotifiers() {
  // A library that cannot be loaded is skipped, so with none loaded both questions agree.
  for (const char* name : {"DeskNotifier.dll", "InstallNotifier.dll"}) {
    HMODULE module = ::LoadLibrary(name);
    if (!module) continue;
    auto notify = reinterpret_cast<Notify>(::GetProcAddress(module, "QD_Notify"));
    if (notify)
      m_notifiers.push_back({module, notify});
    else
      ::FreeLibrary(module);
  }
}

SyncNotifiers::~SyncNotifiers() {
  for (const Notifier& n : m_notifiers) ::FreeLibrary(n.module);
}

// Agreement is any non-zero result.
bool SyncNotifiers::allAgree(int type, LPARAM value) {
  for (const Notifier& n : m_notifiers)
    if (n.notify(type, value) == 0) return false;
  return true;
}

bool SyncNotifiers::mayStart() {
  return allAgree(kMayStart, 0);
}

bool SyncNotifiers::starting(LONG userId) {
  return allAgree(kStarting, static_cast<LPARAM>(userId));
}

void SyncNotifiers::ended(bool success, LONG userId) {
  for (const Notifier& n : m_notifiers)
    n.notify(success ? kEndedWell : kEndedBadly, static_cast<LPARAM>(userId));
}

}  // namespace skarn::syncmgr
