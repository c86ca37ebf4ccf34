// The date-time picker, for dates: the date shown in a date picture (the locale's short or long
// one, or DTM_SETFORMAT's), cut into literal text and fields. The day, month and year fields are
// chosen with Left/Right or the mouse, stepped with Up/Down or the arrows at the right, and typed
// with digits (a year when its fourth digit comes or the field is left; one or two digits are a
// year between 1970 and 2069, as every date field of the system reads them); a separator typed
// after one digit ends the field, so "1/2/27" and "01/02/2027" give the same date. A day typed before a month
// or year that lacks it is kept for them (2/29 typed in a common year becomes the 29th once a leap year is
// typed). A typed year outside the range is refused, except the control's extremes 1752 and 9999, which stand
// for the range's first and last year (same month and day); another is said in a message, after which the
// year field is chosen again. A date set from outside the range moves to its nearest year, and whatever else
// falls outside it becomes the range's end. A whole date typed over a field chosen with the mouse or
// an arrow reads as the date typed into the field entered anew. Each change by the user sends
// DTN_DATETIMECHANGE to the parent.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/Locale.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/Dialogs.h"

namespace skarn::controls {

namespace {

constexpr int kArrowsWidth = 15;
constexpr int kTextLeft = 3;

enum class Field { None, Day, Month, Year, Weekday };

struct Token {
  Field field = Field::None;
  int letters = 0;
  std::string literal;
};

struct PickerState {
  SYSTEMTIME value{};
  std::optional<SYSTEMTIME> low;
  std::optional<SYSTEMTIME> high;
  std::string format;     // DTM_SETFORMAT's; empty: the locale's picture
  int selected = -1;      // token index of the chosen field
  std::string typed;      // digits typed into the chosen field, not yet taken
  int typedDay = 0;       // the day last typed, kept for a month or year typed after it
  bool advanced = false;  // the last digit filled its field and moved on: a separator now is spent
  // What was typed, one run, since a field other than the first was chosen (a click, an arrow);
  // the date it began on. A run that goes on past the last field was a whole date.
  bool inRun = false;
  std::string run;
  SYSTEMTIME runBefore{};
  HFONT font = nullptr;
  bool focused = false;
};
ControlStates<PickerState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// ----- dates

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
int daysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[(month - 1) % 12];
}
int weekday(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}
bool validDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= daysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}
auto key(const SYSTEMTIME& t) {
  return std::tie(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}
bool before(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return key(a) < key(b);
}
bool same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return key(a) == key(b);
}
void setDate(SYSTEMTIME& t, int year, int month, int day) {
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(std::min(day, daysIn(year, month)));
  t.wDayOfWeek = static_cast<WORD>(weekday(year, month, t.wDay));
}

// A year outside the range moves to the range's nearest year first, keeping month and day.
SYSTEMTIME clamped(const PickerState& st, SYSTEMTIME t) {
  if (st.low && t.wYear < st.low->wYear) setDate(t, st.low->wYear, t.wMonth, t.wDay);
  if (st.high && t.wYear > st.high->wYear) setDate(t, st.high->wYear, t.wMonth, t.wDay);
  if (st.low && before(t, *st.low)) t = *st.low;
  if (st.high && before(*st.high, t)) t = *st.high;
  setDate(t, t.wYear, t.wMonth, t.wDay);
  return t;
}

// ----- the picture

std::string picture(HWND hwnd, const PickerState& st) {
  if (!st.format.empty()) return st.format;
  return Locale::get((styleOf(hwnd) & DTS_LONGDATEFORMAT) ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE);
}

std::vector<Token> tokens(const std::string& pic) {
  std::vector<Token> out;
  auto literal = [&](const std::string& text) {
    if (!out.empty() && out.back().field == Field::None)
      out.back().literal += text;
    else
      out.push_back({Field::None, 0, text});
  };
  for (size_t i = 0; i < pic.size();) {
    char c = pic[i];
    if (c == '\'') {
      size_t end = pic.find('\'', i + 1);
      if (end == std::string::npos) end = pic.size();
      literal(pic.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t run = i;
    while (run < pic.size() && pic[run] == c) ++run;
    int n = static_cast<int>(run - i);
    if (c == 'd')
      out.push_back({n >= 3 ? Field::Weekday : Field::Day, n, {}});
    else if (c == 'M')
      out.push_back({Field::Month, n, {}});
    else if (c == 'y')
      out.push_back({Field::Year, n, {}});
    else
      literal(pic.substr(i, static_cast<size_t>(n)));
    i = run;
  }
  return out;
}

bool editable(const Token& t) {
  return t.field == Field::Day || t.field == Field::Month || t.field == Field::Year;
}

std::string number(int value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  return buffer;
}

std::string textOf(const PickerState& st, const Token& t, bool chosen) {
  const SYSTEMTIME& v = st.value;
  switch (t.field) {
    case Field::None:
      return t.literal;
    case Field::Day:
      if (chosen && !st.typed.empty()) return st.typed;
      return number(v.wDay, t.letters >= 2 ? 2 : 1);
    case Field::Month:
      if (chosen && !st.typed.empty()) return st.typed;
      if (t.letters >= 3) return Locale::monthName(v.wMonth - 1, t.letters == 3);
      return number(v.wMonth, t.letters);
    case Field::Year:
      if (chosen && !st.typed.empty()) return st.typed;
      if (t.letters >= 3) return number(v.wYear, 4);
      return t.letters == 2 ? number(v.wYear % 100, 2) : std::to_string(v.wYear % 100);
    case Field::Weekday:
      return Locale::dayName(weekday(v.wYear, v.wMonth, v.wDay), t.letters == 3);
  }
  return {};
}

std::string shownText(HWND hwnd, const PickerState& st) {
  std::string out;
  for (const Token& t : tokens(picture(hwnd, st))) out += textOf(st, t, false);
  return out;
}

// The tokens with their left and right edges in client coordinates.
struct Placed {
  Token token;
  int left;
  int right;
};
std::vector<Placed> placeTokens(HWND hwnd, const PickerState& st) {
  std::vector<Token> list = tokens(picture(hwnd, st));
  std::vector<Placed> out;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  int x = kTextLeft;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string text = textOf(st, list[i], static_cast<int>(i) == st.selected);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    out.push_back({list[i], x, x + size.cx});
    x += size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return out;
}

int firstField(const std::vector<Token>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (editable(list[i])) return static_cast<int>(i);
  return -1;
}

// The next (or previous) editable field, wrapping round.
int nextField(const std::vector<Token>& list, int from, int step) {
  int n = static_cast<int>(list.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (editable(list[static_cast<size_t>(i)])) return i;
  }
  return from;
}

Field selectedField(HWND hwnd, const PickerState& st) {
  std::vector<Token> list = tokens(picture(hwnd, st));
  if (st.selected < 0 || st.selected >= static_cast<int>(list.size())) return Field::None;
  return list[static_cast<size_t>(st.selected)].field;
}

// ----- changes

void changeTo(HWND hwnd, SYSTEMTIME t) {
  PickerState* st = g_states.get(hwnd);
  if (!st) return;
  t = clamped(*st, t);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (same(t, st->value)) return;
  st->value = t;
  NMDATETIMECHANGE info{};
  info.dwFlags = static_cast<DWORD>(GDT_VALID);
  info.st = t;
  sendNotify(hwnd, DTN_DATETIMECHANGE, &info.nmhdr);
}

void endRun(PickerState& st) {
  st.inRun = false;
  st.run.clear();
}

void step(HWND hwnd, PickerState& st, int delta) {
  st.typedDay = 0;
  endRun(st);
  SYSTEMTIME t = st.value;
  int year = t.wYear, month = t.wMonth, day = t.wDay;
  switch (selectedField(hwnd, st)) {
    case Field::Day: {
      int days = daysIn(year, month);
      day = ((day - 1 + delta) % days + days) % days + 1;
      break;
    }
    case Field::Month:
      month = ((month - 1 + delta) % 12 + 12) % 12 + 1;
      break;
    case Field::Year:
      year = std::clamp(year + delta, 1601, 9999);
      break;
    default:
      return;
  }
  setDate(t, year, month, day);
  changeTo(hwnd, t);
  // The field stays chosen: what is typed next is a new run over it, from the date stepped to.
  if (PickerState* now = g_states.get(hwnd)) {
    now->inRun = now->selected != firstField(tokens(picture(hwnd, *now)));
    now->runBefore = now->value;
  }
}

constexpr int kFirstControlYear = 1752;
constexpr int kLastControlYear = 9999;
// Posted to the picker itself: a typed year was refused (wParam the year). The message waits for
// the key or focus change that refused it to end.
constexpr UINT kSayRefusedYear = DTM_FIRST + 0x80;

// Two digits stand for 1970..2069.
int yearOfTwoDigits(int typed) {
  return typed < 70 ? 2000 + typed : 1900 + typed;
}

// Takes the digits typed into the year field: four digits as they stand, one or two as
// yearOfTwoDigits reads them.
void takeTypedYear(HWND hwnd, PickerState& st) {
  if (st.typed.empty()) return;
  int typed = std::stoi(st.typed);
  bool shortForm = st.typed.size() <= 2;
  st.typed.clear();
  if (selectedField(hwnd, st) != Field::Year) return;
  int year = shortForm ? yearOfTwoDigits(typed) : std::max(typed, 1601);
  if ((st.low && year < st.low->wYear) || (st.high && year > st.high->wYear)) {
    // Outside the range only the control's own extremes, 1752 and 9999, stand for the range's first
    // and last year; any other year outside leaves the date as it was, and is said.
    if (year == kFirstControlYear && st.low) {
      year = st.low->wYear;
    } else if (year == kLastControlYear && st.high) {
      year = st.high->wYear;
    } else {
      InvalidateRect(hwnd, nullptr, TRUE);
      PostMessage(hwnd, kSayRefusedYear, static_cast<WPARAM>(year), 0);
      return;
    }
  }
  SYSTEMTIME t = st.value;
  setDate(t, year, t.wMonth, st.typedDay ? st.typedDay : t.wDay);
  changeTo(hwnd, t);
}

void choose(HWND hwnd, PickerState& st, int index) {
  if (index == st.selected) return;
  takeTypedYear(hwnd, st);
  PickerState* now = g_states.get(hwnd);
  if (!now) return;
  now->typed.clear();
  now->advanced = false;
  now->selected = index;
  endRun(*now);
  now->inRun = index != firstField(tokens(picture(hwnd, *now)));
  now->runBefore = now->value;
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool onLastField(HWND hwnd, const PickerState& st) {
  return nextField(tokens(picture(hwnd, st)), st.selected, 1) <= st.selected;
}

// On to the next field, not round again to the first.
void moveOn(HWND hwnd, PickerState& st) {
  std::vector<Token> list = tokens(picture(hwnd, st));
  int next = nextField(list, st.selected, 1);
  if (next > st.selected) st.selected = next;
}

void typeDigit(HWND hwnd, PickerState& st, char digit) {
  Field field = selectedField(hwnd, st);
  if (field == Field::Year) {
    st.advanced = false;
    st.typed += digit;
    if (st.typed.size() >= 4) takeTypedYear(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (field != Field::Day && field != Field::Month) return;
  st.advanced = false;
  int most = field == Field::Day ? 31 : 12;
  std::string typed = st.typed + digit;
  if (std::stoi(typed) > most) typed = std::string(1, digit);
  int value = std::stoi(typed);
  bool done = typed.size() >= 2 || value * 10 > most;
  st.typed = done ? std::string() : typed;
  if (value > 0) {
    SYSTEMTIME t = st.value;
    if (field == Field::Day) st.typedDay = value;
    setDate(t, t.wYear, field == Field::Month ? value : t.wMonth, st.typedDay ? st.typedDay : t.wDay);
    changeTo(hwnd, t);
  }
  PickerState* now = g_states.get(hwnd);
  if (!now) return;
  if (done) {
    moveOn(hwnd, *now);
    now->advanced = true;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A separator ends the field being typed and moves on to the next one; right after a field filled
// by its digits it was already left, so the separator only marks that.
void typeSeparator(HWND hwnd, PickerState& st) {
  if (st.advanced && st.typed.empty()) {
    st.advanced = false;
    return;
  }
  takeTypedYear(hwnd, st);
  PickerState* now = g_states.get(hwnd);
  if (!now) return;
  now->typed.clear();
  moveOn(hwnd, *now);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void typeCharacter(HWND hwnd, PickerState& st, char ch) {
  if (st.selected < 0) st.selected = firstField(tokens(picture(hwnd, st)));
  if (ch >= '0' && ch <= '9')
    typeDigit(hwnd, st, ch);
  else
    typeSeparator(hwnd, st);
}

// The run typed over a field chosen with the mouse or an arrow goes on past the last field (a
// separator typed there that does not only close a field just filled): it was a whole date, typed
// again from the first field over the date the run began on, as typed into the field entered anew.
// Digits alone go on filling the field as before (a year typed again over the year).
bool pastTheLastField(HWND hwnd, const PickerState& st, char ch) {
  if (!st.inRun || (ch >= '0' && ch <= '9')) return false;
  return !(st.advanced && st.typed.empty()) && onLastField(hwnd, st);
}

void typeIntoRun(HWND hwnd, PickerState& st, char ch) {
  if (st.inRun) st.run += ch;
  if (!pastTheLastField(hwnd, st, ch)) {
    typeCharacter(hwnd, st, ch);
    return;
  }
  const std::string run = std::move(st.run);
  const SYSTEMTIME before = st.runBefore;
  endRun(st);
  st.typed.clear();
  st.typedDay = 0;
  st.advanced = false;
  st.selected = firstField(tokens(picture(hwnd, st)));
  changeTo(hwnd, before);
  for (char typed : run) {
    PickerState* now = g_states.get(hwnd);
    if (!now) return;
    typeCharacter(hwnd, *now, typed);
  }
}

RECT arrowsRect(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return {client.right - kArrowsWidth, client.top, client.right, client.bottom};
}

void click(HWND hwnd, POINT pt) {
  SetFocus(hwnd);
  PickerState* now = g_states.get(hwnd);
  if (!now) return;
  RECT arrows = arrowsRect(hwnd);
  if (PtInRect(&arrows, pt)) {
    takeTypedYear(hwnd, *now);
    if ((now = g_states.get(hwnd)) == nullptr) return;
    if (now->selected < 0) now->selected = firstField(tokens(picture(hwnd, *now)));
    step(hwnd, *now, pt.y < (arrows.top + arrows.bottom) / 2 ? 1 : -1);
    return;
  }
  std::vector<Placed> placed = placeTokens(hwnd, *now);
  for (size_t i = 0; i < placed.size(); ++i)
    if (editable(placed[i].token) && pt.x >= placed[i].left && pt.x < placed[i].right) {
      choose(hwnd, *now, static_cast<int>(i));
      return;
    }
}

// ----- drawing

void drawArrows(HDC dc, RECT r, bool enabled) {
  RECT up{r.left, r.top, r.right, (r.top + r.bottom) / 2};
  RECT down{r.left, up.bottom, r.right, r.bottom};
  for (const RECT& half : {up, down}) {
    FillRect(dc, &half, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = half;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = (r.left + r.right) / 2;
  for (int k = 0; k < 3; ++k) {
    int yUp = (up.top + up.bottom) / 2 - 1 + k;
    MoveToEx(dc, cx - k, yUp, nullptr);
    LineTo(dc, cx + k + 1, yUp);
    int yDown = (down.top + down.bottom) / 2 + 1 - k;
    MoveToEx(dc, cx - k, yDown, nullptr);
    LineTo(dc, cx + k + 1, yDown);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void paint(HWND hwnd, PickerState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd);
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  bool framed = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) || (styleOf(hwnd) & WS_BORDER);
  RECT inner = client;
  if (!framed) {
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  std::vector<Placed> placed = placeTokens(hwnd, st);
  for (size_t i = 0; i < placed.size(); ++i) {
    bool chosen = st.focused && static_cast<int>(i) == st.selected;
    std::string text = textOf(st, placed[i].token, static_cast<int>(i) == st.selected);
    RECT r{placed[i].left, inner.top, placed[i].right, inner.bottom};
    if (chosen) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT
                                 : chosen ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  RECT arrows = arrowsRect(hwnd);
  arrows.top = inner.top;
  arrows.bottom = inner.bottom;
  arrows.right = inner.right;
  arrows.left = inner.right - kArrowsWidth;
  drawArrows(dc, arrows, enabled);
  EndPaint(hwnd, &ps);
}

LRESULT copyText(const std::string& text, WPARAM room, LPARAM buffer) {
  if (!buffer || room == 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(room - 1));
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return static_cast<LRESULT>(n);
}

// ---- window messages ----

// Coming into the picker starts at its first field, where a whole date is typed.
LRESULT onSetFocus(HWND hwnd, PickerState& st) {
  st.focused = true;
  st.typed.clear();
  endRun(st);
  st.selected = firstField(tokens(picture(hwnd, st)));
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Taking a typed year may end the picker (its owner hears of the change): the state is looked up
// again after it.
LRESULT onKillFocus(HWND hwnd, PickerState& st) {
  takeTypedYear(hwnd, st);
  if (PickerState* still = g_states.get(hwnd)) {
    still->focused = false;
    still->typedDay = 0;
    still->advanced = false;
    endRun(*still);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The picker's own window messages; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, PickerState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_GETTEXT:
      return copyText(shownText(hwnd, st), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(shownText(hwnd, st).size());
    case WM_SETFOCUS:
      return onSetFocus(hwnd, st);
    case WM_KILLFOCUS:
      return onKillFocus(hwnd, st);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the mouse and the keys ----

// The arrows move between the fields and step the chosen one; other keys go on to the default
// procedure.
std::optional<LRESULT> onKeyDown(HWND hwnd, PickerState& st, WPARAM key) {
  std::vector<Token> list = tokens(picture(hwnd, st));
  if (st.selected < 0) st.selected = firstField(list);
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      choose(hwnd, st, nextField(list, st.selected, key == VK_RIGHT ? 1 : -1));
      return 0;
    case VK_UP:
    case VK_DOWN:
      takeTypedYear(hwnd, st);
      if (PickerState* still = g_states.get(hwnd)) step(hwnd, *still, key == VK_UP ? 1 : -1);
      return 0;
    default:
      return std::nullopt;
  }
}

// Clicks, keys and typed digits; nothing for other messages.
std::optional<LRESULT> inputMessage(HWND hwnd, PickerState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      click(hwnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_KEYDOWN:
      return onKeyDown(hwnd, st, wParam);
    case WM_CHAR:
      if (wParam > ' ' && wParam < 0x7F) typeIntoRun(hwnd, st, static_cast<char>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// The refused year said over the picker's window, then the year field chosen again for another.
LRESULT sayRefusedYear(HWND hwnd, WPARAM year) {
  PickerState* st = g_states.get(hwnd);
  if (!st) return 0;
  const int low = st->low ? st->low->wYear : 1601, high = st->high ? st->high->wYear : 9999;
  const std::string text = std::to_string(year) + " is not a year this date can have.\nEnter a year from " +
                           std::to_string(low) + " to " + std::to_string(high) + ".";
  HWND root = GetAncestor(hwnd, GA_ROOT);
  char caption[128] = {};
  GetWindowText(root, caption, sizeof caption);
  MessageBox(root, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return 0;
  SetFocus(hwnd);
  if ((st = g_states.get(hwnd)) == nullptr) return 0;
  std::vector<Token> list = tokens(picture(hwnd, *st));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].field == Field::Year) st->selected = static_cast<int>(i);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// ---- the picker's messages ----

LRESULT getTime(const PickerState& st, SYSTEMTIME* out) {
  if (!out) return GDT_ERROR;
  *out = st.value;
  return GDT_VALID;
}

// The owner that hears of a typed change and writes the same date back (its controls refreshed
// from what it read) leaves the typing where it was; another date ends it.
LRESULT setTime(HWND hwnd, PickerState& st, WPARAM flag, const SYSTEMTIME* in) {
  if (static_cast<LRESULT>(flag) != GDT_VALID || !in || !validDate(*in)) return FALSE;
  SYSTEMTIME t = clamped(st, *in);
  if (t.wYear != st.value.wYear || t.wMonth != st.value.wMonth || t.wDay != st.value.wDay) {
    st.typed.clear();
    st.typedDay = 0;
    st.advanced = false;
    endRun(st);
  }
  st.value = t;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT getRange(const PickerState& st, SYSTEMTIME* out) {
  if (!out) return 0;
  DWORD flags = 0;
  out[0] = out[1] = SYSTEMTIME{};
  if (st.low) {
    out[0] = *st.low;
    flags |= GDTR_MIN;
  }
  if (st.high) {
    out[1] = *st.high;
    flags |= GDTR_MAX;
  }
  return flags;
}

LRESULT setRange(HWND hwnd, PickerState& st, WPARAM which, const SYSTEMTIME* in) {
  if (!in) return FALSE;
  if ((which & GDTR_MIN) && !validDate(in[0])) return FALSE;
  if ((which & GDTR_MAX) && !validDate(in[1])) return FALSE;
  st.low = (which & GDTR_MIN) ? std::optional<SYSTEMTIME>(in[0]) : std::nullopt;
  st.high = (which & GDTR_MAX) ? std::optional<SYSTEMTIME>(in[1]) : std::nullopt;
  st.value = clamped(st, st.value);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT setFormat(HWND hwnd, PickerState& st, LPCSTR format) {
  st.format = format ? format : "";
  st.typed.clear();
  st.selected = firstField(tokens(picture(hwnd, st)));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// The value, its range and its format; nothing for other messages.
std::optional<LRESULT> pickerMessage(HWND hwnd, PickerState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case DTM_GETSYSTEMTIME:
      return getTime(st, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETSYSTEMTIME:
      return setTime(hwnd, st, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_GETRANGE:
      return getRange(st, reinterpret_cast<SYSTEMTIME*>(lParam));
    case DTM_SETRANGE:
      return setRange(hwnd, st, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
    case DTM_SETFORMATA:
      return setFormat(hwnd, st, reinterpret_cast<LPCSTR>(lParam));
    case kSayRefusedYear:
      return sayRefusedYear(hwnd, wParam);
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK dateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) GetLocalTime(&g_states.create(hwnd)->value);
  PickerState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  for (auto handler : {windowMessage, inputMessage, pickerMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
