// The calendar file reader and writer. Reading: ReadVObjects takes a vCalendar 1.0 (".vcs") or
// iCalendar 2.0 (".ics") file as a whole (or refuses it as a whole: nothing is kept), and
// ReadTable appends its events to a Date Book table. Writing: WriteRecord collects Date Book
// records, WriteVObjects writes them as one iCalendar file (atomically: a failed write leaves
// the old file). While a read or write runs, CDataTransfer::m_bTransferring is set.
//
// Repeat rules the Date Book cannot hold are not changed into others: the event is imported as its
// first occurrence and the rule is reported (GetRefusedCount, GetRefusals, FormatRefusals), as are
// the further days of an all-day event that repeats and the alarms after an event's earliest.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "outside/tabula50/CDateTable.h"
#include "outside/xport50/CDataTransfer.h"
#include "outside/xport50/VCalEvent.h"
#include "outside/xport50/VCalImport.h"
#include "platform/base/CString.h"

class CTuvoVCalendar : public CDataTransfer {
 public:
  CTuvoVCalendar() = default;

  // Told, on the calling thread while the text is read on a thread of its own, the read's stage
  // (skarn::xport::VCalReadSteps::Stage), the events done in it and their total; the calling
  // thread serves its windows here. An answer of false stops the read with kVCalCancelled.
  using ReadStep = std::function<bool(int stage, int done, int total)>;

  // 0, or a VCalResult code (kVCalCannotOpen, kVCalTooLarge, kVCalMalformed, kVCalNotCalendar,
  // kVCalDamagedEvent, kVCalCancelled); GetErrorText then says what was wrong. Without `step` the
  // text is read on the calling thread.
  int ReadVObjects(LPCTSTR path, const ReadStep& step = {});
  // The same for text already in memory.
  int ReadText(std::string_view text, const ReadStep& step = {});
  // Appends the events read to table (its categories gain the events' category names while it
  // has room). 0; kVCalNoTable; kVCalTableFull when the table took no more. `step`, when given,
  // is told after each event the events done and their total; when it answers false the read
  // stops there with kVCalCancelled (the table then holds the events before).
  int ReadTable(CDateTable* table, const std::function<bool(int done, int total)>& step = {});

  // Adds a record to those the next WriteVObjects writes. 0 or kVCalNoTable for no record.
  int WriteRecord(CDateRecord* record);
  // 0, or kVCalWriteFailed (the old file unchanged).
  int WriteVObjects(LPCTSTR path);
  // The text WriteVObjects writes.
  std::string WriteText() const;

  int GetEventCount() const { return int(m_events.size()); }
  const std::vector<skarn::xport::VCalEvent>& events() const { return m_events; }
  int GetRefusedCount() const { return int(m_refusals.size()); }
  const std::vector<skarn::xport::VCalRefusal>& GetRefusals() const { return m_refusals; }
  // String 4053 with the number of refusals and then one line for each (the event, the rule, the
  // reason; the first kListedRefusals, then how many more); empty when there are none.
  CString FormatRefusals() const;
  static constexpr size_t kListedRefusals = 30;
  const CString& GetErrorText() const { return m_error; }

  // A record as the calendar classes carry it, and back.
  static skarn::xport::VCalEvent EventOf(CDateRecord& record);
  static int FillRecord(CDateRecord& record, const skarn::xport::VCalEvent& event);

 private:
  void ReportCutCategories(const std::map<std::string, std::set<std::string>>& givenAs,
                           const std::set<std::string>& hadBefore);

  std::vector<skarn::xport::VCalEvent> m_events;
  std::vector<skarn::xport::VCalRefusal> m_refusals;
  CString m_error;
};
