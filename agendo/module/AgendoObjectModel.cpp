/*
 * Implements the automation objects behind IAgendoPim, IAgendoEvents and IAgendoEvent on top of
 * the document's date table. The objects keep record IDs, not records: CAgendoEvent finds its
 * record again on every call through Record, which refuses when the document is gone or its table
 * generation has changed since the object was made. Writes go through ChangeWithAlarms, which
 * re-registers the record's alarms, marks the document modified and ORs a bit into
 * g_dwAutomationChanges. The collection snapshots IDs once in Fill and checks each again in Item.
 * Errors are reported through Fail in the event and Pim objects and through SetAutomationErrorInfo
 * in the collection.
 */
#include "agendo/module/AgendoObjectModel.h"

#include <set>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DateAlarmLinkService.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/CAgendoCategories.h"
#include "agendo/module/CVbDateConverter.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "sharekit/AutomationError.h"
#include "sharekit/DateChecks.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/RecordFunctions.h"

// Bits are only ORed in here: 1 for time, text, alarm, repeat, exception, delete and add changes,
// and 2 for put_Private.
DWORD g_dwAutomationChanges = 0;

namespace {

// Limits are in bytes of UTF-8, applied by CutUtf8 after Narrow.
constexpr int kDescriptionLimit = 255;
constexpr int kNoteLimit = 4096;

// Each entry pairs an HRESULT with the string resource ID that AutomationErrorDescription loads
// through LoadModuleString.
constexpr skarn::sharekit::AutomationErrorEntry kErrorTexts[] = {
    {E_INVALIDARG, 32950},
    {E_UNEXPECTED, 32951},
    {E_NOTIMPL, 32965},
    {errRecordAlreadyDeleted, 32961},
    {errInvalidDate, 32962},
    {errEventAlarmNotSet, 32981},
    {errInvalidRecordId, 32959},
    {static_cast<HRESULT>(0x8000600F), 32952},
    {static_cast<HRESULT>(0x80006010), 32953},
    {static_cast<HRESULT>(0x80006011), 32958},
    {errIndexOutOfRange, 32963},
    {static_cast<HRESULT>(0x80006013), 32964},
    {static_cast<HRESULT>(0x80006015), 32968},
    {errInvalidAlarmUnit, 32966},
    {errInvalidAlarmTime, 32967},
    {errInvalidPrivateFlag, 32969},
    {errAgendoRequiredFieldEmpty, 32970},
    {errEndDateEarlier, 32971},
    {errMultipleDays, 32972},
    {errInvalidUntimedFlag, 32973},
    {errInvalidAlarmFlag, 32974},
    {errInvalidArchiveFlag, 32975},
    {static_cast<HRESULT>(0x8000602A), 32976},
    {static_cast<HRESULT>(0x8000602B), 32977},
    {static_cast<HRESULT>(0x8000602C), 32978},
    {static_cast<HRESULT>(0x8000602D), 32979},
    {static_cast<HRESULT>(0x8000602F), 32980},
};

// Converts the BSTR to UTF-8, so every length checked afterwards counts bytes, not characters.
CString Narrow(BSTR text) {
  return CString(skarn::com::BstrToUtf8(text).c_str());
}

// Allocates a new BSTR that the caller owns; always S_OK.
HRESULT GiveText(const CString& text, BSTR* out) {
  *out = CComBSTR(text.GetString()).Detach();
  return S_OK;
}

// Compares the calendar dates of two times as CTimeTz breaks them down without a zone name. For
// example, 23:30 and 00:30 of the next day differ, even though they are an hour apart.
bool SameLocalDay(__int64 a, __int64 b) {
  CTimeTz first(a), second(b);
  return first.GetYear() == second.GetYear() && first.GetMonth() == second.GetMonth() &&
         first.GetDay() == second.GetDay();
}

// Null when there is no document or the document has no table, which every caller treats as
// failure.
CDateTable* DocumentTable() {
  CDateDoc* doc = GetDateDoc();
  return doc ? doc->GetDateTable() : nullptr;
}

}  // namespace

CString AutomationErrorText(HRESULT hr) {
  return skarn::sharekit::AutomationErrorDescription(hr, kErrorTexts, LoadModuleString);
}

HRESULT SetAutomationErrorInfo(HRESULT hr, REFIID iid) {
  // Reports under the same GUID that CLSID_AgendoPim holds.
  return skarn::sharekit::ReportAutomationError(hr, iid, AutomationErrorText(hr),
                                                "{DE2829F8-4F89-11D4-8101-00C04FA03755}");
}

// Cuts only at a character boundary. Example: maxBytes 5 and "abcdé" (é is the two bytes C3 A9, so
// the length is 6); text[5] is A9, a continuation byte, so end steps back to 4 and the result is
// "abcd", dropping the whole é.
CString CutUtf8(const CString& text, int maxBytes) {
  if (text.GetLength() <= maxBytes) return text;
  int end = maxBytes;
  // Step back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.Left(end);
}

// ---- CAgendoEvent --------------------------------------------------------------------------------------

HRESULT CAgendoEvent::Create(DWORD recordId, IAgendoEvent** out) {
  // The caller receives the single reference taken by AddRef below.
  CComObject<CAgendoEvent>* event = nullptr;
  if (FAILED(CComObject<CAgendoEvent>::CreateInstance(&event))) return E_OUTOFMEMORY;
  event->m_recordId = recordId;
  // Captures the table generation so Record can later refuse the object once the table has been
  // replaced; this is 0 when there is no document.
  event->m_generation = GetDateDoc() ? GetDateDoc()->GetTableGeneration() : 0;
  event->AddRef();
  *out = event;
  return S_OK;
}

// Re-reads the record into the cached m_pRecord on every call. It returns null if the document or
// table is gone, the generation differs, the ID is not found (FindByRecordID returns nonzero), or
// the record fails IsRecordValid.
CDateRecord* CAgendoEvent::Record() {
  CDateDoc* doc = GetDateDoc();
  CDateTable* table = DocumentTable();
  if (!doc || !table || doc->GetTableGeneration() != m_generation) return nullptr;
  if (!m_pRecord) m_pRecord = std::make_unique<CDateRecord>(table);
  if (CDateIterator(table).FindByRecordID(m_recordId, *m_pRecord) != 0) return nullptr;
  return IsRecordValid(m_pRecord.get()) ? m_pRecord.get() : nullptr;
}

template <class Change>
HRESULT CAgendoEvent::ChangeWithAlarms(Change change, DWORD flag) {
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  // Alarms are only touched while the link exists and reports itself connected; otherwise only the
  // record changes.
  IDateAlarmLink* link = g_pAlarmLink && g_pAlarmLink->IsConnected() ? g_pAlarmLink : nullptr;
  std::vector<DWORD> keys;
  if (link) link->CollectRecordAlarmKeys(record, keys);
  change(*record);
  if (link) {
    link->RemoveAlarmKeys(keys);
    if (IsRecordValid(record)) link->AddAlarm(record);
  }
  if (CDateDoc* doc = GetDateDoc()) doc->SetModifiedFlag(TRUE);
  g_dwAutomationChanges |= flag;
  return S_OK;
}

// Reads the field as __int64 and narrows it to LONG.
HRESULT CAgendoEvent::GetNumber(int field, LONG* out) {
  if (!out) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  __int64 value = 0;
  record->GetField(field, value);
  *out = static_cast<LONG>(value);
  return S_OK;
}

HRESULT CAgendoEvent::GetText(int field, BSTR* out) {
  if (!out) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  CString text;
  record->GetField(field, text);
  return GiveText(text, out);
}

STDMETHODIMP CAgendoEvent::get_Application(IDispatch** ppApplication) {
  HRESULT hr = AgendoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoEvent::get_StartTime(LONG* pTime) {
  return GetNumber(eDateStart, pTime);
}

STDMETHODIMP CAgendoEvent::get_EndTime(LONG* pTime) {
  return GetNumber(eDateEnd, pTime);
}

STDMETHODIMP CAgendoEvent::put_StartTime(LONG Time) {
  // Range is checked before the record lookup, so a bad date fails with errInvalidDate even on a
  // deleted record.
  if (!IsDateWithTuvoRange(Time)) return Fail(errInvalidDate);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  const __int64 end = static_cast<LONG>(record->GetEndTime());
  // The start may not pass the end and must stay on the end's day. For example, end 10:00 and new
  // start 11:00 gives errEndDateEarlier.
  if (Time > end) return Fail(errEndDateEarlier);
  if (!SameLocalDay(Time, end)) return Fail(errMultipleDays);
  return ChangeWithAlarms([&](CDateRecord& r) { r.SetField(eDateStart, static_cast<__int64>(Time), 0); }, 1);
}

STDMETHODIMP CAgendoEvent::put_EndTime(LONG Time) {
  if (!IsDateWithTuvoRange(Time)) return Fail(errInvalidDate);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  // The start time is read back as the lower bound, with the same day rule as put_StartTime.
  const __int64 start = static_cast<LONG>(record->GetStartTime());
  if (Time < start) return Fail(errEndDateEarlier);
  if (!SameLocalDay(Time, start)) return Fail(errMultipleDays);
  return ChangeWithAlarms([&](CDateRecord& r) { r.SetField(eDateEnd, static_cast<__int64>(Time), 0); }, 1);
}

STDMETHODIMP CAgendoEvent::get_Untimed(LONG* pUntimed) {
  if (!pUntimed) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pUntimed = record->IsUntimed() ? 1 : 0;
  return S_OK;
}

// An untimed event lives at GMT midnight of its date: turning the flag on moves start and end to
// GMT midnight of the start's local date, turning it off to local midnight of the stored date.
STDMETHODIMP CAgendoEvent::put_Untimed(LONG Untimed) {
  // Only 0 and 1 are accepted.
  if (Untimed != 0 && Untimed != 1) return Fail(errInvalidUntimedFlag);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  // If the flag is unchanged, nothing is moved, so the stored times are kept.
  if ((record->IsUntimed() ? 1 : 0) == Untimed) return S_OK;
  const __int64 start = record->GetStartTime();
  __int64 day = 0;
  if (Untimed) {
    CTimeTz local(start);
    // Example: a start at local 14:30 on day D becomes 00:00 GMT of D.
    day = CTimeTz(local.GetYear(), local.GetMonth(), local.GetDay(), 0, 0, 0, "GMT").GetTime();
  } else {
    CTimeTz gmt(start, "GMT");
    // The reverse: the date is read in GMT and rebuilt at local midnight of that date.
    day = CTimeTz(gmt.GetYear(), gmt.GetMonth(), gmt.GetDay(), 0, 0, 0).GetTime();
  }
  return ChangeWithAlarms(
      [&](CDateRecord& r) {
        r.SetField(eDateStart, day, 0);
        // Start and end are both set to the same midnight, giving an untimed event zero length.
        r.SetField(eDateEnd, day, 0);
        r.SetBool(eDateUntimed, Untimed, 0);
      },
      1);
}

STDMETHODIMP CAgendoEvent::get_Description(BSTR* pText) {
  return GetText(eDateDescription, pText);
}

STDMETHODIMP CAgendoEvent::put_Description(BSTR Text) {
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  const CString text = CutUtf8(Narrow(Text), kDescriptionLimit);
  // An empty description is refused only when the note is empty too, so at least one of the two
  // keeps text.
  if (text.IsEmpty() && record->IsStringFieldEmpty(eDateNote)) return Fail(errAgendoRequiredFieldEmpty);
  return ChangeWithAlarms([&](CDateRecord& r) { r.SetSummary(text); }, 1);
}

STDMETHODIMP CAgendoEvent::get_Note(BSTR* pText) {
  return GetText(eDateNote, pText);
}

STDMETHODIMP CAgendoEvent::put_Note(BSTR Text) {
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  const CString text = CutUtf8(Narrow(Text), kNoteLimit);
  if (text.IsEmpty() && record->IsStringFieldEmpty(eDateDescription))
    return Fail(errAgendoRequiredFieldEmpty);
  // Writes straight to the record without ChangeWithAlarms, so no alarm keys are collected or
  // re-added; the modified flag and change bit are set by hand below.
  record->SetNote(text);
  if (CDateDoc* doc = GetDateDoc()) doc->SetModifiedFlag(TRUE);
  g_dwAutomationChanges |= 1;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::get_AlarmFlag(LONG* pFlag) {
  if (!pFlag) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pFlag = record->IsTrue(eDateAlarm) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::put_AlarmFlag(LONG Flag) {
  // Only 0 and 1 are accepted; the change goes through ChangeWithAlarms, so the alarm is
  // registered or dropped to match the new flag.
  if (Flag != 0 && Flag != 1) return Fail(errInvalidAlarmFlag);
  return ChangeWithAlarms([&](CDateRecord& r) { r.SetBool(eDateAlarm, Flag, 0); }, 1);
}

STDMETHODIMP CAgendoEvent::SetAlarmData(LONG AlarmUnit, LONG AdvanceTime) {
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  // Both ranges are checked before the alarm flag, so out-of-range values report their own error
  // even when the alarm is off.
  if (AlarmUnit < 0 || AlarmUnit > 2) return Fail(errInvalidAlarmUnit);
  if (AdvanceTime < 0 || AdvanceTime > 99) return Fail(errInvalidAlarmTime);
  if (!record->IsTrue(eDateAlarm)) return Fail(errEventAlarmNotSet);
  return ChangeWithAlarms(
      [&](CDateRecord& r) {
        r.SetField(eDateAlarmUnit, AlarmUnit, 0);
        r.SetField(eDateAlarmAdvance, AdvanceTime, 0);
      },
      1);
}

STDMETHODIMP CAgendoEvent::GetAlarmData(LONG* pAlarmUnit, LONG* pAdvanceTime) {
  if (!pAlarmUnit || !pAdvanceTime) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pAlarmUnit = 0;
  *pAdvanceTime = 0;
  // With the alarm off, both outputs stay 0 and the call still succeeds.
  if (!record->IsTrue(eDateAlarm)) return S_OK;
  int unit = 0, advance = 0;
  record->GetAlarmAdvUnit(unit);
  record->GetField(eDateAlarmAdvance, advance);
  *pAlarmUnit = unit;
  *pAdvanceTime = advance;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::get_RecordId(LONG* pId) {
  return GetNumber(eDateRecordID, pId);
}

STDMETHODIMP CAgendoEvent::get_Private(LONG* pPrivate) {
  return GetNumber(eDatePrivate, pPrivate);
}

STDMETHODIMP CAgendoEvent::put_Private(LONG Private) {
  if (Private != 0 && Private != 1) return Fail(errInvalidPrivateFlag);
  return ChangeWithAlarms([&](CDateRecord& r) { r.SetBool(eDatePrivate, Private, 0); }, 2);
}

STDMETHODIMP CAgendoEvent::Delete(LONG Archive) {
  // Archive 1 sets the archive bit, and 0 marks the record deleted. Either way, ChangeWithAlarms
  // removes the old alarm keys and re-adds an alarm only if the record still passes IsRecordValid.
  if (Archive != 0 && Archive != 1) return Fail(errInvalidArchiveFlag);
  return ChangeWithAlarms(
      [&](CDateRecord& r) {
        if (Archive)
          r.SetArchiveBit(TRUE);
        else
          r.SetStatus(eStatusDeleted);
      },
      1);
}

STDMETHODIMP CAgendoEvent::get_Pim(IDispatch** ppPim) {
  HRESULT hr = AgendoHeldObjects().pim.Give(ppPim);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoEvent::get_Key(LONG*) {
  // Always E_NOTIMPL, as is CAgendoPim::GetEventByKey.
  return Fail(E_NOTIMPL);
}

STDMETHODIMP CAgendoEvent::get_Repeating(LONG* pRepeating) {
  if (!pRepeating) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pRepeating = record->IsRepeatingEvt() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::get_ExceptionCount(LONG* pCount) {
  if (!pCount) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pCount = record->GetNumExceptions();
  return S_OK;
}

HRESULT CAgendoEvent::ChangeException(LONG date, bool add) {
  if (!IsDateWithTuvoRange(date)) return Fail(errInvalidDate);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  // On a non-repeating record, exceptions are ignored and the call succeeds.
  if (!record->IsRepeatingEvt()) return S_OK;
  int result = 0;
  HRESULT hr = ChangeWithAlarms(
      [&](CDateRecord& r) { result = add ? r.AddException(date) : r.RemoveException(date); }, 1);
  if (FAILED(hr)) return hr;
  // The nonzero result is checked after ChangeWithAlarms has already run, so the document is
  // marked modified even when the record refuses the exception.
  if (result != 0) return Fail(static_cast<HRESULT>(add ? 0x8000602C : 0x8000602D));
  return S_OK;
}

STDMETHODIMP CAgendoEvent::AddException(LONG ExceptionDate) {
  return ChangeException(ExceptionDate, true);
}

STDMETHODIMP CAgendoEvent::RemoveException(LONG ExceptionDate) {
  return ChangeException(ExceptionDate, false);
}

STDMETHODIMP CAgendoEvent::GetRepeatInfo(LONG* pType, LONG* pInterval, LONG* pEndDate, LONG* pExtraInfo) {
  if (!pType || !pInterval || !pEndDate || !pExtraInfo) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  *pType = *pInterval = *pEndDate = *pExtraInfo = 0;
  CRepInfo* rule = record->GetRepInfo();
  if (!rule) return S_OK;
  *pType = rule->GetKind();
  *pInterval = rule->GetInterval();
  // Compared as dates only: an end date on the same day as kNoEndDate is reported as 0, meaning no
  // end.
  const __int64 endDay = CTimeTz(rule->GetEndDate()).GetDateOnly().GetTime();
  *pEndDate = endDay == CTimeTz(kNoEndDate).GetDateOnly().GetTime() ? 0 : static_cast<LONG>(endDay);
  *pExtraInfo = rule->GetKind() == 2 ? rule->GetDayMask() : 0;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::SetRepeatInfo(LONG Type, LONG Interval, LONG EndDate, LONG ExtraInfo) {
  // EndDate 0 means no end and skips the range check; it becomes kNoEndDate below.
  if (EndDate != 0 && !IsDateWithTuvoRange(EndDate)) return Fail(errInvalidDate);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  const __int64 end = EndDate == 0 ? kNoEndDate : EndDate;
  // Type 0 stops repetition before any other argument is checked, so the others are ignored.
  if (Type == 0) return ChangeWithAlarms([](CDateRecord& r) { r.StopRepeatingEvt(); }, 1);
  if (Interval < 1 || Interval > 99) return Fail(static_cast<HRESULT>(0x80006015));
  // The rule may not end before the event itself ends.
  if (end < record->GetEndTime()) return Fail(static_cast<HRESULT>(0x8000602F));
  if (Type < 0 || Type > 5) return Fail(static_cast<HRESULT>(0x8000602A));
  // Negative types are refused here, after the interval and end checks. The weekly mask must set
  // at least one of its seven low bits.
  if (Type == 2 && (ExtraInfo < 1 || ExtraInfo > 127)) return Fail(static_cast<HRESULT>(0x8000602B));
  DWORD week = 1;
  CTimeTz start(record->GetStartTime());
  // Week of the month of the event's start, counted from 1, hence week - 1 for the monthly-by-day
  // rule.
  GetWeekOfMonth(&week, &start);
  return ChangeWithAlarms(
      [&](CDateRecord& r) {
        switch (Type) {
          case 1:
            r.SetRepInfo(CRepDaily(Interval, end));
            break;
          case 2:
            r.SetRepInfo(CRepWeekly(static_cast<BYTE>(ExtraInfo), Interval, end, eDayIndex(g_nWeekStart)));
            break;
          case 3:
            r.SetRepInfo(CRepMonthlyByDay(eWeekIndex(week - 1), Interval, end));
            break;
          case 4:
            r.SetRepInfo(CRepMonthlyByDate(Interval, end));
            break;
          // Type 5 lands here as yearly by date.
          default:
            r.SetRepInfo(CRepYearlyByDate(Interval, end));
            break;
        }
      },
      1);
}

STDMETHODIMP CAgendoEvent::get_RepeatType(LONG* pType) {
  if (!pType) return Fail(E_INVALIDARG);
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  CRepInfo* rule = record->GetRepInfo();
  *pType = rule ? rule->GetKind() : 0;
  return S_OK;
}

STDMETHODIMP CAgendoEvent::get_Category(BSTR* pCategory) {
  if (!pCategory) return Fail(E_INVALIDARG);
  if (!Record()) return Fail(errRecordAlreadyDeleted);
  // Always an empty string while the record exists.
  return GiveText("", pCategory);
}

STDMETHODIMP CAgendoEvent::put_Category(BSTR) {
  // Only checks that the record still exists; the text is not stored.
  return Record() ? S_OK : Fail(errRecordAlreadyDeleted);
}

STDMETHODIMP CAgendoEvent::get_StatusFlags(LONG* pFlags) {
  return GetNumber(eDateStatus, pFlags);
}

// ---- CAgendoEvents -------------------------------------------------------------------------------------

namespace {

// The seen set removes duplicates: a repeating record with several occurrences in the range is
// collected once, and ids keeps the first-seen order.
struct FillWalk {
  std::vector<DWORD>* ids;
  std::set<DWORD> seen;
};

void CollectRecord(CDateRecord* record, OccurrenceTimes*, void* context) {
  auto* walk = static_cast<FillWalk*>(context);
  const DWORD id = record->GetRecordID();
  if (walk->seen.insert(id).second) walk->ids->push_back(id);
}

}  // namespace

// Clears any earlier result first, and leaves the collection empty when there is no table. The IDs
// are a snapshot; Item checks each again.
void CAgendoEvents::Fill(LONG start, LONG end) {
  m_recordIds.clear();
  CDateTable* table = DocumentTable();
  if (!table) return;
  FillWalk walk{&m_recordIds, {}};
  // Only valid records: deleted and archived ones never reach a script.
  ForEachOccurrence(table, static_cast<DWORD>(start), static_cast<DWORD>(end), FALSE, CollectRecord, &walk);
}

STDMETHODIMP CAgendoEvents::get_Application(IDispatch** ppApplication) {
  HRESULT hr = AgendoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? SetAutomationErrorInfo(hr, IAgendoEvents::kIID) : hr;
}

STDMETHODIMP CAgendoEvents::get_Pim(IDispatch** ppPim) {
  HRESULT hr = AgendoHeldObjects().pim.Give(ppPim);
  return FAILED(hr) ? SetAutomationErrorInfo(hr, IAgendoEvents::kIID) : hr;
}

STDMETHODIMP CAgendoEvents::get_Count(LONG* pCount) {
  if (!pCount) return SetAutomationErrorInfo(E_INVALIDARG, IAgendoEvents::kIID);
  *pCount = static_cast<LONG>(m_recordIds.size());
  return S_OK;
}

STDMETHODIMP CAgendoEvents::Item(LONG Index, IAgendoEvent** ppEvent) {
  if (!ppEvent) return SetAutomationErrorInfo(E_INVALIDARG, IAgendoEvents::kIID);
  *ppEvent = nullptr;
  // Zero-based: with 3 IDs, Index 0 to 2 is accepted and 3 gives errIndexOutOfRange.
  if (Index < 0 || Index >= static_cast<LONG>(m_recordIds.size()))
    return SetAutomationErrorInfo(errIndexOutOfRange, IAgendoEvents::kIID);
  CDateTable* table = DocumentTable();
  CDateRecord record(table);
  // The record is looked up again because it may have been deleted or archived since Fill.
  if (!table || CDateIterator(table).FindByRecordID(m_recordIds[static_cast<size_t>(Index)], record) != 0 ||
      !IsRecordValid(&record))
    return SetAutomationErrorInfo(errRecordAlreadyDeleted, IAgendoEvents::kIID);
  return CAgendoEvent::Create(m_recordIds[static_cast<size_t>(Index)], ppEvent);
}

// ---- CAgendoPim ----------------------------------------------------------------------------------------

STDMETHODIMP CAgendoPim::get_Application(IDispatch** ppApplication) {
  HRESULT hr = AgendoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoPim::get_CurrentCategory(BSTR* pCategory) {
  if (!pCategory) return Fail(E_INVALIDARG);
  // Always an empty string.
  return GiveText("", pCategory);
}

STDMETHODIMP CAgendoPim::get_Events(LONG StartTime, LONG EndTime, IAgendoEvents** ppEvents) {
  if (!ppEvents) return Fail(E_INVALIDARG);
  *ppEvents = nullptr;
  // Both ends must be in range and the end not earlier than the start.
  if (!IsDateWithTuvoRange(StartTime) || !IsDateWithTuvoRange(EndTime)) return Fail(errInvalidDate);
  if (EndTime < StartTime) return Fail(errEndDateEarlier);
  CComObject<CAgendoEvents>* events = nullptr;
  if (FAILED(CComObject<CAgendoEvents>::CreateInstance(&events))) return Fail(E_OUTOFMEMORY);
  // The caller receives this single reference.
  events->AddRef();
  events->Fill(StartTime, EndTime);
  *ppEvents = events;
  return S_OK;
}

// The event selected in the view's day or week grid (also the month pane's daily grid); none
// while nothing valid is selected.
STDMETHODIMP CAgendoPim::get_SelectedEvent(IAgendoEvent** ppEvent) {
  if (!ppEvent) return Fail(E_INVALIDARG);
  *ppEvent = nullptr;
  // The result is null when there is no view or it is not a CDateView; the event is then null with
  // S_OK.
  auto* view = dynamic_cast<CDateView*>(GetDateView());
  CDbRecord* selected = view ? view->GetSelectedRecord() : nullptr;
  // A record ID of 0 counts as no selection.
  if (!selected || selected->GetRecordID() == 0) return S_OK;
  CDateTable* table = DocumentTable();
  CDateRecord record(table);
  if (!table || CDateIterator(table).FindByRecordID(selected->GetRecordID(), record) != 0 ||
      !IsRecordValid(&record))
    return S_OK;
  HRESULT hr = CAgendoEvent::Create(selected->GetRecordID(), ppEvent);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoPim::AddEvent(LONG StartTime, LONG EndTime, BSTR Description, IAgendoEvent** ppEvent) {
  if (!ppEvent) return Fail(E_INVALIDARG);
  *ppEvent = nullptr;
  if (!IsDateWithTuvoRange(StartTime) || !IsDateWithTuvoRange(EndTime)) return Fail(errInvalidDate);
  if (EndTime < StartTime) return Fail(errEndDateEarlier);
  // An added event must start and end on the same day, and needs a non-empty description, since it
  // has no note yet.
  if (!SameLocalDay(StartTime, EndTime)) return Fail(errMultipleDays);
  const CString text = CutUtf8(Narrow(Description), kDescriptionLimit);
  if (text.IsEmpty()) return Fail(errAgendoRequiredFieldEmpty);
  CDateDoc* doc = GetDateDoc();
  // The document creates and stores the record. The returned copy is released at the end of this
  // function; the event object refers to it only by record ID.
  std::unique_ptr<CDateRecord> record = doc ? doc->CreateEventRecord(StartTime, EndTime, text) : nullptr;
  if (!record) return Fail(E_UNEXPECTED);
  HRESULT hr = CAgendoEvent::Create(record->GetRecordID(), ppEvent);
  if (FAILED(hr)) return Fail(hr);
  g_dwAutomationChanges |= 1;
  return S_OK;
}

STDMETHODIMP CAgendoPim::GetEventByKey(LONG, IAgendoEvent** ppEvent) {
  if (ppEvent) *ppEvent = nullptr;
  return Fail(E_NOTIMPL);
}

STDMETHODIMP CAgendoPim::GetEventByRecordId(LONG RecordId, IAgendoEvent** ppEvent) {
  if (!ppEvent) return Fail(E_INVALIDARG);
  *ppEvent = nullptr;
  // Record ID 0 is refused before any lookup.
  if (RecordId == 0) return Fail(errInvalidRecordId);
  CDateTable* table = DocumentTable();
  if (!table) return Fail(errInvalidRecordId);
  CDateRecord record(table);
  CDateIterator records(table);
  // The iterator is sorted by record ID before the lookup.
  records.SortByField(eDateRecordID);
  if (records.FindByRecordID(static_cast<DWORD>(RecordId), record) != 0 || !IsRecordValid(&record))
    return Fail(errInvalidRecordId);
  HRESULT hr = CAgendoEvent::Create(static_cast<DWORD>(RecordId), ppEvent);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoPim::get_AgendoCategories(IAgendoCategories** ppCategories) {
  if (!ppCategories) return Fail(E_INVALIDARG);
  *ppCategories = nullptr;
  // A new categories object on every call.
  HRESULT hr = CAgendoCategories::Create(ppCategories);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoPim::get_VbDateConverter(IVbDateConverter** ppConverter) {
  if (!ppConverter) return Fail(E_INVALIDARG);
  *ppConverter = nullptr;
  // A new converter object on every call.
  HRESULT hr = CVbDateConverter::Create(ppConverter);
  return FAILED(hr) ? Fail(hr) : hr;
}

// A date that does not convert gives -1, which the range checks of Events and AddEvent refuse with
// errInvalidDate.
STDMETHODIMP CAgendoPim::get_EventsVb(DATE StartTime, DATE EndTime, IAgendoEvents** ppEvents) {
  return get_Events(TuvoVb2CDate(StartTime), TuvoVb2CDate(EndTime), ppEvents);
}

STDMETHODIMP CAgendoPim::AddEventVb(DATE StartTime, DATE EndTime, BSTR Description, IAgendoEvent** ppEvent) {
  // Conversion failures come back as AddEvent's own date errors.
  return AddEvent(TuvoVb2CDate(StartTime), TuvoVb2CDate(EndTime), Description, ppEvent);
}
