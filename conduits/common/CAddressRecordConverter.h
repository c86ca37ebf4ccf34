// The address records of the handheld: the classic layout (creator 'addr') and the newer contacts
// layout (creator 'KAdd', data format "2"), and the custom-field labels of the application-info
// block of either database.
#pragma once

#include "conduits/common/CRecordConverter.h"
#include "outside/tabula50/CAddrTable.h"

class CAddressRecordConverter : public CRecordConverter {
 public:
  static constexpr uint32_t kBirthdayExtraTag = 0x42643030;  // 'Bd00'

  explicit CAddressRecordConverter(LONG_PTR languageLibrary) : CRecordConverter(languageLibrary) {}

  int WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block) override;
  int WriteNewerRecord(CDbRecord& record, HandheldRecordBlock& block) override;
  int ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block) override;
  int ReadNewerRecord(CDbRecord& record, const HandheldRecordBlock& block) override;
  BOOL ExchangeClassicLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                             int firstSyncMode) override;
  BOOL ExchangeNewerLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                           int firstSyncMode) override;
  // The classic layout carries the names, company, title, first address, custom fields 1-4, the
  // note and five numbers; the contacts layout also the second and third addresses, chat, web,
  // custom fields 5-9, birthday and reminder, picture, the address and chat labels and seven
  // numbers (CAddrRecord::TakeHandheldPhones). Both carry the category and the private flag.
  // The numbers the handheld gave are matched to those it was given by `lastGiven` (else the
  // desktop record), slot for slot as the handheld holds them.
  int TakeHandheldRecord(CDbRecord& desktop, const CDbRecord& handheld, bool& resend,
                         const CDbRecord* lastGiven = nullptr) override;

 private:
  // The handheld's slots of the record last read, as the handheld holds them: the desktop record
  // they were read into closes up the empty ones.
  struct ReadSlots {
    const CDbRecord* record = nullptr;
    DWORD id = 0;
    CAddrRecord::HandheldPhones phones;
  };
  void KeepReadSlots(const CDbRecord& record, const CAddrRecord::HandheldPhones& phones);
  // The slots of a handheld record as the handheld holds them, when it is the record last read;
  // else as the record gives them.
  CAddrRecord::HandheldPhones HeldSlots(const CAddrRecord& handheld, int slots) const;

  BOOL ExchangeLabels(HandheldAppInfoBlock& block, CDbTable* table, int type, int firstSyncMode,
                      size_t bitsAt, size_t labelsAt, int count);

  ReadSlots m_read;
};
