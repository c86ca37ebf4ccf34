// Repeat rules of the classic tables. The brand tells the kind: 0 none, 1 daily (CDayName),
// 2 weekly (CWeekly), 3 monthly by weekday (CDayOfMonth), 4 monthly by date (CDateOfMonth),
// 5 yearly by date (CDateOfYear), 6 yearly by weekday (CDayOfYear). The arithmetic is the
// engine's (outside/tabula/Recurrence.h), in the desktop's zone.
#pragma once

#include <memory>

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula22/Tabula22Types.h"

class CRepeateDayInfo {
 public:
  explicit CRepeateDayInfo(const skarn::tabula::RepeatRule& rule = {});
  virtual ~CRepeateDayInfo() = default;

  int GetMyBrand() const { return int(m_rule.kind); }
  int GetInterval() const { return m_rule.interval; }
  TdDateType GetEndDate() const { return TdDateType(m_rule.end); }
  void SetEndDate(TdDateType end) { m_rule.end = end; }
  BYTE GetDayMask() const { return m_rule.dayMask; }
  int GetWeekIndex() const { return m_rule.weekIndex; }

  // The start of the first occurrence of a series starting at start that begins at or after
  // from: 0 and next, or TD_NO_OCCURRENCE (rule ended, or past 2031), TD_NOT_REPEATING (brand 0).
  int CalcNextOccurrance(TdDateType start, TdDateType from, TdDateType& next) const;
  // The week of the month (0 first ... 4 fifth) that a date falls in, and its weekday (0 Sunday).
  int DayOfMonthMultiple(LONG year, LONG month, LONG day) const;
  int ApptDayOfWeek(LONG year, LONG month, LONG day) const;

  virtual BOOL operator==(const CRepeateDayInfo& other) const { return m_rule == other.m_rule; }
  std::unique_ptr<CRepeateDayInfo> Clone() const { return std::make_unique<CRepeateDayInfo>(m_rule); }

  const skarn::tabula::RepeatRule& rule() const { return m_rule; }

 protected:
  skarn::tabula::RepeatRule m_rule;
};

class CDayName : public CRepeateDayInfo {
 public:
  explicit CDayName(int interval = 1, TdDateType end = maxDate);
};

class CWeekly : public CRepeateDayInfo {
 public:
  CWeekly(BYTE dayMask, int interval = 1, TdDateType end = maxDate, int weekStart = 0);
};

class CDayOfMonth : public CRepeateDayInfo {
 public:
  explicit CDayOfMonth(int weekIndex, int interval = 1, TdDateType end = maxDate);
};

class CDateOfMonth : public CRepeateDayInfo {
 public:
  explicit CDateOfMonth(int interval = 1, TdDateType end = maxDate);
};

class CDayOfYear : public CRepeateDayInfo {
 public:
  explicit CDayOfYear(int weekIndex, int interval = 1, TdDateType end = maxDate);
};

class CDateOfYear : public CRepeateDayInfo {
 public:
  explicit CDateOfYear(int interval = 1, TdDateType end = maxDate);
};

// One exception date of a repeating event.
class CDateException {
 public:
  explicit CDateException(TdDateType date = 0) : m_date(date) {}
  TdDateType GetDate() const { return m_date; }
  void SetDate(TdDateType date) { m_date = date; }

 private:
  TdDateType m_date;
};
