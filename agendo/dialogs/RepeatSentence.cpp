/*
 * Turns a repeat rule into a sentence by loading a string template and replacing its tokens.
 * templateFor picks the template from the kind and interval. ExpandRepeatTemplate fills in
 * "%EVERY…" and "%DAY…" tokens through replaceTokens, and weeklyDays, weekdayOfMonth and
 * GetOrdinalText build the day text each kind needs.
 */
#include "agendo/dialogs/RepeatSentence.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CIntlTime.h"

namespace {

constexpr UINT IDS_ORDINAL_0 = 6599;
constexpr UINT IDS_AND_DAY = 6906;
constexpr UINT IDS_COMMA_DAY = 6907;
constexpr UINT IDS_LAST = 6535;
constexpr UINT IDS_MONTH_DAY_PICTURE = 6917;

// Templates for interval 1, 2 and other, by kind.
UINT templateFor(int kind, int interval) {
  UINT first = 0;
  switch (kind) {
    case kRepeatDaily:
      first = 6900;
      break;
    case kRepeatWeekly:
      first = 6903;
      break;
    case kRepeatMonthlyByDay:
      first = 6911;
      break;
    case kRepeatMonthlyByDate:
      first = 6908;
      break;
    case kRepeatYearly:
      first = 6914;
      break;
    default:
      return 0;
  }
  // For example, kind weekly with interval 3 gives 6903 + 2 = 6905, and interval 2 gives 6904.
  return first + (interval == 1 ? 0 : interval == 2 ? 1 : 2);
}

CString number(int n) {
  CString text;
  text.Format("%i", n);
  return text;
}

// Replaces the tokens beginning with `stem`, first to last. The search goes on after the text put
// in, so a day name that holds a token is shown as it is and never expanded again (or forever).
// A text that begins like a token but is none is left as it stands.
template <class Replace>
void replaceTokens(CString& text, const char* stem, Replace replacement) {
  for (int from = 0;;) {
    const int at = text.Find(stem, from);
    if (at < 0) return;
    int length = 0;
    const CString with = replacement(text.Mid(at), length);
    // A stem that matches no full token is stepped over by one character so the search cannot
    // stall on it.
    if (length == 0) {
      from = at + 1;
      continue;
    }
    text = text.Left(at) + with + text.Mid(at + length);
    from = at + with.GetLength();
  }
}

CString weeklyDays(BYTE mask) {
  int order[7] = {0, 1, 2, 3, 4, 5, 6};
  // With the week starting on day 1 and bit 0 set, the order becomes bits 1–6 and then bit 0, so
  // that day is listed last.
  if (g_nWeekStart == 1 && (mask & 1))
    for (int i = 0; i < 7; ++i) order[i] = (i + 1) % 7;  // Sunday last
  int n = 0;
  for (int bit = 0; bit < 7; ++bit) n += (mask >> bit) & 1;
  CString days;
  int j = 0;
  for (int bit : order) {
    if (!((mask >> bit) & 1)) continue;
    const CString name = CIntlTime::GetDayName(bit + 1, n > 1 ? 1 : 0);
    // The first name is used as it is. Each later name is put into a comma template, or into the
    // "and" template for the last one, through %DAY.S%. For example, bits 1, 3 and 5 give the
    // first name, a comma piece, then an "and" piece.
    if (j == 0 || n == 1)
      days += name;
    else
      days += ExpandRepeatTemplate(LoadDialogString(j == n - 1 ? IDS_AND_DAY : IDS_COMMA_DAY), 0, 0, name);
    ++j;
  }
  return days;
}

CString weekdayOfMonth(int weekIndex, const CTimeTz& start) {
  // Indexes 3 and 4 are kept as given. Below 3, the week comes from the start date: week 1–4 gives
  // index 0–3, and a later week gives 4 ("last").
  if (weekIndex < 3) {
    DWORD w = 1;
    GetWeekOfMonth(&w, &start);
    weekIndex = w <= 4 ? static_cast<int>(w) - 1 : 4;
  }
  const CString ordinal = weekIndex == 4 ? LoadDialogString(IDS_LAST)
                                         : LoadDialogString(IDS_ORDINAL_0 + 1 + static_cast<UINT>(weekIndex));
  return ordinal + " " + CIntlTime::GetDayName(start.GetDayOfWeek(), 0);
}

}  // namespace

CString GetOrdinalText(int n) {
  // 0–13 each have their own string. Above that, the tens are written as digits before the ordinal
  // of the last digit. For example, 22 gives "2" followed by the string for 2.
  if (n >= 0 && n <= 13) return LoadDialogString(IDS_ORDINAL_0 + static_cast<UINT>(n));
  CString tens;
  tens.Format("%d", n / 10);
  return tens + LoadDialogString(IDS_ORDINAL_0 + static_cast<UINT>(n % 10));
}

CString ExpandRepeatTemplate(CString text, int every, int day, const CString& dayString) {
  replaceTokens(text, "%EVERY", [&](const CString& at, int& length) {
    if (at.Left(7) == "%EVERY%") return length = 7, number(every);
    if (at.Left(9) == "%EVERY.O%") return length = 9, GetOrdinalText(every);
    return length = 0, CString();
  });
  replaceTokens(text, "%DAY", [&](const CString& at, int& length) {
    if (at.Left(5) == "%DAY%") return length = 5, number(day);
    if (at.Left(7) == "%DAY.O%") return length = 7, GetOrdinalText(day);
    if (at.Left(7) == "%DAY.S%") return length = 7, dayString;
    return length = 0, CString();
  });
  return text;
}

CString BuildRepeatSentence(int kind, int interval, BYTE dayMask, int weekIndex, const CTimeTz& start) {
  const UINT id = templateFor(kind, interval);
  if (id == 0) return CString();
  const CString text = LoadDialogString(id);
  switch (kind) {
    case kRepeatDaily:
      // Daily templates for intervals 1 and 2 are returned as loaded, with no tokens expanded.
      return interval <= 2 ? text : ExpandRepeatTemplate(text, interval, 0, CString());
    case kRepeatWeekly:
      return ExpandRepeatTemplate(text, interval, 0, weeklyDays(dayMask));
    case kRepeatMonthlyByDay:
      return ExpandRepeatTemplate(text, interval, 0, weekdayOfMonth(weekIndex, start));
    case kRepeatMonthlyByDate:
      // A monthly-by-date rule puts the start date's day of the month into the %DAY tokens.
      return ExpandRepeatTemplate(text, interval, start.GetDay(), CString());
    case kRepeatYearly:
      return ExpandRepeatTemplate(text, interval, 0,
                                  CIntlTime(start).FormatDate(LoadDialogString(IDS_MONTH_DAY_PICTURE)));
    default:
      return CString();
  }
}
