/*
 * A 64-bit time is kept in step with its std::tm base. breakDown turns the time into the zone's
 * wall-clock parts through localtime_tz. compose turns edited parts into a time through mktime_tz
 * and then breaks that time down again, so the parts come out normalised. Every constructor and
 * setter ends in one of these two, and the zone name decides which zone both use.
 */
#include "outside/tuvoutility/CTimeTz.h"

#include "platform/base/OleDate.h"

namespace {

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month0, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month0 is 0-based, so 1 is February.
  return month0 == 1 && leapYear(year) ? 29 : kDays[month0];
}

// Days from 1970-01-01 to a proleptic Gregorian date (month 1..12).
long daysFromCivil(long year, unsigned month, unsigned day) {
  // Counting the year from March puts the leap day at the end of the year.
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For example, 1970-03-01 gives era 4, yoe 370, doy 0 and doe 135139. Then 584388 + 135139 -
  // 719468 = 59, which is the 31 days of January plus the 28 of February.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

}  // namespace

CTimeTz::CTimeTz() : std::tm{} {
  breakDown();
}

CTimeTz::CTimeTz(__int64 time, LPCSTR zone) : std::tm{}, m_time(time), m_zone(zone ? zone : "") {
  breakDown();
}

CTimeTz::CTimeTz(int year, int month, int day, int hour, int minute, int second, LPCSTR zone)
    : std::tm{}, m_zone(zone ? zone : "") {
  SetDateTime(year, month, day, hour, minute, second);
}

void CTimeTz::SetTime(__int64 time) {
  m_time = time;
  breakDown();
}

void CTimeTz::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  compose(fields);
}

DATE CTimeTz::ToOleDate() const {
  COleDateTime date(GetYear(), GetMonth(), GetDay(), GetHour(), GetMinute(), GetSecond());
  // The wall-clock parts of this zone are used, not the zone-free seconds.
  return date.m_dt;
}

void CTimeTz::SetTimezone(LPCSTR zone) {
  m_zone = zone ? zone : "";
  // The time stays as it was; only the parts are recomputed in the new zone.
  breakDown();
}

CTimeTz CTimeTz::GetDateOnly() const {
  // The copy keeps m_zone, so midnight is composed in the same zone.
  CTimeTz day(*this);
  std::tm fields = *this;
  fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  day.compose(fields);
  return day;
}

void CTimeTz::AdjustDays(int days) {
  std::tm fields = *this;
  // mktime_tz rolls an out-of-range day over: 31 January plus 1 gives tm_mday 32, which becomes 1
  // February.
  fields.tm_mday += days;
  compose(fields);
}

void CTimeTz::AdjustMonthByDate(int months) {
  std::tm fields = *this;
  int month = fields.tm_mon + months;
  // Negative months borrow years. From January, -1 gives month -1, year (-1-11)/12 = -1 earlier,
  // and month ((-1 % 12) + 12) % 12 = 11, which is December.
  int year = fields.tm_year + 1900 + (month >= 0 ? month / 12 : (month - 11) / 12);
  month = ((month % 12) + 12) % 12;
  fields.tm_year = year - 1900;
  fields.tm_mon = month;
  // 31 January plus one month is cut to 28 or 29 February, so no rollover into March happens.
  if (fields.tm_mday > daysInMonth(month, year)) fields.tm_mday = daysInMonth(month, year);
  compose(fields);
}

long CTimeTz::DateToDays() const {
  return daysFromCivil(GetYear(), static_cast<unsigned>(GetMonth()), static_cast<unsigned>(GetDay()));
}

void CTimeTz::compose(std::tm fields) {
  // -1 lets the zone library decide whether daylight saving applies.
  fields.tm_isdst = -1;
  m_time = mktime_tz(&fields, zoneForLibrary());
  if (m_time == -1) {
    // Not expressible: keep the parts as asked so callers see what they gave.
    static_cast<std::tm&>(*this) = fields;
    return;
  }
  breakDown();
}

void CTimeTz::breakDown() {
  std::tm fields{};
  // If localtime_tz fails, the previous parts stay in place.
  if (localtime_tz(m_time, zoneForLibrary(), &fields)) static_cast<std::tm&>(*this) = fields;
}

LPCSTR CTimeTz::zoneForLibrary() const {
  // No name is the desktop's zone, always there: only a named zone needs looking up.
  if (m_zone.empty()) return m_zone.c_str();
  return skarn::zoneByName(m_zone.c_str()) ? m_zone.c_str() : nullptr;
}
