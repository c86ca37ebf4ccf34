// The run object of one OpenConduit call: the root runner, which reads the handheld's system
// information and dispatches by synchronisation type.
#pragma once

#include <vector>

#include "conduits/common/CSyncLog.h"
#include "conduits/common/ConduitStrings.h"
#include "syncmgr/ConduitSession.h"
#include "outside/linkapi20/LinkApi20.h"
#include "platform/base/CString.h"

// The run's own result codes.
enum ConduitResult : int {
  kNoHandheldTable = 4100,
  kNoDesktopTable = 4101,
  kNoBackupRecord = 4102,
  kAddRecordFailed = 4103,
  kNoNewWriteBuffer = 4104,
  kNoChangedWriteBuffer = 4105,
  kNoRecordBuffer = 4106,
  kStatusSortFailed = 4107,
  kNoAppInfoBuffer = 4108,
  kNoEncodeBuffer = 4109,
  kNoDecodeBuffer = 4110,
  kWriteConversionFailed = 4111,
  kReadConversionFailed = 4112,
  kEmptyHandheldFailed = 4113,
  kTypeNotHandled = 4114,
  kDesktopSaveFailed = 4115,
  kRecordsUnread = 4116,  // the handheld ended a walk by index before its last record
  kArchiveFailed = 4117,  // the archive file could not take the run's archived records
};

class CSyncRunner {
 public:
  CSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties, HINSTANCE language);

  virtual int SyncDatabases();
  virtual int SyncTypeFourOrSeven();
  virtual int SyncTypeFive();
  virtual int DoNothingSync();
  virtual void GetConduitTitle(char* buffer, int size);
  virtual ~CSyncRunner();
  virtual int Run();

  const ConduitSessionProperties& Properties() const { return m_properties; }
  CString Title();

 protected:
  int OsMajor() const { return int(m_systemInfo.osVersion >> 24); }
  const char* DatabaseName() const;

  ConduitCallback m_callback;
  ConduitSessionProperties m_properties;
  BYTE m_handle = 0;
  int m_databaseCount = 1;
  int m_databaseIndex = 0;
  HandheldAppInfoBlock m_appInfo{};
  std::vector<BYTE> m_appInfoBuffer;
  HINSTANCE m_language;
  HandheldSystemInfo m_systemInfo{};
  CSyncLog m_log;
};
