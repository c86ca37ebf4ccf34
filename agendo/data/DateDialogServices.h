// What the Date Book's data side asks of its dialogs: the repeat-scope question, the monthly
// repeat question and the event property sheet. The dialogs implement these interfaces; the data
// side reaches them through g_pDateDialogs (AgendoGlobals.h).
#pragma once
#include <functional>
#include <memory>
#include "platform/base/Base.h"

class CDateEvent;
class CDateTable;

// Answers of the "Repeating Event" dialog.
constexpr int IDC_REPEAT_CURRENT = 5112;
constexpr int IDC_REPEAT_FUTURE = 5179;
constexpr int IDC_REPEAT_ALL = 5101;

// What the property sheet's three pages and the sheet itself hold after DoModal.
class IEventPropertySheet {
 public:
  virtual ~IEventPropertySheet() = default;
  virtual INT_PTR DoModal() = 0;
  // The description a new event's General page starts with (the event has no record yet).
  virtual void PresetDescription(const CString& text) { (void)text; }
  // Where the sheet takes the table again when it is accepted: the document's table may be read
  // anew while the sheet is open.
  virtual void SetTableSource(std::function<CDateTable*()> source) { (void)source; }
  virtual BOOL GetPrivate() const = 0;
  virtual BOOL CategoriesEdited() const = 0;
  // General page.
  virtual __int64 GetStartTime() const = 0;
  virtual __int64 GetEndTime() const = 0;
  // The clock times the start and end fields show, in minutes after midnight; false when the sheet
  // shows none (untimed). They may differ from the times' own clock on a day the clocks skip them.
  virtual bool GetShownClockTimes(int* startMinutes, int* endMinutes) const {
    (void)startMinutes, (void)endMinutes;
    return false;
  }
  virtual void GetTimeZone(CString* out) const = 0;  // "GMT" for an untimed event
  virtual BOOL GetUntimed() const = 0;
  virtual BOOL GetAlarm() const = 0;
  virtual int GetAlarmUnit() const = 0;
  virtual int GetAlarmAdvance() const = 0;
  virtual CString GetDescription() const = 0;
  virtual CString GetLocation() const = 0;
  virtual BOOL IsGeneralModified() const = 0;
  // Note page.
  virtual CString GetNote() const = 0;
  virtual BOOL IsNoteModified() const = 0;
  // Repeat page.
  virtual int GetRepeatKind() const = 0;
  virtual int GetRepeatInterval() const = 0;
  virtual __int64 GetRepeatEndDate() const = 0;
  virtual BYTE GetRepeatDayMask() const = 0;
  virtual BOOL IsRepeatModified() const = 0;
  virtual BOOL IsEndDateModified() const = 0;
  virtual BOOL IsRepeatTypeModified() const = 0;
};

class IDateDialogs {
 public:
  virtual ~IDateDialogs() = default;
  // Dialog 5103 with the question loaded from questionId: IDC_REPEAT_CURRENT, IDC_REPEAT_FUTURE,
  // IDC_REPEAT_ALL, IDCANCEL or any other end.
  virtual INT_PTR RunRepeatingEventDlg(UINT questionId, int extra) = 0;
  // Dialog 5102: TRUE when "Last week" was chosen.
  virtual BOOL RunMonthlyRepeatDlg() = 0;
  // The sheet built with the table, the category, the title, the event, 1 and the caller's value.
  virtual std::unique_ptr<IEventPropertySheet> CreateEventPropertySheet(CDateTable* table, DWORD category,
                                                                        const CString& title,
                                                                        CDateEvent* event, int mode,
                                                                        int argument) = 0;
};
