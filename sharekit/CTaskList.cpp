// CTaskList: state, filter, orders, filling and texts. Columns and drawing are in
// CTaskListDraw.cpp, the in-place edits in CTaskListEdit.cpp.
#include "sharekit/CTaskList.h"

#include <algorithm>
#include <cstring>

#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/Clock.h"
#include "platform/base/Collation.h"
#include "platform/ui/BitmapBits.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/GetVerifyDatFileOption.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

namespace {

// The desktop's option set, asked of the application's main window; null outside the desktop.
CTuvoDesktopOptions* desktopOptions() {
  // A missing main window, or one without an HWND, gives null without sending anything.
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return nullptr;
  // The receiver writes into this array. Only the first slot is read, and the zero fill makes an
  // unanswered message return null.
  CTuvoDesktopOptions* options[4] = {};
  main->SendMessage(WM_DESKTOP_GET_OPTIONS, 0, reinterpret_cast<LPARAM>(options));
  return options[0];
}

// Item data is a TaskItemData pointer or 0; a 0 gives a null record.
CTodoRecord* recordOf(DWORD_PTR data) {
  auto* item = reinterpret_cast<TaskItemData*>(data);
  return item ? item->record : nullptr;
}

// February has 28 days here; ParseDateString adds the leap day.
constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// This is the Gregorian rule: 2000 is a leap year, 1900 is not.
bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

CTaskList::CTaskList() {
  // Outside the desktop there is no option set: private records are shown.
  if (CTuvoDesktopOptions* options = desktopOptions())
    m_bHidePrivate = options->IsShowingPrivate() ? FALSE : TRUE;

  HINSTANCE resources = skarn::sharekit::library().resourceModule();
  CResourceSwitch use(resources);
  COLORREF highlight = 0;
  GetUiColor(27, nullptr, nullptr, &highlight, nullptr);
  // A one-entry map, so the black pixels of the check bitmap are drawn in the highlight color.
  COLORMAP map{RGB(0, 0, 0), highlight};
  m_bmpCheckHighlighted.Attach(::CreateMappedBitmap(resources, IDB_TASK_COMPLETED, 0, &map, 1));
  m_bmpCheck.LoadBitmap(IDB_TASK_COMPLETED);
  m_bmpNote.LoadBitmap(IDB_TASK_NOTE);
  m_bmpPrivate.LoadBitmap(IDB_TASK_PRIVATE);
  BITMAP info{};
  // The height comes from the private icon and keeps its default when that bitmap did not load.
  if (m_bmpPrivate.GetSafeHandle() && m_bmpPrivate.GetBitmap(&info)) m_nBitmapHeight = info.bmHeight;
  m_hHandCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_TASK_HAND));
}

CTaskList::~CTaskList() {
  // The window normally frees the items on WM_DESTROY; a control destroyed without one frees them here.
  if (GetSafeHwnd()) DeleteAll();
}

// ---- Filter, order ----------------------------------------------------------------------------------

void CTaskList::SetSortOrder(eSortOrder order) {
  // Any other order keeps -1 and is passed to the base as it stands.
  int column = -1;
  switch (order) {
    case eSortPriorityDueDate:
      column = 1;
      break;
    case eSortDueDatePriority:
      column = 2;
      break;
    case eSortCategoryDueDate:
    case eSortCategoryPriority:
      column = 3;
      break;
  }
  CTuvoUIListViewCtrl::SetSortOrder(column, TRUE);
  m_eSortOrder = order;
}

BOOL CTaskList::IsDueTodayOrEarlier(__int64 due) {
  CTimeTz now(static_cast<__int64>(skarn::Clock::nowSeconds()));
  // This is midnight GMT of today's date as CTimeTz reports it. For example, if it is the 5th at
  // 15:00, a due date at 00:00 GMT on the 5th passes and one on the 6th does not.
  CTimeTz todayGmt(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0, "GMT");
  return due <= todayGmt.GetTime();
}

BOOL CTaskList::PassThruFilter(CTodoRecord* pRecord) {
  if (!pRecord) return FALSE;
  // Category 0 shows the unfiled records.
  if (!pRecord->IsInCategory(static_cast<int>(m_dwCategoryShown))) return FALSE;
  if (m_bHideCompleted && pRecord->IsTrue(eTodoCompleted)) return FALSE;
  if (m_bDueItemsOnly) {
    __int64 due = pRecord->GetDueDate();
    // In due-only mode, records without a due date still pass.
    if (!IsDueTodayOrEarlier(due) && due != TASK_NO_DUE_DATE) return FALSE;
  }
  if (m_bHidePrivate && pRecord->IsTrue(eTodoPrivate)) return FALSE;
  // Archived records are always filtered out, whatever the other settings.
  return !pRecord->IsArchived();
}

// ---- Items ------------------------------------------------------------------------------------------

TaskItemData* CTaskList::GetTaskItemData(int nItem) const {
  // Out-of-range indexes give null instead of reading item data.
  if (nItem < 0 || nItem >= GetItemCount()) return nullptr;
  return reinterpret_cast<TaskItemData*>(GetItemData(nItem));
}

void CTaskList::insertItem(CTodoRecord* record, DWORD categoryId) {
  auto* data = new TaskItemData{record, categoryId};
  // On success the list owns data and record. On failure nothing else refers to them, so both are
  // freed here.
  if (InsertRecord(GetItemCount(), reinterpret_cast<DWORD_PTR>(data), FALSE, 0) < 0) {
    delete record;
    delete data;
  }
}

void CTaskList::removeItem(int nItem) {
  TaskItemData* data = GetTaskItemData(nItem);
  // The data is read before DeleteItem, because afterward nItem refers to the next item.
  DeleteItem(nItem);
  if (data) {
    delete data->record;
    delete data;
  }
}

void CTaskList::DeleteAll() {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    auto* data = reinterpret_cast<TaskItemData*>(GetItemData(i));
    // Zeroing the item data first means no item points to freed memory while DeleteAllItems runs.
    SetItemData(i, 0);
    if (data) {
      delete data->record;
      delete data;
    }
  }
  DeleteAllItems();
  // The clicked index would point past the now-empty list.
  m_nClickedItem = -1;
}

int CTaskList::FindItemByRecordPos(int nPosition) {
  for (int i = 0; i < GetItemCount(); ++i) {
    TaskItemData* data = GetTaskItemData(i);
    // The record offset identifies a record across rebuilds, whereas item indexes change.
    if (data && data->record && data->record->GetOffset() == nPosition) return i;
  }
  return -1;
}

BOOL CTaskList::IsPrivateRecordSelected() {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!IsItemSelected(i)) continue;
    CTodoRecord* record = recordOf(GetItemData(i));
    if (record && record->IsTrue(eTodoPrivate)) return TRUE;
  }
  return FALSE;
}

BOOL CTaskList::IsRecordPrivate(DWORD_PTR dwItemData) {
  CTodoRecord* record = recordOf(dwItemData);
  return record && record->IsTrue(eTodoPrivate);
}

CString CTaskList::GetCategoryName(DWORD dwID) {
  CString name;
  if (m_pTable && m_pTable->GetCategoryManager())
    m_pTable->GetCategoryManager()->GetNameByID(static_cast<int>(dwID), name);
  return name;
}

// ---- Filling ----------------------------------------------------------------------------------------

void CTaskList::AddAllItemData() {
  if (!m_pTable) return;
  CTodoIterator iterator(m_pTable);
  switch (m_eSortOrder) {
    case eSortPriorityDueDate:
      iterator.SortByPriorityDueDate();
      break;
    case eSortDueDatePriority:
      iterator.SortByDueDatePriority();
      break;
    case eSortCategoryDueDate:
      // The category orders sort by a single field and let AddByCategory group the records, so the
      // loop below is skipped.
      iterator.SortByField(eTodoDueDate, FALSE);
      AddByCategory(iterator);
      return;
    case eSortCategoryPriority:
      iterator.SortByField(eTodoPriority, FALSE);
      AddByCategory(iterator);
      return;
    default:
      break;
  }
  // The list takes ownership of each inserted record, so a new one is made after every insertion.
  // The record left over at the end is freed.
  auto* record = new CTodoRecord(m_pTable, 1);
  for (int rc = iterator.FindFirst(record, 1); rc == 0; rc = iterator.FindNext(record, 1)) {
    if (!PassThruFilter(record)) continue;  // the object is reused for the next record
    insertItem(record, 0xFFFFFFFF);
    record = new CTodoRecord(m_pTable, 1);
  }
  delete record;
}

void CTaskList::AddByCategory(CTodoIterator& iterator) {
  CDbCatMgr* manager = m_pTable ? m_pTable->GetCategoryManager() : nullptr;
  if (!manager) return;
  std::vector<CString> names;
  for (CDbCategory* c = manager->GetFirst(FALSE); c; c = manager->GetNext(FALSE))
    if (c->GetID() != 0) names.push_back(c->GetName());
  names.push_back(skarn::tuvoui::loadString(IDS_TUVOUI_UNFILED));
  // A stable sort by the locale's string order (equal names keep their manager order).
  std::stable_sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
    return ::CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT, a, -1, b, -1) == CSTR_LESS_THAN;
  });
  // Without a combo every category is listed.
  int comboCategory = m_pCategoryCombo ? m_pCategoryCombo->GetCurCatID() : -3;
  for (const CString& name : names) {
    int id = manager->GetIDbyName(name);
    if (comboCategory != -3 && comboCategory != id) continue;
    auto* record = new CTodoRecord(m_pTable, 1);
    // The iterator is walked in full once per category. A record in two categories is inserted
    // under each, tagged with that category's ID.
    for (int rc = iterator.FindFirst(record, 1); rc == 0; rc = iterator.FindNext(record, 1)) {
      if (!record->IsInCategory(id) || !PassThruFilter(record)) continue;
      insertItem(record, static_cast<DWORD>(id));
      record = new CTodoRecord(m_pTable, 1);
    }
    delete record;
  }
}

void CTaskList::RefreshAllItemData(CTodoTable* pTable) {
  if (pTable) m_pTable = pTable;
  CWaitCursor wait;
  SetRedraw(FALSE);
  std::vector<long> selected;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!IsItemSelected(i)) continue;
    // Items are about to be rebuilt, so the selection is saved as record offsets instead of
    // indexes.
    if (CTodoRecord* record = recordOf(GetItemData(i))) selected.push_back(record->GetOffset());
  }
  // The item the arrow keys move from stays on its record, wherever the rebuilt list puts it.
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  const CTodoRecord* focusedRecord = focused >= 0 ? recordOf(GetItemData(focused)) : nullptr;
  const long focusedPosition = focusedRecord ? focusedRecord->GetOffset() : -1;
  // DeleteAll frees every record, so the offsets above are the only link to the old selection.
  DeleteAll();
  AddAllItemData();
  for (long position : selected) {
    int index = FindItemByRecordPos(static_cast<int>(position));
    if (index >= 0) SelectItem(index, TRUE);
  }
  if (const int index = focusedPosition >= 0 ? FindItemByRecordPos(static_cast<int>(focusedPosition)) : -1;
      index >= 0) {
    SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
    SetSelectionMark(index);
  }
  SetRedraw(TRUE);
  // Redraw was off during the rebuild, so one forced repaint shows the result.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The owner is notified by a posted message, which it handles after this call returns.
  postToOwner(ID_TASK_ITEMS_CHANGED);
}

void CTaskList::postToOwner(UINT id) {
  if (CWnd* owner = GetOwnerWindow()) owner->PostMessage(WM_COMMAND, id, 0);
}

// ---- Texts ------------------------------------------------------------------------------------------

void CTaskList::BuildDateStringGMT(__int64 time, CString& out, int style) {
  // Records without a due date show an empty text.
  if (time == TASK_NO_DUE_DATE) {
    out.Empty();
    return;
  }
  CIntlTime date{CTimeTz(time, "GMT")};
  // Any nonzero style uses the formatter's own date form 2 unchanged.
  if (style != 0) {
    out = date.FormatDate(2);
    return;
  }
  CString picture = CIntlTime::GetDateFormat(2, TRUE);
  CString separator = CIntlTime::GetDateSeperator();
  CString format;
  char previous = 0;
  for (int i = 0; i < picture.GetLength(); ++i) {
    char c = picture[i];
    // Only month and day letters are kept, and a separator goes between runs. For example, a
    // picture of "MM/dd/yyyy" with separator "/" gives "MM/dd".
    if (c != 'M' && c != 'm' && c != 'D' && c != 'd') continue;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (previous && upper != previous) format += separator;
    format += c;
    previous = upper;
  }
  out = date.FormatDate(format);
}

CString CTaskList::GetNoteTitle(int nItem) {
  CTodoRecord* record = nItem < 0 ? nullptr : recordOf(GetItemData(nItem));
  if (!record) return CString();
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  CString title;
  record->GetField(eTodoDescription, title);
  // The description is cut by LeftAndValidateDec to 80, and then only its first line is kept.
  LeftAndValidateDec(title, 80);
  int lineEnd = title.FindOneOf("\n\r");
  if (lineEnd >= 0) title = title.Left(lineEnd);
  int priority = 0;
  record->GetField(eTodoPriority, priority);
  CString part;
  // The result reads "<first line>, <priority text> 2" and adds ", <due text> <date>" when a due
  // date is set.
  part.Format(", %s %d", skarn::sharekit::loadString(IDS_TASK_PRIORITY).GetString(), priority);
  title += part;
  __int64 due = record->GetDueDate();
  if (due != TASK_NO_DUE_DATE) {
    CString date;
    BuildDateStringGMT(due, date, 0);
    part.Format(", %s %s", skarn::sharekit::loadString(IDS_TASK_DUE).GetString(), date.GetString());
    title += part;
  }
  return title;
}

__int64 CTaskList::ParseDateString(const CString& text) {
  // Every failure returns -1, including empty text, a pattern mismatch, and an impossible month or
  // day.
  if (text.IsEmpty()) return -1;
  int year = -1, month = -1, day = -1;
  CString separator = CIntlTime::GetDateSeperator();
  if (!CIntlTime::ParseDateFromFormat(CIntlTime::GetDateFormat(2, FALSE), text, separator.Left(1), year,
                                      month, day))
    return -1;
  // A date typed without a year takes the current year.
  if (year == -1) year = CTimeTz(static_cast<__int64>(skarn::Clock::nowSeconds())).GetYear();
  // Two-digit years 0 to 37 become 2000 to 2037, and 38 to 99 become 1938 to 1999. The clamp then
  // keeps everything within 1970 to 2031; for example, 5 gives 2005 and 2040 gives 2031.
  if (year < 38) year += 2000;
  if (year < 100) year += 1900;
  year = std::clamp(year, 1970, 2031);
  if (month < 1 || month > 12 || day < 1) return -1;
  // February 29 is accepted only in a leap year: it passes in 2024 and gives -1 in 2023.
  int days = kDaysInMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
  if (day > days) return -1;
  // The time returned is the last second of that day.
  return CTimeTz(year, month, day, 23, 59, 59).GetTime();
}
