// What the event object asks of the alarm link: keeping the alarm application's entries of a record
// in step with its changes. The alarm link implements it; g_pAlarmLink (AgendoGlobals.h) is null
// while no link exists, which reads as "not connected".
#pragma once
#include <vector>
#include "platform/base/Base.h"

class CDateRecord;
class CDateTable;

class IDateAlarmLink {
 public:
  virtual ~IDateAlarmLink() = default;
  virtual BOOL IsConnected() const = 0;
  // The keys of the record's current alarm entries.
  virtual void CollectRecordAlarmKeys(CDateRecord* record, std::vector<DWORD>& keys) = 0;
  virtual void AddAlarm(CDateRecord* record) = 0;
  virtual void RemoveAlarm(CDateRecord* record) = 0;
  virtual void RemoveAlarmKeys(const std::vector<DWORD>& keys) = 0;
  // Hands the alarms of the table's records that have no entry yet to the application (after
  // records were merged into the table).
  virtual void ReloadUserEvents(CDateTable* table) { (void)table; }
};
