// The Date Book view's search over the document's table (its own Find dialog and the desktop's find
// across modules) and the two ways of showing a named record: the go-to item of the desktop's find
// and the go-to command of the alarm application.
#include <cstdlib>
#include <cstring>
#include <optional>

#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/dialogs/CDateFindDlg.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr const char* kDateCommandStart = "/date: [[[";
constexpr const char* kDateCommandEnd = "]]]";
constexpr __int64 kBeyondRange = 0x749EAFFF;

// A record's start as the views show it: an untimed event at local midnight of its day.
__int64 shownStart(const CDateRecord& record) {
  return record.IsUntimed() ? record.GetStartTimeClassic() : record.GetStartTime();
}

int startYear(const CDateRecord& record) {
  return CTimeTz(record.GetStartTime(), record.IsUntimed() ? "GMT" : nullptr).GetYear();
}

CString fieldText(const CDateRecord& record, int field) {
  CString text;
  record.GetField(field, text);
  return text;
}

// The calendar day on which the views draw the record's occurrence of `day` (a day of the record's
// zone, as the record library gives it): a timed meeting on the desktop's day of its start, an
// untimed one on its own day. Answered as local midnight of that day.
CTimeTz drawnDay(CDateRecord& record, __int64 day) {
  if (record.IsUntimed()) {
    const CTimeTz date(day, "GMT");
    return CTimeTz(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
  }
  OccurrenceTimes times{};
  GetOccurrenceTimes(&record, day, &times);
  return CTimeTz(__int64(times.start)).GetDateOnly();
}

// The occurrence a search from `findStart` names: the first one the views draw on or after that
// day, else the series' first; as the record library gives it.
std::optional<__int64> occurrenceFrom(CDateRecord& record, const CTimeTz& findStart) {
  CString zone = "GMT";
  if (!record.IsUntimed()) record.GetTimeZone(zone);
  const auto dayKey = [](const CTimeTz& t) { return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay(); };
  const int findStartDay = dayKey(findStart);
  __int64 point = record.GetStartTime();
  IncreaseDate(point, -1, zone);
  // The occurrence days in order, exceptions passed over: `day` is the last one found (none before
  // the first), and each step looks from the day after it.
  auto nextFrom = [&](std::optional<__int64>& day, __int64* out) {
    for (;;) {
      __int64 next = 0;
      const int found = day ? record.CalcOccurranceAfter(*day, next) : record.CalcNextOccurrance(point, next);
      if (found != 0 || next >= kBeyondRange) return FALSE;
      day = next;
      if (!record.IsException(next)) {
        *out = next;
        return TRUE;
      }
    }
  };
  std::optional<__int64> walk;
  __int64 answer = 0;
  if (!nextFrom(walk, &answer)) return std::nullopt;
  walk.reset();
  for (__int64 candidate = 0; nextFrom(walk, &candidate);) {
    if (dayKey(drawnDay(record, candidate)) >= findStartDay) {
      answer = candidate;
      break;
    }
  }
  return answer;
}

// The start and end of the record's meeting a search from `findStart` shows, as the views draw
// it (an untimed one from local midnight of its day); nothing for a series without one.
std::optional<std::pair<__int64, __int64>> shownMeeting(CDateRecord& record, const CTimeTz& findStart) {
  if (!record.IsRepeatingEvt()) return std::pair{shownStart(record), record.GetEndTime()};
  const std::optional<__int64> day = occurrenceFrom(record, findStart);
  if (!day) return std::nullopt;
  if (record.IsUntimed()) {
    const CTimeTz date(*day, "GMT");
    const __int64 midnight = CTimeTz(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0).GetTime();
    return std::pair{midnight, midnight};
  }
  OccurrenceTimes times{};
  GetOccurrenceTimes(&record, *day, &times);
  return std::pair{__int64(times.start), __int64(times.end)};
}

// The walk of the go-to command: the occurrence asked for and what became of it.
struct GoToSearch {
  CDateView* view;
  LONG start;
  LONG end;
  CString description;
  BOOL done = FALSE;
};

}  // namespace

// ---- The find cursor -----------------------------------------------------------------------------

void CDateView::rebuildFindCursor() {
  m_pFindIter.reset();
  m_pFindRecord.reset();
  CDateTable* table = GetDateTable();
  if (!table) {
    m_nFindCount = 0;
    m_findGeneration = 0;
    return;
  }
  m_pFindIter = std::make_unique<CDateIterator>(table);
  m_pFindIter->SortByField(eDateStart);
  m_pFindRecord = std::make_unique<CDateRecord>(table);
  m_nFindCount = table->GetRecordCount();
  m_findGeneration = table->GetGeneration();
  m_pFindTable = table;
}

BOOL CDateView::findCursorIsCurrent() const {
  CDateTable* table = GetDateTable();
  return m_pFindIter && table && table == m_pFindTable && table->GetRecordCount() == m_nFindCount &&
         table->GetGeneration() == m_findGeneration;
}

void CDateView::ResetFind() {
  m_nFindState = -1;
  m_strFind.Empty();
  rebuildFindCursor();
}

// ---- The module's Find dialog ----------------------------------------------------------------------

void CDateView::OnEditFind() {
  if (m_pFindDlg && m_pFindDlg->m_hWnd) {
    m_pFindDlg->SetFocus();
    return;
  }
  rebuildFindCursor();
  m_findStart = m_date;
  auto* dialog = new CDateFindDlg(skarn::agendo::library().resourceModule());  // deletes itself
  if (!dialog->Create(TRUE, "", nullptr, FR_DOWN | FR_HIDEUPDOWN, this)) return;
  m_pFindDlg = dialog;
}

LRESULT CDateView::OnFindReplaceMessage(WPARAM wParam, LPARAM lParam) {
  return OnFindReplace(wParam, lParam);
}

LRESULT CDateView::OnFindReplace(WPARAM, LPARAM lParam) {
  CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
  if (!dialog) return 0;
  if (dialog->IsTerminating()) {
    m_pFindDlg = nullptr;
    m_pFindIter.reset();
    m_pFindRecord.reset();
    m_strFind.Empty();
    return 0;
  }
  const CString text = dialog->GetFindString();
  if (!dialog->FindNext() || text.IsEmpty()) return 0;
  BOOL fromStart = FALSE;
  if (text != m_strFind) {
    m_strFind = text;
    fromStart = TRUE;
  }
  const int result = FindNext(dialog->MatchCase(), dialog->MatchWholeWord(), fromStart);
  if (result == 2 || result == 3) {
    CString message = LoadViewString(result == 2 ? IDS_FIND_NOT_FOUND : IDS_FIND_NOT_FOUND_AGAIN);
    message.Replace("%1", text);
    if (m_pFindDlg) {
      m_pFindDlg->SetErrorText(message);
      m_pFindDlg->PostMessage(WM_COMMAND, ID_FIND_SHOW_ERROR, 0);
    }
    m_strFind.Empty();
  }
  return 0;
}

BOOL CDateView::moveFindCursor(BOOL fromStart) {
  if (findCursorIsCurrent())
    return (fromStart ? m_pFindIter->FindFirst(*m_pFindRecord) : m_pFindIter->FindNext(*m_pFindRecord)) == 0;
  // The table changed since the cursor was built: a new cursor, which goes on after the record
  // found last when that is still there.
  const DWORD lastId = !fromStart && m_pFindRecord ? m_pFindRecord->GetRecordID() : 0;
  rebuildFindCursor();
  if (!m_pFindIter) return FALSE;
  int found = m_pFindIter->FindFirst(*m_pFindRecord);
  if (lastId == 0) return found == 0;
  for (int walk = found; walk == 0; walk = m_pFindIter->FindNext(*m_pFindRecord))
    if (m_pFindRecord->GetRecordID() == lastId) return m_pFindIter->FindNext(*m_pFindRecord) == 0;
  return m_pFindIter->FindFirst(*m_pFindRecord) == 0;
}

BOOL CDateView::recordMatches(CDateRecord& record, const CString& text, BOOL matchCase, BOOL wholeWord) {
  if (startYear(record) < 1970 || record.IsArchived() || record.IsStatus(eStatusDeleted)) return FALSE;
  if (record.IsTrue(eDatePrivate) && (m_bHidePrivate || m_bMaskPrivate)) return FALSE;
  const BOOL hit = CompareStrings(text, fieldText(record, eDateDescription), matchCase, wholeWord, 0) >= 0 ||
                   CompareStrings(text, fieldText(record, eDateNote), matchCase, wholeWord, 0) >= 0;
  if (!hit) return FALSE;
  __int64 occurrence = 0;
  return !record.IsRepeatingEvt() || NextOccurrenceFromFindStart(&record, &occurrence);
}

int CDateView::FindNext(BOOL matchCase, BOOL wholeWord, BOOL fromStart) {
  CWaitCursor wait;
  const BOOL startedAtFirst = fromStart || !findCursorIsCurrent();
  const CString text = m_strFind;
  for (BOOL more = moveFindCursor(fromStart); more; more = m_pFindIter->FindNext(*m_pFindRecord) == 0) {
    CDateRecord& record = *m_pFindRecord;
    if (!recordMatches(record, text, matchCase, wholeWord)) continue;
    if (m_pFindDlg && m_pFindDlg->m_hWnd) {
      const auto [start, end] =
          shownMeeting(record, m_findStart).value_or(std::pair{shownStart(record), record.GetEndTime()});
      if (record.IsUntimed())
        m_pFindDlg->SetEventText(-1, CTimeTz(start).GetDateOnly().GetTime());
      else
        m_pFindDlg->SetEventText(start, end);
      m_pFindDlg->SetDescriptionText(fieldText(record, eDateDescription));
      m_pFindDlg->SetNoteText(fieldText(record, eDateNote));
      ShowRecordAt(&record, start);
    }
    return 1;
  }
  if (m_pFindDlg && m_pFindDlg->m_hWnd) {
    m_pFindDlg->SetDescriptionText("");
    m_pFindDlg->SetNoteText("");
    m_pFindDlg->SetEventText(-1, -1);
  }
  return startedAtFirst ? 2 : 3;
}

BOOL CDateView::NextOccurrenceFromFindStart(CDateRecord* record, __int64* time) {
  // Answered as local midnight of the day the views draw the occurrence on.
  const std::optional<__int64> found = occurrenceFrom(*record, m_findStart);
  if (!found) return FALSE;
  *time = drawnDay(*record, *found).GetTime();
  return TRUE;
}

void CDateView::ShowRecordAt(CDateRecord* record, __int64 time) {
  if (!m_pPane) return;
  __int64 first = 0, last = -1;
  m_pPane->GetDisplayedRange(&first, &last);
  const CTimeTz day(time);
  if (time < first || time > last) {
    SetCurrentDate(day.GetDateOnly().GetTime());
    m_pPane->Refresh(TRUE, FALSE, FALSE);
  }
  m_pPane->GoToDate(day.GetYear(), day.GetMonth(), day.GetDay(), 0, FALSE);
  if (CEventGrid* grid = GetActiveEventGrid()) grid->SelectRecord(record, time);
}

// ---- The desktop's find across modules ------------------------------------------------------------

BOOL CDateView::FindNextForHost(CGlobalFindInfo* hit, const char* text, BOOL matchCase, BOOL wholeWord) {
  if (m_pPane) m_pPane->EndEdit();
  BOOL first = FALSE;
  if (m_nFindState == -1) {
    m_nFindState = 0;
    m_strFind = text;
    first = TRUE;
  }
  if (FindNext(matchCase, wholeWord, first) != 1) {
    ResetFind();
    return FALSE;
  }
  CDateRecord& record = *m_pFindRecord;
  hit->m_lItemId = record.GetOffset();
  CString description = fieldText(record, eDateDescription);
  if (const int cr = description.Find('\r'); cr >= 0) description = description.Left(cr);
  hit->m_strFirst = description;
  const __int64 start = shownMeeting(record, m_findStart).value_or(std::pair{shownStart(record), 0}).first;
  CString timePart = record.IsUntimed() ? CString() : CIntlTime(CTimeTz(start)).FormatTime();
  if (record.IsRepeatingEvt()) {
    static constexpr UINT kRepeatWords[] = {0, 6647, 6648, 6649, 6649, 6650};
    const CRepInfo* rule = record.GetRepInfo();
    const int kind = rule ? rule->GetRepeatType() : 0;
    if (kind >= 1 && kind <= 5) timePart += " " + LoadViewString(kRepeatWords[kind]);
  }
  hit->m_strSecond = CIntlTime(CTimeTz(start)).FormatDate(2) + " " + timePart;
  return TRUE;
}

BOOL CDateView::GoToFindItem() {
  CDateTable* table = GetDateTable();
  const LONG item = GetGotoItem();
  if (!table || item == -1) return FALSE;
  CDateIterator records(table);
  CDateRecord record(table);
  if (records.GetAt(record, item) != 0) {
    SetGotoItem(-1, nullptr);
    return FALSE;
  }
  const auto meeting = shownMeeting(record, m_findStart);
  const __int64 target = meeting ? meeting->first : shownStart(record);
  const BOOL keep = !meeting;
  if (!m_pPane) {
    SendMessage(WM_DATEVIEW_SHOW_PANE, static_cast<WPARAM>(m_nViewKey - kDateViewDay), 0);
    if (m_tabs.m_hWnd) m_tabs.SetCurSel(m_nViewKey - kDateViewDay);
  }
  ShowRecordAt(&record, target);
  if (!keep) SetGotoItem(-1, nullptr);
  return TRUE;
}

// ---- The go-to command ----------------------------------------------------------------------------

BOOL CDateView::ExtractDateCommand(const char* commandLine, CString* out) {
  if (!commandLine) return FALSE;
  const char* start = std::strstr(commandLine, kDateCommandStart);
  if (!start) return FALSE;
  start += std::strlen(kDateCommandStart);
  const char* end = std::strstr(start, kDateCommandEnd);
  if (!end) return FALSE;
  *out = CString(start, static_cast<int>(std::min<ptrdiff_t>(end - start, 255)));
  return TRUE;
}

BOOL CDateView::ParseDateCommand(const char* commandLine, LONG* start, LONG* end, CString* description) {
  CString text;
  if (!ExtractDateCommand(commandLine, &text) || std::atoi(text) != 1) return FALSE;
  // Pieces separated by blanks: "1", the start, the end, then the description (blanks kept).
  const char* p = text.GetString();
  const char* pieces[4] = {};
  int count = 0;
  while (*p && count < 4) {
    while (*p == ' ') ++p;
    if (!*p) break;
    pieces[count++] = p;
    while (*p && *p != ' ') ++p;
  }
  *start = count > 1 ? std::atoi(pieces[1]) : 0;
  *end = count > 2 ? std::atoi(pieces[2]) : 0;
  *description = count > 3 ? CString(pieces[3]) : CString();
  return TRUE;
}

void CDateView::OnDateCommand(const char* commandLine) {
  LONG start = 0, end = 0;
  CString description;
  if (ParseDateCommand(commandLine, &start, &end, &description)) GoToEvent(start, end, description);
}

void CDateView::GoToEvent(LONG start, LONG end, const CString& description) {
  if (CWnd* main = AfxGetMainWnd()) {
    main->SetForegroundWindow();
    main->SendMessage(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(this), 0);
  }
  ShowPane(0);
  if (m_tabs.m_hWnd) m_tabs.SetCurSel(0);
  GoToDate(start);
  CDateTable* table = GetDateTable();
  if (!table) return;
  GoToSearch search{this, start, end, description};
  ForEachOccurrence(table, static_cast<DWORD>(start), static_cast<DWORD>(end), TRUE,
                    &CDateView::FindMatchingOccurrence, &search);
}

void CDateView::FindMatchingOccurrence(CDateRecord* record, OccurrenceTimes* times, void* context) {
  auto* search = static_cast<GoToSearch*>(context);
  if (search->done) return;
  if (static_cast<LONG>(times->start) != search->start || static_cast<LONG>(times->end) != search->end)
    return;
  // An empty description names no event: the command must say which one it means.
  if (search->description.IsEmpty()) return;
  CString own = fieldText(*record, eDateDescription);
  own.TrimLeft(' ');
  const int n = search->description.GetLength();
  if (std::strncmp(own.GetString(), search->description.GetString(), static_cast<size_t>(n)) != 0) return;
  search->done = TRUE;
  CDateView* view = search->view;
  if (view->m_bHidePrivate && record->IsTrue(eDatePrivate)) {
    view->MessageBox(LoadViewString(IDS_GOTO_PRIVATE_HIDDEN), nullptr, MB_ICONINFORMATION);
    return;
  }
  if (!record->IsInCategory(view->m_nCategory)) {
    view->m_nCategory = -3;
    if (view->m_pPane) view->m_pPane->SelectCategory(-3);
  }
  CDatePane* pane = view->m_pPane;
  if (!pane || !pane->m_hWnd) return;
  if (auto* grid = dynamic_cast<CEventGrid*>(pane->GetDlgItem(IDC_PANE_DAY_GRID)))
    grid->SelectRecord(record, search->start);
  pane->PostMessage(WM_COMMAND, ID_PANE_EDIT_EVENT, 0);
}
