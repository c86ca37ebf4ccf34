/*
 * Runs one conduit session: Run reads the handheld's system information into m_systemInfo, then
 * picks a sync routine by the session's sync type, and the log takes the conduit's title from
 * Title on demand.
 */
#include "conduits/common/CSyncRunner.h"

#include <cstring>

CSyncRunner::CSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                         HINSTANCE language)
    : m_callback(callback),
      m_properties(properties),
      m_language(language),
      m_log(language, [this] { return Title(); }) {}

CSyncRunner::~CSyncRunner() = default;

int CSyncRunner::SyncDatabases() {
  return -1;
}

int CSyncRunner::SyncTypeFourOrSeven() {
  return -1;
}

int CSyncRunner::SyncTypeFive() {
  return -1;
}

int CSyncRunner::DoNothingSync() {
  m_log.Plain(Title() + " - " + m_log.String(IDS_DO_NOTHING));
  return 0;
}

void CSyncRunner::GetConduitTitle(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
}

CString CSyncRunner::Title() {
  // The zero fill means a GetConduitTitle that writes nothing gives an empty title.
  char buffer[512] = {};
  GetConduitTitle(buffer, sizeof buffer);
  return CString(buffer);
}

const char* CSyncRunner::DatabaseName() const {
  // An index outside the databaseNames array answers nullptr instead of reading past it.
  if (m_databaseIndex < 0 || m_databaseIndex >= int(std::size(m_properties.databaseNames))) return nullptr;
  return m_properties.databaseNames[m_databaseIndex];
}

int CSyncRunner::Run() {
  // A nonzero result from reading the system information ends the run before any dispatch and is
  // returned unchanged.
  if (LONG rc = SyncReadSystemInfo(&m_systemInfo)) return rc;
  switch (m_properties.syncType) {
    case 0:
    case 1:
    case 2:
    case 3:
      return SyncDatabases();
    case 4:
    case 7:
      return SyncTypeFourOrSeven();
    case 5:
      return SyncTypeFive();
    case 6:
      return DoNothingSync();
    default:
      return kTypeNotHandled;
  }
}
