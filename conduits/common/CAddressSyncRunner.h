// The address conduit's run: address tables, the ".ABA" archive, records named by their names.
#pragma once

#include "conduits/common/CPimSyncRunner.h"

class CAddressSyncRunner : public CPimSyncRunner {
 public:
  CAddressSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                     HINSTANCE language);

  void GetConduitTitle(char* buffer, int size) override;
  ~CAddressSyncRunner() override;
  int CreateDesktopTable(std::unique_ptr<CDbTable>* table) override;
  void SetArchiveExtension() override;
  CString FormatRecordForLog(CDbRecord& record) override;
};
