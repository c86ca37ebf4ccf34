// CTaskList: the column set, the saved header state, the drawing of the cells and the strike-out.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/Clock.h"
#include "sharekit/CTaskList.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

namespace {

// Profile key for the header state. ReadHeaderColumnInfo reads it and WriteHeaderColumnInfo writes
// it, in the section the caller names.
constexpr const char* kHeadingKey = "ToDoHeading";

// Static description of one column. Uncaptioned columns get an empty header caption, and image is
// an index into m_headerImages: 0 private, 1 note, 2 completed, in the order Initialize adds the
// icons.
struct ColumnDef {
  int id;
  UINT name;
  bool captioned;
  int width;
  BOOL fixed, canHide, centred;
  int image;
};
// Columns are registered with InitializeColumn in this order, which is not the id order: private
// comes before note.
constexpr ColumnDef kColumns[] = {
    {eTaskColDescription, IDS_TASK_COL_DESCRIPTION, true, 330, 0, 0, 0, -1},
    {eTaskColPriority, IDS_TASK_COL_PRIORITY, true, 30, 0, 1, 0, -1},
    {eTaskColDueDate, IDS_TASK_COL_DUE_DATE, true, 65, 0, 1, 0, -1},
    {eTaskColCategory, IDS_TASK_COL_CATEGORY, true, 110, 0, 1, 0, -1},
    {eTaskColPrivate, IDS_TASK_COL_PRIVATE, false, 29, 1, 1, 1, 0},
    {eTaskColNote, IDS_TASK_COL_NOTE, false, 29, 1, 1, 1, 1},
    {eTaskColCompleted, IDS_TASK_COL_COMPLETED, false, 29, 1, 1, 1, 2},
};
// Display order used when no header state is stored, or when a stored state places no column. The
// completed check column comes first.
constexpr int kDefaultOrder[] = {eTaskColCompleted, eTaskColPriority, eTaskColDescription, eTaskColDueDate,
                                 eTaskColCategory,  eTaskColPrivate,  eTaskColNote};

// Reads the decimal numbers of a header state in order: counts in parentheses, and the numbers
// after them. A read past the text, across the next count or of something that is not a number
// fails.
class NumberReader {
 public:
  // Walks the text once and never goes back, so counts and numbers must be read in the order they
  // were written.
  explicit NumberReader(const char* text) : m_at(text) {}
  // Skips everything up to the next '(', including numbers not yet read, and steps over a closing
  // ')' if one follows.
  bool count(long& value) {
    while (*m_at && *m_at != '(') ++m_at;
    if (!*m_at) return false;
    ++m_at;
    bool read = next(value);
    if (*m_at == ')') ++m_at;
    return read;
  }
  // strtol stops at '(', so a read that reaches the next count fails instead of taking that count
  // as an id.
  bool next(long& value) {
    while (*m_at == ' ') ++m_at;
    char* end = nullptr;
    value = std::strtol(m_at, &end, 10);
    if (end == m_at) return false;
    m_at = end;
    return true;
  }

 private:
  const char* m_at;
};

}  // namespace

// Needs the window to exist already, because the header control is fetched here and image list 0
// is handed to it.
BOOL CTaskList::Initialize() {
  HINSTANCE resources = skarn::sharekit::library().resourceModule();
  // Drops any list left from an earlier call, so that Create starts from an empty object when
  // Initialize runs again.
  m_headerImages.DeleteImageList();
  m_headerImages.Create(16, 16, ILC_MASK | ILC_COLOR24, 3, 1);
  for (UINT icon : {IDI_TASK_HEADER_PRIVATE, IDI_TASK_HEADER_NOTE, IDI_TASK_HEADER_COMPLETED})
    m_headerImages.Add(::LoadIcon(resources, MAKEINTRESOURCE(icon)));
  if (CHeaderCtrl* header = GetHeaderCtrl())
    header->SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_headerImages.GetSafeHandle()));
  InitializeColumns();
  SetControlColors();
  // The header is subclassed only once; a later Initialize keeps the existing subclassing.
  if (!m_HeaderCtrl.GetSafeHwnd()) m_HeaderCtrl.SubclassDlgItem(0, this);
  return TRUE;
}

BOOL CTaskList::InitializeColumns() {
  // The switch holds for the whole loop, so every column name loads from the sharekit resources.
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  CTuvoLVColumn column;
  for (const ColumnDef& def : kColumns) {
    // Captioned columns show this name in the header. The name is passed as the last argument in
    // both cases, even when the caption is empty.
    CString name = skarn::sharekit::loadString(def.name);
    column = CTuvoLVColumn(def.id, def.width, def.fixed, def.canHide, def.centred, def.image,
                           def.captioned ? name.GetString() : "", name);
    InitializeColumn(column);
  }
  return TRUE;
}

void CTaskList::showDefaultColumns() {
  // Each column is shown with width -1 rather than a stored width, in kDefaultOrder.
  for (int id : kDefaultOrder) ShowColumn(id, -1);
}

BOOL CTaskList::ReadHeaderColumnInfo(const char* section, int) {
  if (!section) return FALSE;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  // An absent key yields an empty string, and ApplyHeaderState turns that into the default
  // columns.
  return ApplyHeaderState(TUIGetProfileString(section, kHeadingKey, ""));
}

// Worked example for "(2) 6 29 0 330 (1) 4 110": column 6 is shown at width 29, then column 0 at
// 330. Column 4, if it is hidden, keeps 110 as its saved width. The result is TRUE.
BOOL CTaskList::ApplyHeaderState(const CString& value) {
  if (value.IsEmpty()) {
    showDefaultColumns();
    return TRUE;
  }
  NumberReader reader(value.GetString());
  long shown = 0;
  // A missing or non-positive first count returns FALSE and leaves the columns as they were.
  if (!reader.count(shown) || shown <= 0) return FALSE;
  // The stored counts are only trusted as far as the columns and numbers really present: ids that
  // name no column, or a column named twice, are skipped.
  shown = std::min<long>(shown, GetColumnDefCount());
  std::set<long> seen;
  int placed = 0;
  for (long i = 0; i < shown; ++i) {
    long id = 0, width = 0;
    if (!reader.next(id)) break;
    // A missing width leaves 0, and negative widths are raised to 0 below.
    reader.next(width);
    // A skipped id still uses up one of the shown slots. With "(3) 2 65 2 65 0 330", column 2 is
    // shown, the repeated 2 is skipped, then 0 is shown.
    if (!FindColumnDef(static_cast<int>(id)) || !seen.insert(id).second) continue;
    if (ShowColumn(static_cast<int>(id), static_cast<int>(std::max<long>(width, 0))) >= 0) ++placed;
  }
  // The defaults are shown here, yet FALSE is returned.
  if (placed == 0) {
    showDefaultColumns();
    return FALSE;
  }
  long hidden = 0;
  // A state without a hidden part is still a success.
  if (!reader.count(hidden) || hidden <= 0) return TRUE;
  hidden = std::min<long>(hidden, GetColumnDefCount());
  for (long i = 0; i < hidden; ++i) {
    long id = 0, width = 0;
    // A hidden entry counts only with both its id and its width.
    if (!reader.next(id) || !reader.next(width)) break;
    CTuvoLVColumn* def = FindColumnDef(static_cast<int>(id));
    // Applies only to columns that stayed hidden, and BuildHeaderState writes this saved width
    // back out.
    if (def && !def->m_bShown && width >= 0) def->m_nSavedWidth = static_cast<int>(width);
  }
  return TRUE;
}

// Builds the shown columns in display order, not id order, each as its id and current width. It
// then adds the hidden columns with their saved widths, in definition order.
CString CTaskList::BuildHeaderState() {
  CHeaderCtrl* header = GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  // With no header or no shown columns the result is empty, and WriteHeaderColumnInfo then stores
  // nothing.
  if (count <= 0) return CString();
  std::vector<int> order(static_cast<size_t>(count));
  GetColumnOrderArray(order.data(), count);
  CString value, part;
  value.Format("(%d)", count);
  for (int index : order) {
    part.Format(" %d %d", SubItemFromIndex(index), GetColumnWidth(index));
    value += part;
  }
  // Hidden count is the number of column definitions minus the header's items. With 7 definitions
  // and 5 shown it writes " (2)".
  int hidden = GetColumnDefCount() - count;
  part.Format(" (%d)", hidden);
  value += part;
  // When hidden is 0 the loop is skipped.
  for (int i = 0; hidden != 0 && i < GetColumnDefCount(); ++i) {
    const CTuvoLVColumn* def = GetColumnDef(i);
    if (def->m_bShown) continue;
    part.Format(" %d %d", def->m_nID, def->m_nSavedWidth);
    value += part;
  }
  return value;
}

BOOL CTaskList::WriteHeaderColumnInfo(const char* section) {
  if (!section || !GetHeaderCtrl()) return FALSE;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  CString value = BuildHeaderState();
  // Never overwrites a stored state with an empty one.
  if (value.IsEmpty()) return FALSE;
  return TUIWriteProfileString(section, kHeadingKey, value, 1);
}

// ---- Drawing ----------------------------------------------------------------------------------------

void CTaskList::drawCellText(CDC* pDC, const CString& text, CRect& cell, int colourIndex, UINT state,
                             BOOL ellipsis) {
  UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  // Indices 23 and 27 go through the list's themed cell drawing. Any other index, such as 28 for
  // overdue, is drawn with its own colour below.
  if (colourIndex == 23 || colourIndex == 27) {
    // The list's own colours: the theme picks 27 for a selected row, 23 otherwise.
    UINT drawState = colourIndex == 27 ? (state | ODS_SELECTED) : (state & ~ODS_SELECTED);
    if (ellipsis)
      DrawListCellTextEx(pDC->GetSafeHdc(), text, &cell, format, 0, drawState);
    else
      DrawListCellText(pDC->GetSafeHdc(), text, &cell, format, 0, drawState);
    return;
  }
  COLORREF colour = 0;
  // GetUiColor fills only the fourth out-parameter here. The colour stays 0 if it writes nothing.
  GetUiColor(colourIndex, nullptr, nullptr, &colour, nullptr);
  COLORREF previous = pDC->SetTextColor(colour);
  // Transparent mode keeps the background the list already painted behind the text.
  int mode = pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(text, &cell, format | DT_NOPREFIX | (ellipsis ? DT_END_ELLIPSIS : 0));
  // Mode and colour are restored because the DC is shared with the rest of the row's drawing.
  pDC->SetBkMode(mode);
  pDC->SetTextColor(previous);
}

void CTaskList::drawCellBitmap(CDC* pDC, CBitmap& bitmap, const CRect& cell) {
  // An unloaded bitmap draws nothing.
  if (!bitmap.GetSafeHandle()) return;
  // Centred vertically with m_nBitmapHeight. A 20-pixel cell and a 16-pixel bitmap give cell.top +
  // 2.
  DrawListBitmap(pDC->GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), cell.left,
                 cell.top + (cell.Height() - m_nBitmapHeight) / 2, 255);
}

CString CTaskList::GetCellText(const TaskItemData* data, int columnId) {
  CTodoRecord* record = data ? data->record : nullptr;
  CString text;
  // Null data or a null record gives an empty text, which DrawColumn skips.
  if (!record) return text;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  switch (columnId) {
    case eTaskColDescription:
      record->GetField(eTodoDescription, text);
      RemoveLeadingSpacesEx(text);
      break;
    case eTaskColPriority: {
      int priority = 0;
      // The number is shown only when the read returns 0; otherwise the cell stays empty.
      if (record->GetField(eTodoPriority, priority) == 0) text.Format("%d", priority);
      break;
    }
    case eTaskColDueDate: {
      BOOL completed = record->IsTrue(eTodoCompleted);
      BuildDateStringGMT(
          completed && m_bMarkCompletionDate ? record->GetCompleteDate() : record->GetDueDate(), text, 1);
      break;
    }
    case eTaskColCategory:
      // In the category orders an item is listed once per category, so this cell names only the
      // category that item is listed under.
      if (data->categoryId != 0xFFFFFFFF) {
        record->GetCatNameByID(static_cast<int>(data->categoryId), text);
      } else if (m_dwCategoryShown != 0 && m_dwCategoryShown != static_cast<DWORD>(-3)) {
        record->GetCatNameByID(static_cast<int>(m_dwCategoryShown), text);
        if (record->GetCatIDCount() > 1) text += skarn::sharekit::loadString(IDS_TASK_MORE_CATEGORIES);
      } else {
        CDbCatMemberField& members = record->GetCatMemberField();
        int id = members.GetFirst();
        // A record with no category shows the name of id 0.
        if (id == 0) {
          record->GetCatNameByID(0, text);
          break;
        }
        CString separator = skarn::sharekit::loadString(IDS_TASK_CATEGORY_SEPARATOR);
        // Categories 3 and 5 give the name of 3, the separator, then the name of 5.
        for (; id != 0; id = members.GetNext()) {
          CString name;
          record->GetCatNameByID(id, name);
          if (!text.IsEmpty()) text += separator;
          text += name;
        }
      }
      break;
    default:
      break;
  }
  return text;
}

int CTaskList::GetCellColour(const TaskItemData* data, int columnId, BOOL bHighlighted) {
  int colour = bHighlighted ? 27 : 23;
  CTodoRecord* record = data ? data->record : nullptr;
  // Only the due date column can change colour.
  if (!record || columnId != eTaskColDueDate) return colour;
  BOOL completed = record->IsTrue(eTodoCompleted);
  __int64 date = completed && m_bMarkCompletionDate ? record->GetCompleteDate() : record->GetDueDate();
  // A completed record is never shown as overdue (28), so in practice only the due date of open
  // records is tested.
  return IsOverdue(date) && !completed ? 28 : colour;
}

void CTaskList::DrawColumn(CDC* pDC, int nColumn, DWORD_PTR dwItemData, CRect& rcCell, UINT nItemState, int,
                           BOOL bHighlighted) {
  if (!pDC || !dwItemData || rcCell.IsRectEmpty()) return;
  auto* data = reinterpret_cast<TaskItemData*>(dwItemData);
  CTodoRecord* record = data->record;
  if (!record) return;
  // nColumn is a display index, and SubItemFromIndex maps it to the eTaskColumn id.
  int id = SubItemFromIndex(nColumn);
  switch (id) {
    case eTaskColDescription:
    case eTaskColPriority:
    case eTaskColDueDate:
    case eTaskColCategory: {
      CString text = GetCellText(data, id);
      if (!text.IsEmpty())
        drawCellText(pDC, text, rcCell, GetCellColour(data, id, bHighlighted), nItemState,
                     id == eTaskColPriority || id == eTaskColCategory);
      break;
    }
    case eTaskColNote:
      if (!record->IsStringFieldEmpty(eTodoNote)) drawCellBitmap(pDC, m_bmpNote, rcCell);
      break;
    case eTaskColPrivate:
      if (record->IsTrue(eTodoPrivate)) drawCellBitmap(pDC, m_bmpPrivate, rcCell);
      break;
    case eTaskColCompleted:
      if (record->IsTrue(eTodoCompleted))
        drawCellBitmap(pDC, bHighlighted ? m_bmpCheckHighlighted : m_bmpCheck, rcCell);
      break;
    default:
      break;
  }
}

void CTaskList::StrikeOutEntry(CTodoRecord* pRecord, CRect& rect, BOOL bAnimate) {
  if (!pRecord) return;
  CString text;
  pRecord->GetField(eTodoDescription, text);
  RemoveLeadingSpacesEx(text);
  CDC* dc = GetDC();
  if (!dc) return;
  // The UI font is selected only to measure, and it is put back before the line is drawn with the
  // DC's current pen.
  CFont* previous = dc->SelectObject(CFont::FromHandle(GetUiFont()));
  // Measures at most what fits in the rectangle, plus one trailing space.
  TruncateText(text, dc->GetSafeHdc(), rect.Width(), 1);
  text += " ";
  int width = GetTextWidth(text, dc->GetSafeHdc());
  dc->SelectObject(previous);
  // The line runs through the vertical middle of the rectangle.
  int y = (rect.top + rect.bottom) / 2;
  int x = rect.left;
  if (bAnimate) {
    // The line is drawn in 30 steps. A width of 200 gives a step of 6, so 180 pixels are drawn,
    // and the last 20 pixels are drawn after the loop.
    int step = std::max(width / 30, 1);
    for (int i = 0; i < 30; ++i) {
      dc->MoveTo(x, y);
      dc->LineTo(x + step, y);
      x += step;
      // The wait reads the platform's tick count, which moves under a virtual clock too.
      DWORD start = ::GetTickCount();
      // Busy-waits over 10 ms after each step, so the animation takes at least about 300 ms and
      // blocks the thread.
      while (::GetTickCount() - start <= 10) {
      }
    }
    if (x < rect.left + width) {
      dc->MoveTo(x, y);
      dc->LineTo(rect.left + width, y);
    }
  } else {
    dc->MoveTo(rect.left, y);
    // Without animation the line reaches 2 pixels past the measured width.
    dc->LineTo(rect.left + width + 2, y);
  }
  ReleaseDC(dc);
}
