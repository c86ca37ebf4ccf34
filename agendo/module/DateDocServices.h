// What the document asks of the vCalendar reader and writer, of the mailer and of the alarm link.
// The import/export library and the shared desktop library provide the first two; until they are
// present the defaults answer "not available" (every read, write and send fails), so the document
// reports the failure and changes nothing.
#pragma once

#include <functional>

#include "platform/base/Base.h"

class CDateTable;
class CDateRecord;
class CWnd;

// What a read of a calendar file tells besides its result: why a file was not read, and what of
// a file that was read the Date Book could not hold as it is (one line each; empty when nothing).
struct DateVCalendarReport {
  CString error;
  CString refusals;
};

// The stages of a calendar import, in their order: the file parsed, its events read, put into a
// table of their own, merged into the Date Book.
enum DateImportStage { kImportParse, kImportRead, kImportTable, kImportMerge, kImportStages };
// Told the stage, the events done in it and their total; false stops the import.
using DateImportStep = std::function<bool(int stage, int done, int total)>;

class IDateVCalendar {
 public:
  virtual ~IDateVCalendar() = default;
  // Reads the calendar file (vCalendar or iCalendar) into `table` (empty, Date Book layout): 0
  // when it was read. `step`, when given, is told the read's progress through its first three
  // stages (the caller serves its windows there); when it answers false the read stops with a
  // result other than 0.
  virtual int ReadFile(LPCTSTR path, CDateTable& table, DateVCalendarReport& report,
                       const DateImportStep& step) = 0;
  // Writes one record as a vCalendar file: 0 when it was written.
  virtual int WriteRecord(LPCTSTR path, CDateRecord& record) = 0;
  // The import confirmation (first record's text, and what will not be imported as it is): TRUE
  // for OK.
  virtual BOOL ConfirmImport(const CString& text, const CString& secondText) = 0;
};

class IDateMailer {
 public:
  virtual ~IDateMailer() = default;
  virtual BOOL Initialize() = 0;
  // Sends `file` as the attachment `attachmentName` with the mail client's own window: 0 when sent.
  virtual ULONG SendMailAttachmentWithUI(CWnd* parent, LPCTSTR file, LPCTSTR attachmentName) = 0;
};

// The alarm link's part in a user change (the link implements it).
class IDateUserAlarms {
 public:
  virtual ~IDateUserAlarms() = default;
  virtual int HandleUserChange(const char* user, CDateTable* table) = 0;
  // The document is about to delete `table`: nothing reads it from now on.
  virtual void ForgetTable(CDateTable* table) { (void)table; }
  // The document shows `table` in place of the one it forgot, for the same user (revert, an archive
  // opened or left): the alarms follow it.
  virtual void RelinkTable(CDateTable* table) { (void)table; }
};

// The services in use; the setters take no ownership (null restores the default).
IDateVCalendar& DateVCalendar();
void SetDateVCalendar(IDateVCalendar* service);
IDateMailer& DateMailer();
void SetDateMailer(IDateMailer* service);
IDateUserAlarms* DateUserAlarms();
void SetDateUserAlarms(IDateUserAlarms* service);

// Installs the import/export library's vCalendar reader and writer and the system's mailer (InitDLL).
void InstallDateXportServices();
