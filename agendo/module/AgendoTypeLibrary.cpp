/*
 * Describes the type library that the Date Book's automation objects report: its id, name and
 * version 1.0, five interfaces, one class entry for AgendoPim and four enumerations that scripts
 * can use by name. TuvoAgendoLib builds the description once and returns the same instance on
 * every call. The enumeration objects must stay defined at namespace scope, since the library
 * keeps their addresses.
 */
#include "agendo/module/AgendoTypeLibrary.h"

#include "agendo/module/AgendoInterfaces.h"

namespace {

using skarn::com::EnumDesc;

const EnumDesc kRepeatType{GUID_NULL,
                           "EnumEventRepeatType",
                           "",
                           {{"ertNoRepeat", 0},
                            {"ertDaily", 1},
                            {"ertWeekly", 2},
                            {"ertMonthlyByDay", 3},
                            {"ertMonthlyByDate", 4},
                            {"ertYearlyByDate", 5}}};
const EnumDesc kAlarmUnit{
    GUID_NULL, "EnumEventAlarmUnit", "", {{"eauMinutes", 0}, {"eauHours", 1}, {"eauDays", 2}}};
// Each day is its own power of two, so days combine by OR: Monday and Friday give 2 | 32 = 34, and
// all seven days give 127, the top of the day-mask range that error text 32977 states.
const EnumDesc kDayBits{GUID_NULL,
                        "EnumDayBits",
                        "",
                        {{"bitSunday", 1},
                         {"bitMonday", 2},
                         {"bitTuesday", 4},
                         {"bitWednesday", 8},
                         {"bitThursday", 16},
                         {"bitFriday", 32},
                         {"bitSaturday", 64}}};
const EnumDesc kSeconds{GUID_NULL,
                        "EnumNumberOfSeconds",
                        "",
                        {{"eMinuteInSeconds", 60}, {"eHourInSeconds", 3600}, {"eDayInSeconds", 86400}}};

}  // namespace

const skarn::com::TypeLibDesc& TuvoAgendoLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_TuvoAgendo,
      "TuvoAgendo",
      1,
      0,
      0,
      "TuvoAgendo 1.0 Type Library",
      {&DescribeIAgendoPim(), &DescribeIAgendoEvents(), &DescribeIAgendoEvent(), &DescribeIAgendoCategories(),
       &DescribeIVbDateConverter()},
      {{CLSID_AgendoPim, "AgendoPim", "AgendoPim", &DescribeIAgendoPim(), nullptr, true}},
      {&kRepeatType, &kAlarmUnit, &kDayBits, &kSeconds}};
  return lib;
}
