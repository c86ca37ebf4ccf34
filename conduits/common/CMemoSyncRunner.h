// The memo conduit's run: memo tables, the ".MPA" archive, and the handheld's display order
// copied to the desktop records' placements.
#pragma once

#include "conduits/common/CPimSyncRunner.h"

class CMemoSyncRunner : public CPimSyncRunner {
 public:
  static constexpr WORD kMaxIdsPerCall = 0x3FFF;

  CMemoSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties, HINSTANCE language);

  void GetConduitTitle(char* buffer, int size) override;
  ~CMemoSyncRunner() override;
  int CreateDesktopTable(std::unique_ptr<CDbTable>* table) override;
  void SetArchiveExtension() override;
  int ApplyDisplayOrder() override;
  CString FormatRecordForLog(CDbRecord& record) override;
};
