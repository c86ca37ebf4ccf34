/*
 * Implements the Date Book table and its records: the field layout, a per-table cache of
 * worked-out recurrence series, and record accessors for times, repeat rules and exception dates.
 * A record's rule is read from the repeat field on each use (storedRule) and written back through
 * storeRule, which touches the record. Occurrence walks go through recurrence(), which reuses the
 * record's own series while it stays bound to the same index and the store's generation is
 * unchanged. Otherwise workOutRecurrence looks for a series the table keeps for that index, or
 * works one out from the row and keeps it when the row has a rule. The table drops all its kept
 * series on the first use after the store's generation moves.
 */
#include "outside/tabula50/CDateTable.h"

#include <algorithm>

using namespace skarn::tabula;

// Built once on the first call and shared by every table; each entry gives one type to a range of
// fields from first to last, so start through end are all Time fields.
const Schema& CDateTable::Layout() {
  static const Schema s = Schema::build(KIND, eDateFieldCount,
                                        {{eDatePrivate, eDatePrivate, FieldType::Boolean},
                                         {eDateCategories, eDateCategories, FieldType::Categories},
                                         {eDateNote, eDateNote, FieldType::String},
                                         {eDateStart, eDateEnd, FieldType::Time},
                                         {eDateUntimed, eDateUntimed, FieldType::Boolean},
                                         {eDateRepeat, eDateRepeat, FieldType::Repeat},
                                         {eDateDescription, eDateDescription, FieldType::String},
                                         {eDateAlarm, eDateAlarm, FieldType::Boolean},
                                         {eDateAlarmAdvance, eDateAlarmUnit, FieldType::Integer},
                                         {eDateLocation, eDateTimeZone, FieldType::String}});
  return s;
}

CDateTable::CDateTable() : CDbTable(Layout()) {}

// Besides what the base takes from layout, only the month-view flag is copied; the kept series
// start empty.
CDateTable::CDateTable(const CDateTable& layout) : CDbTable(layout, 0) {
  m_bRepeatedLine = layout.m_bRepeatedLine;
}

CDbRecord* CDateTable::ConstructRecord() {
  return new CDateRecord(this);
}

std::shared_ptr<const CDateTable::WorkedSeries> CDateTable::keptSeries(size_t index) const {
  // Stale entries are not answered here but stay in the map until keepSeries clears them.
  if (m_keptGeneration != store().generation()) return nullptr;
  auto it = m_kept.find(index);
  return it == m_kept.end() ? nullptr : it->second;
}

void CDateTable::keepSeries(size_t index, std::shared_ptr<const WorkedSeries> series) const {
  if (m_keptGeneration != store().generation()) {
    // Kept by index, and any change may have moved or changed rows.
    m_kept.clear();
    m_keptGeneration = store().generation();
  }
  // Replaces any series already kept for the same index.
  m_kept[index] = std::move(series);
}

CDateRecord::CDateRecord(CDateTable* table, int mode) : CDbRecord(table, mode), m_dates(table) {}

CDateRecord::CDateRecord(CDbTable* table, int mode)
    : CDbRecord(table, mode), m_dates(dynamic_cast<const CDateTable*>(table)) {}

CDateRecord::~CDateRecord() = default;

__int64 CDateRecord::GetStartTime() const {
  __int64 t = 0;
  GetField(eDateStart, t);
  return t;
}

__int64 CDateRecord::GetEndTime() const {
  __int64 t = 0;
  GetField(eDateEnd, t);
  return t;
}

namespace {
__int64 classic(__int64 gmtMidnight) {
  // Reads the GMT midnight as a wall time and takes the local instant of that same wall time: in a
  // zone five hours behind GMT, the value grows by 18000 seconds.
  return Zone::local()->fromWall(Zone::gmt()->toWall(gmtMidnight));
}
}  // namespace

__int64 CDateRecord::GetStartTimeClassic() const {
  return IsUntimed() ? classic(GetStartTime()) : GetStartTime();
}

__int64 CDateRecord::GetEndTimeClassic() const {
  return IsUntimed() ? classic(GetEndTime()) : GetEndTime();
}

std::shared_ptr<const Zone> CDateRecord::zone() const {
  // An untimed event is reckoned in GMT, whatever its zone field holds.
  if (IsUntimed()) return Zone::gmt();
  CString name;
  GetTimeZone(name);
  return Zone::named(name.str());
}

std::optional<RepeatRule> CDateRecord::storedRule() const {
  return RowCodec::getRepeat(schema(), row(), eDateRepeat);
}

int CDateRecord::storeRule(const RepeatRule& rule) {
  int rc = RowCodec::setRepeat(schema(), row(), eDateRepeat, rule);
  // Only a write that succeeds counts as a change; a failed one leaves the record untouched.
  if (rc == 0) touched();
  return rc;
}

CRepInfo* CDateRecord::GetRepInfo() {
  auto rule = storedRule();
  // Without a rule the object is released, so a pointer from an earlier call must not be used
  // after the rule is removed.
  if (!rule) {
    m_repInfo.reset();
    return nullptr;
  }
  // Keep the same object while the record keeps a rule, so a caller's pointer stays good.
  if (!m_repInfo) m_repInfo = std::make_unique<CRepInfo>(*rule);
  *m_repInfo = CRepInfo(*rule);
  // Set after the assignment, which replaces the whole object.
  m_repInfo->m_owner = this;
  return m_repInfo.get();
}

int CDateRecord::setRule(const CRepInfo& info) {
  RepeatRule rule = info.rule();
  if (rule.kind == RepeatKind::None) return StopRepeatingEvt();
  // The new rule takes the exception dates already stored in place of any that info carries, so
  // changing a rule keeps them.
  if (auto old = storedRule()) rule.exceptions = old->exceptions;
  return storeRule(rule);
}

void CDateRecord::storeRuleEnd(__int64 end) {
  auto rule = storedRule();
  // Unlike storeRule, this neither touches the record nor writes anything for a record without a
  // rule; only an attached record marks the store dirty.
  if (!rule) return;
  rule->end = end;
  if (RowCodec::setRepeat(schema(), row(), eDateRepeat, *rule) == 0 && IsAttached())
    GetTable()->store().markDirty();
}

int CDateRecord::StopRepeatingEvt() {
  // Without a rule this returns 0 and leaves the field as it is.
  if (!storedRule()) return 0;
  return ResetField(eDateRepeat);
}

BOOL CDateRecord::IsRepeatingEvt() const {
  return storedRule().has_value();
}

int CDateRecord::AddException(__int64 date) {
  auto rule = storedRule();
  if (!rule) return kNotFound;
  auto z = zone();
  int day = z->dayOf(date);
  // Exceptions compare by day of the event's zone: a second date on a day already listed returns 0
  // and stores nothing, and a new one is kept as its day's 00:00, so 14:30 on a day is stored as
  // 00:00 of that day.
  for (__int64 e : rule->exceptions)
    if (z->dayOf(e) == day) return 0;
  rule->exceptions.push_back(z->dayStart(day));
  // Sorting keeps FindNextException in date order.
  std::sort(rule->exceptions.begin(), rule->exceptions.end());
  return storeRule(*rule);
}

int CDateRecord::RemoveException(__int64 date) {
  auto rule = storedRule();
  if (!rule) return kNotFound;
  auto z = zone();
  int day = z->dayOf(date);
  // Takes out every stored exception on the same zone day; when none matches, the rule is not
  // rewritten.
  auto gone = std::remove_if(rule->exceptions.begin(), rule->exceptions.end(),
                             [&](__int64 e) { return z->dayOf(e) == day; });
  if (gone == rule->exceptions.end()) return kNotFound;
  rule->exceptions.erase(gone, rule->exceptions.end());
  return storeRule(*rule);
}

BOOL CDateRecord::IsException(__int64 date) const {
  // The kept series holds the exception days, as days of the record's zone.
  const Recurrence* r = recurrence();
  return r && r->isException(r->dayOf(date));
}

int CDateRecord::GetNumExceptions() const {
  auto rule = storedRule();
  return rule ? int(rule->exceptions.size()) : 0;
}

int CDateRecord::FindFirstException(__int64& date) {
  // The cursor indexes the list as stored at each call, so adding or removing exceptions between
  // calls shifts which date comes next.
  m_exceptionCursor = 0;
  return FindNextException(date);
}

int CDateRecord::FindNextException(__int64& date) {
  auto rule = storedRule();
  // Also the answer for a record without a rule.
  if (!rule || m_exceptionCursor >= rule->exceptions.size()) return TABULA_NO_MORE;
  date = rule->exceptions[m_exceptionCursor++];
  return 0;
}

BOOL CDateRecord::IsUntimed() const {
  // While the table's generation is the one the flag was read at, no row has changed or moved: the
  // record bound to the same index stands on the same row.
  const uint64_t generation = GetTable()->store().generation();
  // The boundIndex test makes a record that is not bound read the flag on every call.
  if (m_kind.boundIndex >= 0 && m_kind.boundIndex == boundIndex() && m_kind.generation == generation)
    return m_kind.untimed;
  const long index = GetOffset();
  // An unbound record is marked -2, never an index.
  m_kind = {index >= 0 ? index : -2, generation, IsTrue(eDateUntimed)};
  return m_kind.untimed;
}

const Recurrence* CDateRecord::workOutRecurrence() const {
  long index = GetOffset();
  uint64_t generation = GetTable()->store().generation();
  if (m_series.worked && index >= 0 && m_series.index == index && m_series.generation == generation)
    return useSeries(m_series.worked, index);
  const Row& r = row();
  // A record not yet appended has no index or generation to check, so it reuses its series only
  // while its row's bytes equal those saved.
  if (m_series.worked && index < 0 && m_series.index < 0 && m_series.data == r.data)
    return useSeries(m_series.worked, index);
  m_series.index = index;
  m_series.generation = generation;
  // Bytes are saved only for an unbound record; a bound one is checked by index and generation.
  m_series.data = index >= 0 ? std::string() : r.data.str();
  if (index >= 0 && m_dates) {
    // Another record object may have worked this row's series out already.
    auto kept = m_dates->keptSeries(size_t(index));
    // A kept series that uses the desktop's zone is reused only while Zone::local() still gives
    // that same zone; otherwise it is worked out again.
    if (kept && (!kept->desktop || kept->desktop == Zone::local())) return useSeries(std::move(kept), index);
  }
  auto worked = workOut(r);
  // Rows without a rule are not kept: a table of plain events would pay memory for each.
  if (index >= 0 && m_dates && worked->recurrence) m_dates->keepSeries(size_t(index), worked);
  return useSeries(std::move(worked), index);
}

const Recurrence* CDateRecord::useSeries(std::shared_ptr<const CDateTable::WorkedSeries> worked,
                                         long index) const {
  m_series.worked = std::move(worked);
  m_series.recurrence = m_series.worked->recurrence ? &*m_series.worked->recurrence : nullptr;
  // Only a bound record is checked by its index alone; a pending one is compared by its content.
  m_series.boundIndex = index >= 0 ? index : -2;
  return m_series.recurrence;
}

std::shared_ptr<const CDateTable::WorkedSeries> CDateRecord::workOut(const Row& r) const {
  // The fields a series needs, found in one pass over the row.
  const Schema& s = schema();
  std::optional<std::string_view> fields[5];
  // Indexes into fields: 0 start, 1 end, 2 untimed, 3 repeat, 4 zone name.
  RowCodec::payloads(s, r, {eDateStart, eDateEnd, eDateUntimed, eDateRepeat, eDateTimeZone}, fields);
  auto number = [&](int i, int field) -> __int64 {
    return fields[i] ? RowCodec::numberIn(s, field, *fields[i]) : 0;
  };
  // Without a repeat payload every such row gets one shared series with no recurrence, so
  // recurrence() gives null.
  if (!fields[3]) {
    static const auto none = std::make_shared<const CDateTable::WorkedSeries>();
    return none;
  }
  auto worked = std::make_shared<CDateTable::WorkedSeries>();
  worked->untimed = number(2, eDateUntimed) != 0;
  const __int64 start = number(0, eDateStart);
  // An end earlier than the start is raised to the start.
  const __int64 end = std::max(start, number(1, eDateEnd));
  // The zone as zone() finds it, from the fields already read.
  const std::string_view name = fields[4] ? RowCodec::bytesIn(*fields[4]) : std::string_view();
  // desktop is set only when the desktop's zone is used, which is what the reuse check in
  // workOutRecurrence tests.
  if (worked->untimed || name.empty()) worked->desktop = Zone::local();
  std::shared_ptr<const Zone> z = worked->untimed ? Zone::gmt()
                                  : name.empty()  ? worked->desktop
                                                  : Zone::named(name);
  worked->recurrence.emplace(RowCodec::repeatIn(*fields[3]), start, end, std::move(z));
  return worked;
}

__int64 CDateRecord::occurrenceStart(const Recurrence& r, int day) const {
  // Called for its effect: m_series.worked then holds this record's current series. For an untimed
  // event the day counts days from the epoch's date as wall time in the desktop's zone, so day 2
  // gives the local instant of wall time 172800.
  recurrence();
  if (m_series.worked->untimed) return m_series.worked->desktop->fromWall(int64_t(day) * 86400);
  return r.startOn(day);
}

__int64 CDateRecord::occurrenceEnd(const Recurrence& r, int day) const {
  recurrence();
  // The end is the start's wall time plus the occurrence's wall length, so an untimed event
  // lasting one day ends at the next local midnight even across a clock change.
  if (m_series.worked->untimed)
    return m_series.worked->desktop->fromWall(int64_t(day) * 86400 + r.wallLength());
  return r.endOn(day);
}
