// The memo records of the handheld: the memo text, and in the newer layout (data format "2") the
// bytes of the desktop's field 6 after it. Memos have no custom labels.
#pragma once

#include "conduits/common/CRecordConverter.h"

class CMemoRecordConverter : public CRecordConverter {
 public:
  explicit CMemoRecordConverter(LONG_PTR number = 0) : CRecordConverter(number) {}

  int WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block) override;
  int WriteNewerRecord(CDbRecord& record, HandheldRecordBlock& block) override;
  int ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block) override;
  int ReadNewerRecord(CDbRecord& record, const HandheldRecordBlock& block) override;

 private:
  int Write(CDbRecord& record, HandheldRecordBlock& block, bool newer);
  int Read(CDbRecord& record, const HandheldRecordBlock& block, bool newer);
};
