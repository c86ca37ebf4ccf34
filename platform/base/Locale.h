// Locale settings (GetLocaleInfo and friends) from a table of our own.
//
// This system has one locale: the user's. Its date and time items follow the locale the
// environment names (UserLocale); every other item, and all of them for the C locale, has its
// English (United States) value. Tests and settings code change single values with
// skarn::Locale::set and go back to the defaults with skarn::Locale::reset. Every LCID asks the
// same table. The ANSI code page is UTF-8.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

typedef DWORD LCTYPE;

// Locale ids.
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3ff)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define MAKELCID(lgid, srtid)                                                \
  (static_cast<DWORD>((static_cast<DWORD>(static_cast<WORD>(srtid)) << 16) | \
                      static_cast<DWORD>(static_cast<WORD>(lgid))))
#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr WORD SORT_DEFAULT = 0x0;
constexpr LANGID LANG_USER_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr LANGID LANG_SYSTEM_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
constexpr LCID LOCALE_USER_DEFAULT = MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT);
constexpr LCID LOCALE_SYSTEM_DEFAULT = MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT);
constexpr LCID LOCALE_INVARIANT = MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) | 0x7f, SORT_DEFAULT);
constexpr LCID LOCALE_NEUTRAL = 0;
constexpr LCID LOCALE_EN_US = 0x0409;

// GetLocaleInfo items and flags.
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
constexpr LCTYPE LOCALE_ILANGUAGE = 0x01;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x02;
constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x03;
constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x04;
constexpr LCTYPE LOCALE_ICOUNTRY = 0x05;
constexpr LCTYPE LOCALE_SCOUNTRY = 0x06;
constexpr LCTYPE LOCALE_SABBREVCTRYNAME = 0x07;
constexpr LCTYPE LOCALE_SNATIVECTRYNAME = 0x08;
constexpr LCTYPE LOCALE_IDEFAULTLANGUAGE = 0x09;
constexpr LCTYPE LOCALE_IDEFAULTCOUNTRY = 0x0A;
constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x0B;
constexpr LCTYPE LOCALE_SLIST = 0x0C;
constexpr LCTYPE LOCALE_IMEASURE = 0x0D;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SGROUPING = 0x10;
constexpr LCTYPE LOCALE_IDIGITS = 0x11;
constexpr LCTYPE LOCALE_ILZERO = 0x12;
constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x13;
constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
constexpr LCTYPE LOCALE_SINTLSYMBOL = 0x15;
constexpr LCTYPE LOCALE_SMONDECIMALSEP = 0x16;
constexpr LCTYPE LOCALE_SMONTHOUSANDSEP = 0x17;
constexpr LCTYPE LOCALE_SMONGROUPING = 0x18;
constexpr LCTYPE LOCALE_ICURRDIGITS = 0x19;
constexpr LCTYPE LOCALE_IINTLCURRDIGITS = 0x1A;
constexpr LCTYPE LOCALE_ICURRENCY = 0x1B;
constexpr LCTYPE LOCALE_INEGCURR = 0x1C;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_STIME = 0x1E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
constexpr LCTYPE LOCALE_IDATE = 0x21;
constexpr LCTYPE LOCALE_ILDATE = 0x22;
constexpr LCTYPE LOCALE_ITIME = 0x23;
constexpr LCTYPE LOCALE_ICENTURY = 0x24;
constexpr LCTYPE LOCALE_ITLZERO = 0x25;
constexpr LCTYPE LOCALE_IDAYLZERO = 0x26;
constexpr LCTYPE LOCALE_IMONLZERO = 0x27;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;  // Monday; ...7 is Sunday
constexpr LCTYPE LOCALE_SDAYNAME2 = 0x2B;
constexpr LCTYPE LOCALE_SDAYNAME3 = 0x2C;
constexpr LCTYPE LOCALE_SDAYNAME4 = 0x2D;
constexpr LCTYPE LOCALE_SDAYNAME5 = 0x2E;
constexpr LCTYPE LOCALE_SDAYNAME6 = 0x2F;
constexpr LCTYPE LOCALE_SDAYNAME7 = 0x30;
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
constexpr LCTYPE LOCALE_SABBREVDAYNAME2 = 0x32;
constexpr LCTYPE LOCALE_SABBREVDAYNAME3 = 0x33;
constexpr LCTYPE LOCALE_SABBREVDAYNAME4 = 0x34;
constexpr LCTYPE LOCALE_SABBREVDAYNAME5 = 0x35;
constexpr LCTYPE LOCALE_SABBREVDAYNAME6 = 0x36;
constexpr LCTYPE LOCALE_SABBREVDAYNAME7 = 0x37;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;  // ...12 is 0x43
constexpr LCTYPE LOCALE_SMONTHNAME2 = 0x39;
constexpr LCTYPE LOCALE_SMONTHNAME3 = 0x3A;
constexpr LCTYPE LOCALE_SMONTHNAME4 = 0x3B;
constexpr LCTYPE LOCALE_SMONTHNAME5 = 0x3C;
constexpr LCTYPE LOCALE_SMONTHNAME6 = 0x3D;
constexpr LCTYPE LOCALE_SMONTHNAME7 = 0x3E;
constexpr LCTYPE LOCALE_SMONTHNAME8 = 0x3F;
constexpr LCTYPE LOCALE_SMONTHNAME9 = 0x40;
constexpr LCTYPE LOCALE_SMONTHNAME10 = 0x41;
constexpr LCTYPE LOCALE_SMONTHNAME11 = 0x42;
constexpr LCTYPE LOCALE_SMONTHNAME12 = 0x43;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;  // ...12 is 0x4F
constexpr LCTYPE LOCALE_SABBREVMONTHNAME2 = 0x45;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME3 = 0x46;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME4 = 0x47;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME5 = 0x48;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME6 = 0x49;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME7 = 0x4A;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME8 = 0x4B;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME9 = 0x4C;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME10 = 0x4D;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME11 = 0x4E;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME12 = 0x4F;
constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x50;
constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x51;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_ITIMEMARKPOSN = 0x1005;
constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
constexpr LCTYPE LOCALE_ICALENDARTYPE = 0x1009;
constexpr LCTYPE LOCALE_IOPTIONALCALENDAR = 0x100B;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;
constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;

namespace skarn {

class Locale {
 public:
  // The value of an item (flags in the high bits ignored); nullopt-like empty + false when the
  // table has no such item.
  static bool get(LCTYPE type, std::string& value);
  static std::string get(LCTYPE type);  // "" when unknown
  static void set(LCTYPE type, std::string_view value);
  static LCID userLcid();
  static void setUserLcid(LCID lcid);
  // Back to the defaults: English (United States) under the date and time items of the locale the
  // environment names now.
  static void reset();

  // Names: day 0 = Sunday .. 6 (C run-time numbering), month 0..11.
  static std::string dayName(int weekday, bool abbreviated);
  static std::string monthName(int month, bool abbreviated);
  static std::string amDesignator() { return get(LOCALE_S1159); }
  // A date/time picture as GetDateFormat and GetTimeFormat read it: d dd ddd dddd, M MM MMM MMMM,
  // y yy yyyy, gg, h hh H HH, m mm, s ss, t tt, 'quoted text'; other characters stand as they are.
  static std::string formatPicture(const std::tm& fields, std::string_view picture);
  static std::string pmDesignator() { return get(LOCALE_S2359); }
};

}  // namespace skarn

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LCID GetThreadLocale();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
// The ANSI code page is UTF-8; the OEM code page (text of DOS programs) is 437.
UINT GetACP();
UINT GetOEMCP();
// No UTF-8 byte is a double-byte lead byte.
BOOL IsDBCSLeadByte(BYTE testChar);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);

// Characters written with the terminating NUL; 0 with cchData gives the size needed. 0 on error
// (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS). LOCALE_RETURN_NUMBER writes a DWORD.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int cchData);
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData);
#define GetLocaleInfo GetLocaleInfoA

// Flags of GetDateFormat and GetTimeFormat.
constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
// A date or time (`time` null: now, local) in the picture given, else the user locale's short or
// long date picture (LOCALE_SSHORTDATE, LOCALE_SLONGDATE) or time picture (LOCALE_STIMEFORMAT,
// its seconds and the separator before them left out with TIME_NOSECONDS). Characters written
// with the terminating NUL; 0 with cchDate gives the size needed; 0 on error.
int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR date, int cchDate);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int cchText);
// (No GetDateFormat/GetTimeFormat macros: classes of the outside libraries have methods of those
// names.)
