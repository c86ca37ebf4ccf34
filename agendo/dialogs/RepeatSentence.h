// The repeat rule as a sentence ("Every other Tuesday", "The last Friday of every month"), built
// from the string templates 6900-6916 the way the Repeat page shows it.
#pragma once

#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"

// Repeat kinds of the rule.
enum RepeatKind {
  kRepeatNone = 0,
  kRepeatDaily = 1,
  kRepeatWeekly = 2,
  kRepeatMonthlyByDay = 3,
  kRepeatMonthlyByDate = 4,
  kRepeatYearly = 5
};

// "%EVERY%", "%EVERY.O%", "%DAY%", "%DAY.O%" and "%DAY.S%" replaced, first to last.
CString ExpandRepeatTemplate(CString text, int every, int day, const CString& dayString);
// "1st", "2nd", "3rd", "4th" ... "13th", then "21st", "22nd", "30th" ...
CString GetOrdinalText(int n);
// The sentence of a rule starting on `start`. weekIndex (0 "1st" .. 3 "4th", 4 "last") is taken
// from the start date unless it is 3 or 4 (the 4th/last choice); dayMask is the weekly rule's
// (bit 0 Sunday).
CString BuildRepeatSentence(int kind, int interval, BYTE dayMask, int weekIndex, const CTimeTz& start);
