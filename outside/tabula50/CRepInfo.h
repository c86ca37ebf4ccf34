// A repeat rule as the callers build and read it: kind, interval, end date, weekly day mask and
// week start, monthly week index. The five kinds are constructors of the one rule type. A rule a
// date record hands out (CDateRecord::GetRepInfo) belongs to the record; changing its end date
// writes through to the record without marking it modified.
#pragma once

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula50/TabulaTypes.h"

class CDateRecord;

class CRepInfo {
 public:
  explicit CRepInfo(const skarn::tabula::RepeatRule& rule) : m_rule(rule) { m_rule.exceptions.clear(); }
  CRepInfo(const CRepInfo& other) : m_rule(other.m_rule) {}
  CRepInfo& operator=(const CRepInfo& other);
  virtual ~CRepInfo() = default;

  // 1 daily, 2 weekly, 3 monthly by day, 4 monthly by date, 5 yearly by date.
  int GetRepeatType() const { return int(m_rule.kind); }
  int GetKind() const { return GetRepeatType(); }
  int GetInterval() const { return m_rule.interval; }
  void SetInterval(int interval) { m_rule.interval = interval; }
  __int64 GetEndDate() const { return m_rule.end; }
  void SetEndDate(__int64 end);
  BYTE GetDayMask() const { return m_rule.dayMask; }
  void SetDayMask(BYTE mask) { m_rule.dayMask = mask & 0x7F; }
  eWeekIndex GetWeekIndex() const { return eWeekIndex(m_rule.weekIndex); }
  eDayIndex GetWeekStart() const { return eDayIndex(m_rule.weekStart); }

  BOOL operator==(const CRepInfo& other) const;
  BOOL operator!=(const CRepInfo& other) const { return !(*this == other); }

  const skarn::tabula::RepeatRule& rule() const { return m_rule; }

 private:
  friend class CDateRecord;
  skarn::tabula::RepeatRule m_rule;  // without exception dates; those stay with the record
  CDateRecord* m_owner = nullptr;
};

class CRepDaily : public CRepInfo {
 public:
  CRepDaily(int interval, __int64 end = TABULA_NO_DATE);
};

class CRepWeekly : public CRepInfo {
 public:
  CRepWeekly(BYTE dayMask, int interval, __int64 end = TABULA_NO_DATE, eDayIndex weekStart = eSunday);
};

class CRepMonthlyByDay : public CRepInfo {
 public:
  CRepMonthlyByDay(eWeekIndex weekIndex, int interval, __int64 end = TABULA_NO_DATE);
};

class CRepMonthlyByDate : public CRepInfo {
 public:
  CRepMonthlyByDate(int interval, __int64 end = TABULA_NO_DATE);
};

class CRepYearlyByDate : public CRepInfo {
 public:
  CRepYearlyByDate(int interval, __int64 end = TABULA_NO_DATE);
};
