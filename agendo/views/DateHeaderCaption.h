// The caption texts of the date header control: a day, a week range with its week number, or a
// month, and the fitting of a week caption into the control's width.
#pragma once
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Style bits of the date header that choose the caption.
constexpr DWORD kHeaderShowsDay = 0x0100;
constexpr DWORD kHeaderShowsWeek = 0x0200;

// The last day shown by a week caption that begins on `first`: six calendar days later (so a week
// with a daylight-saving change still ends on the right day), except for the epoch's short first
// week, which ends on 3 January 1970 (weeks from Sunday) or 4 January (weeks from Monday).
CTimeTz GetWeekCaptionEnd(const CTimeTz& first, int weekStartDay);

// The locale's long date picture without its leading day name ("dddd, MMMM d, yyyy" gives
// "MMMM d, yyyy"); a picture without "dddd" is returned unchanged.
CString StripLeadingDayName(const CString& longPicture);

// "<first> - <end> Week <n>" in the locale's long date form without day names.
CString BuildWeekCaption(const CTimeTz& first, int weekStartDay);
// The caption of a header with the given style bits for its date.
CString BuildHeaderCaption(DWORD style, const CTimeTz& date, int weekStartDay);

// Shortens a week caption to `width` pixels on the DC: the week word and number stay at the end
// behind "...", the date part loses characters from its right (never half a character).
void FitWeekCaption(CString& caption, HDC dc, int width);
