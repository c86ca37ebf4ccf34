// Desktop record to handheld record and back: the record header, texts, packed dates, blobs and
// the category block shared by every layout. Handheld data is big-endian and never trusted:
// every read is bounded by the record's data size, and a record that does not parse answers
// kMalformedRecord.
#pragma once

#include <cstdint>
#include <vector>

#include "conduits/common/CCategoryMap.h"
#include "outside/linkapi20/LinkApi20.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"
#include "platform/base/CString.h"

class CSyncLog;

namespace skarn::conduit {
class HandheldReader;
class HandheldWriter;
}  // namespace skarn::conduit

// Desktop record ids from this base up are the desktop's own numbers for records the handheld
// has not yet given an id (the handheld's ids are 24-bit); they are sent as id 0.
constexpr DWORD kLocalRecordIdBase = 0x01000000;
inline bool IsLocalRecordId(DWORD id) {
  return id == 0 || id >= kLocalRecordIdBase;
}

class CRecordConverter {
 public:
  static constexpr int kMalformedRecord = -2;
  static constexpr int kNoWorkBuffer = 4106;
  static constexpr int kDateBefore1970 = 4176;
  static constexpr size_t kWorkBufferSize = 0x10000;

  explicit CRecordConverter(LONG_PTR number);
  virtual ~CRecordConverter();
  CRecordConverter(const CRecordConverter&) = delete;
  CRecordConverter& operator=(const CRecordConverter&) = delete;

  virtual int WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block);
  virtual int WriteNewerRecord(CDbRecord& record, HandheldRecordBlock& block);
  virtual int ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block);
  virtual int ReadNewerRecord(CDbRecord& record, const HandheldRecordBlock& block);
  virtual int SwapPositionMap(HandheldPositionMapBlock& block);
  virtual BOOL ExchangeClassicLabels(HandheldAppInfoBlock& block, CDbTable* table, int type,
                                     int firstSyncMode);
  virtual BOOL ExchangeNewerLabels(HandheldAppInfoBlock& block, CDbTable* table, int type, int firstSyncMode);

  // The layout of the run's data format ("2": newer, else classic).
  int WriteRecord(CDbRecord& record, HandheldRecordBlock& block);
  int ReadRecord(CDbRecord& record, const HandheldRecordBlock& block);
  // Takes a handheld record (as ReadRecord gave it) into the desktop record that stands for it:
  // what the layout of the run's data format carries, and the archive bit, from handheld; what
  // the handheld cannot hold stays as the desktop record has it. Here every field is taken.
  // `lastGiven` is the record as the handheld last got it (the backup's copy), when the desktop
  // record may have changed since; null when it has not. `resend` tells whether the desktop record
  // now gives the handheld other than it holds (a number beyond its slots moving into a slot it
  // freed, slots it left empty): the handheld is then to get it back.
  virtual int TakeHandheldRecord(CDbRecord& desktop, const CDbRecord& handheld, bool& resend,
                                 const CDbRecord* lastGiven = nullptr);

  // The category block (application-info block) to the handheld category manager and back.
  int DecodeCategories(const HandheldAppInfoBlock& block, CDbCatMgr& handheld);
  int EncodeCategories(HandheldAppInfoBlock& block, CDbCatMgr& handheld);

  void SetDataFormat(const CString& format) { m_dataFormat = format; }
  const CString& GetDataFormat() const { return m_dataFormat; }
  bool IsNewerFormat() const { return m_dataFormat == "2"; }
  CCategoryMap& CategoryMap() { return m_categories; }
  void SetLog(const CSyncLog* log) { m_log = log; }
  LONG_PTR Number() const { return m_number; }

  // The packed handheld date of an automation date, and back (hour and minute given apart).
  static uint16_t PackDate(DATE date);
  static int UnpackDate(uint16_t packed, DATE& date, int hour = 0, int minute = 0);

 protected:
  struct Header {
    DWORD id = 0;
    int status = 0;
    bool archived = false;
    bool isPrivate = false;
    int categoryId = 0;
    bool deleted = false;
  };
  int WriteHeader(CDbRecord& record, HandheldRecordBlock& block);
  // False when the block's size does not fit its buffer.
  bool ReadHeader(const HandheldRecordBlock& block, Header& header) const;
  // Sets id, flags, category and status; last, since field changes mark a record modified.
  void ApplyHeader(CDbRecord& record, const Header& header) const;
  // Writes a text field (CRs dropped, NUL added); present is set when something was written.
  bool WriteText(skarn::conduit::HandheldWriter& out, const CString& text, bool& present) const;
  // Reads a NUL-terminated text, LF becoming CR LF, through the work buffer.
  bool ReadText(skarn::conduit::HandheldReader& in, CString& text);
  bool WriteBlob(skarn::conduit::HandheldWriter& out, const CDbRecord& record, int field) const;
  void ReadRestIntoBlob(skarn::conduit::HandheldReader& in, CDbRecord& record, int field) const;
  const CSyncLog* Log() const { return m_log; }

 private:
  LONG_PTR m_number;
  std::vector<char> m_work;
  CString m_dataFormat;
  CCategoryMap m_categories;
  const CSyncLog* m_log = nullptr;
};
