/*
 * Implements the address list control: building its icon lists and columns, saving and restoring
 * the column layout as a profile string, inserting and deleting items, walking the selection,
 * routing typed input to the lookup edit, the category pop-up in report view, and the text, image
 * and tooltip given to the icon views. Initialize must run before the list is used, because column
 * set-up, the category menu and the tips all read the table and combo it stores. Each item's data
 * is a CAddrRecord pointer or a no-record marker, and the list deletes those records when it is
 * emptied or destroyed. DrawColumn draws the report cells, so the display-info and tip handlers
 * skip report view.
 */
#include "sharekit/CDetailViewAddrList.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/WinText.h"
#include "sharekit/AddrSortOrder.h"
#include "sharekit/AddressFormat.h"
#include "sharekit/CDesktopBusy.h"
#include "sharekit/CLookupEdit.h"

namespace {

// Item data is either a record pointer or a marker that IsNoAddrRecord recognises. The marker maps
// to null, so callers only have to test one value.
CAddrRecord* recordOf(DWORD_PTR data) {
  return IsNoAddrRecord(data) ? nullptr : reinterpret_cast<CAddrRecord*>(data);
}

// Reads a field with its leading spaces removed, so a field holding only spaces counts as empty in
// the icon image choice.
CString fieldText(CAddrRecord* record, int field) {
  CString text;
  record->GetField(field, text);
  RemoveLeadingSpacesEx(text);
  return text;
}

// Reads the decimal numbers of a stored layout: counts in parentheses and the numbers after them.
class NumberReader {
 public:
  // Parses the given text in place without copying it, so the text must outlive the reader.
  explicit NumberReader(const char* text) : m_at(text) {}
  // Skips to the next '(', reads the number after it and steps over a following ')'. Returns false
  // when no '(' remains or no number follows. For "(2) 0 180" it yields 2 and leaves the position
  // at " 0 180".
  bool count(long& value) {
    while (*m_at && *m_at != '(') ++m_at;
    if (!*m_at) return false;
    ++m_at;
    bool read = next(value);
    if (*m_at == ')') ++m_at;
    return read;
  }
  // Reads one decimal number after any spaces and advances past it. On text that is not a number
  // the position stays where it was and false is returned.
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

// Cuts a text to at most `bytes` bytes without splitting a UTF-8 character.
CString cutWhole(const CString& text, int bytes) {
  // Example: "abé", with é taking two bytes, has length 4. With bytes 3, text[3] is a continuation
  // byte, so end steps back to 2 and "ab" is returned.
  if (text.GetLength() <= bytes) return text;
  int end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.Left(end);
}

}  // namespace

// Commands 2304–2559 are the category choices placed in the pop-up menu, and 33932 is its
// categories entry. OnClick posts the chosen command back to this window, so these entries receive
// it.
BEGIN_MESSAGE_MAP(CDetailViewAddrList, CTuvoUIListViewCtrl)
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT(LVN_GETINFOTIP, OnGetInfoTip)
ON_NOTIFY_REFLECT(LVN_DELETEALLITEMS, OnDeleteAllItems)
ON_WM_CHAR()
ON_COMMAND_RANGE(2304, 2559, OnCategoryChange)
ON_COMMAND(33932, OnCategoryDialog)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CDetailViewAddrList::CDetailViewAddrList() {
  // The bitmaps and the hand cursor come from the resource module, which CResourceSwitch makes
  // current while they load.
  HINSTANCE resources = skarn::sharekit::library().resourceModule();
  CResourceSwitch use(resources);
  m_bmpPrivate.LoadBitmap(IDB_TASK_PRIVATE);
  m_bmpNote.LoadBitmap(IDB_TASK_NOTE);
  BITMAP info{};
  // DrawColumn uses the private bitmap's height to centre both the private and the note icons
  // vertically. It stays 0 if the bitmap fails to load.
  if (m_bmpPrivate.GetSafeHandle() && m_bmpPrivate.GetBitmap(&info)) m_nIconHeight = info.bmHeight;
  m_hHandCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_TASK_HAND));
}

CDetailViewAddrList::~CDetailViewAddrList() {
  // Deletes the records still held by the items when the window outlives OnDestroy. If OnDestroy
  // already ran, the list is empty and nothing happens.
  if (GetSafeHwnd()) DV_DeleteAll();
}

// ---- Set-up and columns -----------------------------------------------------------------------------

void CDetailViewAddrList::buildIconLists() {
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  // Rebuilds one image list from scratch and skips bitmaps that fail to load, so the image indices
  // follow the order of the ids that did load.
  auto build = [](CImageList& list, int size, std::initializer_list<UINT> ids) {
    list.DeleteImageList();
    list.Create(size, size, ILC_COLOR24 | ILC_MASK, 1, 1);
    for (UINT id : ids) {
      CBitmap bitmap;
      if (!bitmap.LoadBitmap(id)) continue;
      // Pixels of 0xFF0000 are painted in the current window colour. That colour is fixed into the
      // images, which is why OnSysColorChange rebuilds them.
      ReplaceBitmapColor(static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0xFF0000, ::GetSysColor(COLOR_WINDOW));
      list.Add(&bitmap, RGB(255, 0, 255));
    }
  };
  // The order person, company, private gives the image indices 0, 1 and 2 that OnGetDispInfo
  // returns.
  build(m_smallIcons, 16, {IDB_ADDR_SMALL_PERSON, IDB_ADDR_SMALL_COMPANY, IDB_ADDR_SMALL_PRIVATE});
  build(m_largeIcons, 32, {IDB_ADDR_LARGE_PERSON, IDB_ADDR_LARGE_COMPANY, IDB_ADDR_LARGE_PRIVATE});
}

BOOL CDetailViewAddrList::Initialize(CAddrTable* table, CCategoryCombo* combo) {
  // These are stored first because InitializeColumns, the category menu and the cell texts read
  // them.
  m_pAddrTable = table;
  m_pCategoryCombo = combo;
  HINSTANCE resources = skarn::sharekit::library().resourceModule();
  m_headerImages.DeleteImageList();
  m_headerImages.Create(16, 16, ILC_MASK | ILC_COLOR24, 2, 1);
  // Index 0 is the private icon and 1 is the note icon, which are the image numbers
  // InitializeColumns gives those columns.
  for (UINT icon : {IDI_TASK_HEADER_PRIVATE, IDI_TASK_HEADER_NOTE})
    m_headerImages.Add(::LoadIcon(resources, MAKEINTRESOURCE(icon)));
  buildIconLists();
  SetImageList(&m_smallIcons, LVSIL_SMALL);
  if (GetHeaderCtrl())
    GetHeaderCtrl()->SendMessage(HDM_SETIMAGELIST, 0,
                                 reinterpret_cast<LPARAM>(m_headerImages.GetSafeHandle()));
  InitializeColumns();
  SetControlColors();
  return TRUE;
}

BOOL CDetailViewAddrList::InitializeColumns() {
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  // Icon columns get an empty heading text and show the header image instead. Every column except
  // Name can be hidden.
  auto define = [this](int id, const CString& name, int width, BOOL icon, int image) {
    CTuvoLVColumn column(id, width, icon, TRUE, icon, image, icon ? "" : name.GetString(), name);
    column.m_bCanHide = id != eAddrColName;
    InitializeColumn(column);
  };
  auto text = [](UINT id) { return skarn::sharekit::loadString(id); };
  // The older table format (IsPreTundrel) picks a different heading string for each of the three
  // address columns.
  bool earlier = m_pAddrTable && m_pAddrTable->IsPreTundrel();
  define(eAddrColName, text(IDS_ADDR_COL_NAME), 180, FALSE, -1);
  define(eAddrColNickname, text(IDS_ADDR_COL_NICKNAME), 110, FALSE, -1);
  define(eAddrColBirthday, text(IDS_ADDR_COL_BIRTHDAY), 110, FALSE, -1);
  define(eAddrColAnniversary, text(IDS_ADDR_COL_ANNIVERSARY), 110, FALSE, -1);
  define(eAddrColAssistantName, text(IDS_ADDR_COL_ASSISTANT_NAME), 110, FALSE, -1);
  define(eAddrColAssistantPhone, text(IDS_ADDR_COL_ASSISTANT_PHONE), 110, FALSE, -1);
  define(eAddrColJobTitle, text(IDS_ADDR_COL_JOB_TITLE), 180, FALSE, -1);
  define(eAddrColCompany, text(IDS_ADDR_COL_COMPANY), 180, FALSE, -1);
  define(eAddrColProfession, text(IDS_ADDR_COL_PROFESSION), 180, FALSE, -1);
  define(eAddrColCategory, text(IDS_TASK_COL_CATEGORY), 110, FALSE, -1);
  define(eAddrColNote, text(IDS_TASK_COL_NOTE), 29, TRUE, 1);
  define(eAddrColPrivate, text(IDS_TASK_COL_PRIVATE), 29, TRUE, 0);
  define(eAddrColAddress1, text(earlier ? IDS_ADDR_COL_ADDRESS : IDS_ADDR_COL_WORK_ADDRESS), 180, FALSE, -1);
  define(eAddrColAddress2, text(earlier ? IDS_ADDR_COL_ADDRESS_2 : IDS_ADDR_COL_HOME_ADDRESS), 180, FALSE,
         -1);
  define(eAddrColAddress3, text(earlier ? IDS_ADDR_COL_ADDRESS_3 : IDS_ADDR_COL_OTHER_ADDRESS), 180, FALSE,
         -1);
  define(eAddrColPrimaryContact, text(IDS_ADDR_COL_PRIMARY_CONTACT), 110, FALSE, -1);
  // Columns that depend on the table are defined only when a table is set. These are four custom
  // columns with ids 8–11, one phone column per phone label with id 17 plus the label index, and
  // the two chat columns when the table has chat labels.
  if (m_pAddrTable) {
    for (int n = 1; n <= 4; ++n)
      define(eAddrColCustom1 + n - 1, m_pAddrTable->GetCustomLabel(n), 110, FALSE, -1);
    for (int i = 0; i < m_pAddrTable->GetPhoneLabelCount(); ++i) {
      CString label = m_pAddrTable->GetPhoneLabelStringFromLabelID(i);
      // The colon is stripped from the phone label before it is used as a heading.
      label.Remove(':');
      define(eAddrColPhone0 + i, label, 110, FALSE, -1);
    }
    if (m_pAddrTable->GetChatLabelCount() > 0) {
      define(eAddrColChat1, text(IDS_ADDR_COL_CHAT_1), 110, FALSE, -1);
      define(eAddrColChat2, text(IDS_ADDR_COL_CHAT_2), 110, FALSE, -1);
    }
  }
  define(eAddrColWeb, text(IDS_ADDR_COL_WEB), 110, FALSE, -1);
  return TRUE;
}

void CDetailViewAddrList::RefreshCustomLabels() {
  if (!m_pAddrTable) return;
  // Column ids 8–11 map to custom label numbers 1–4, so id - 7 is the label number.
  for (int id = eAddrColCustom1; id <= eAddrColCustom1 + 3; ++id)
    UpdateColumnText(id, m_pAddrTable->GetCustomLabel(id - 7));
}

const char* CDetailViewAddrList::headingKey() const {
  // Separate profile keys keep the layouts of the two table formats apart, because their column
  // sets differ.
  return m_pAddrTable && m_pAddrTable->IsPreTundrel() ? "AddressHeadingPt" : "AddressHeadingT";
}

void CDetailViewAddrList::showDefaultColumns(BOOL alternativeDefault) {
  static constexpr int kDefault[] = {eAddrColName,     eAddrColCompany, eAddrColPrimaryContact,
                                     eAddrColCategory, eAddrColPrivate, eAddrColNote};
  static constexpr int kAlternative[] = {eAddrColName,    eAddrColPrimaryContact, eAddrColCategory,
                                         eAddrColPrivate, eAddrColNote,           eAddrColCompany};
  // ShowColumn is called in array order, so the alternative layout differs from the default one by
  // putting Company last instead of second.
  for (int id : alternativeDefault ? kAlternative : kDefault) ShowColumn(id, -1);
}

BOOL CDetailViewAddrList::ReadHeaderColumnInfo(const char* section, BOOL alternativeDefault) {
  if (!section) return FALSE;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  // A missing key reads as an empty string, which ApplyHeaderState turns into the default layout.
  return ApplyHeaderState(TUIGetProfileString(section, headingKey(), ""), alternativeDefault);
}

BOOL CDetailViewAddrList::ApplyHeaderState(const CString& value, BOOL alternativeDefault) {
  // The columns are rebuilt from their definitions before any stored layout is applied.
  DeleteColumns();
  InitializeColumns();
  // An empty value, as on first use, gives the default layout with fitted widths.
  if (value.IsEmpty()) {
    showDefaultColumns(alternativeDefault);
    SetFitDefaultWidths(TRUE);
    return TRUE;
  }
  NumberReader reader(value.GetString());
  long shown = 0;
  // A layout with no leading count, or with a count of 0 or less, is refused with FALSE.
  if (!reader.count(shown) || shown <= 0) return FALSE;
  // The stored layout is used only when it names every defined column exactly once; a layout of
  // another column set (labels changed, columns added since) gives the default layout instead.
  struct Entry {
    int id;
    int width;
  };
  std::vector<Entry> showIt, hideIt;
  std::set<int> seen;
  // A layout that shows more columns than are defined cannot belong to this column set.
  bool whole = shown <= GetColumnDefCount();
  for (long i = 0; whole && i < shown; ++i) {
    long id = 0, width = 0;
    // Each entry must read an id and a width, name a defined column, and not repeat an id already
    // seen in either section.
    whole = reader.next(id) && reader.next(width) && FindColumnDef(static_cast<int>(id)) &&
            seen.insert(static_cast<int>(id)).second;
    // A negative stored width is taken as 0.
    if (whole) showIt.push_back({static_cast<int>(id), static_cast<int>(std::max<long>(width, 0))});
  }
  long hidden = 0;
  // The hidden section is optional to parse. The check below still requires every defined column
  // to appear, so the section can only be left out when all columns are shown.
  if (whole && reader.count(hidden) && hidden > 0) {
    for (long i = 0; whole && i < hidden; ++i) {
      long id = 0, width = 0;
      whole = reader.next(id) && reader.next(width) && FindColumnDef(static_cast<int>(id)) &&
              seen.insert(static_cast<int>(id)).second;
      if (whole) hideIt.push_back({static_cast<int>(id), static_cast<int>(std::max<long>(width, 0))});
    }
  }
  if (!whole || static_cast<int>(seen.size()) != GetColumnDefCount()) {
    showDefaultColumns(alternativeDefault);
    SetFitDefaultWidths(TRUE);
    return TRUE;
  }
  // Shown columns are added in stored order, which restores their display order. Hidden columns
  // only keep their width for when they are shown again.
  for (const Entry& e : showIt) ShowColumn(e.id, e.width);
  for (const Entry& e : hideIt) FindColumnDef(e.id)->m_nSavedWidth = e.width;
  // Widths that are all the defaults were never set by the user: they are fitted as at first use.
  SetFitDefaultWidths(std::all_of(showIt.begin(), showIt.end(), [this](const Entry& e) {
    return FindColumnDef(e.id)->m_nWidth == e.width;
  }));
  return TRUE;
}

// The layout is "(shown)", then the id and width of each shown column in display order, then
// "(hidden)" and the id and saved width of each definition not shown. Example: Name at 180 and
// then Category at 110, out of 20 definitions, gives "(2) 0 180 3 110 (18)" followed by the 18
// hidden pairs.
CString CDetailViewAddrList::BuildHeaderState() {
  CHeaderCtrl* header = GetHeaderCtrl();
  int count = header ? header->GetItemCount() : 0;
  // With no header or no columns there is nothing to store, and WriteHeaderColumnInfo then writes
  // nothing.
  if (count <= 0) return CString();
  std::vector<int> order(static_cast<size_t>(count));
  GetColumnOrderArray(order.data(), count);
  CString value, part;
  value.Format("(%d)", count);
  for (int index : order) {
    // The order array holds column indices in display order. Each index is turned into its column
    // id, which is what ApplyHeaderState checks against the definitions.
    part.Format(" %d %d", SubItemFromIndex(index), GetStoredColumnWidth(index));
    value += part;
  }
  // The hidden count is the number of definitions not in the header. The loop after it lists the
  // definitions marked as not shown.
  part.Format(" (%d)", GetColumnDefCount() - count);
  value += part;
  for (int i = 0; i < GetColumnDefCount(); ++i) {
    const CTuvoLVColumn* def = GetColumnDef(i);
    if (def->m_bShown) continue;
    part.Format(" %d %d", def->m_nID, def->m_nSavedWidth);
    value += part;
  }
  return value;
}

BOOL CDetailViewAddrList::WriteHeaderColumnInfo(const char* section) {
  if (!section || !GetHeaderCtrl()) return FALSE;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  CString value = BuildHeaderState();
  if (value.IsEmpty()) return FALSE;
  return TUIWriteProfileString(section, headingKey(), value, 1);
}

// The image list for the new mode is set before the base class switches modes.
BOOL CDetailViewAddrList::SetViewMode(int nMode) {
  if (nMode == kLargeIcons) SetImageList(&m_largeIcons, LVSIL_NORMAL);
  if (nMode == kReport && GetHeaderCtrl())
    GetHeaderCtrl()->SendMessage(HDM_SETIMAGELIST, 0,
                                 reinterpret_cast<LPARAM>(m_headerImages.GetSafeHandle()));
  if (nMode == kSmallIcons) SetImageList(&m_smallIcons, LVSIL_SMALL);
  return CTuvoUIListViewCtrl::SetViewMode(nMode);
}

void CDetailViewAddrList::OnSysColorChange() {
  CTuvoUIListViewCtrl::OnSysColorChange();
  buildIconLists();
  // Re-attaches the rebuilt list, replacing the old one, only for the icon mode in use.
  if (GetViewMode() == kLargeIcons) SetImageList(&m_largeIcons, LVSIL_NORMAL);
  if (GetViewMode() == kSmallIcons) SetImageList(&m_smallIcons, LVSIL_SMALL);
}

// ---- Items ------------------------------------------------------------------------------------------

void CDetailViewAddrList::DV_SetListBy(int listBy) {
  // Changing the list-by mode re-sorts by Name for a nonzero value and by Company for 0. Passing
  // the current value leaves the sort as it is.
  if (listBy != m_nListBy) SetSortOrder(listBy ? eAddrColName : eAddrColCompany, TRUE);
  m_nListBy = listBy;
}

int CDetailViewAddrList::DV_InsertRecord(int index, CAddrRecord* record, BOOL sorted) {
  if (!record) return -1;
  // An unsorted insert goes at the caller's index. A sorted insert ignores that index and asks
  // DV_GetIndexToInsert for the place.
  if (!sorted) return InsertRecord(index, reinterpret_cast<DWORD_PTR>(record), TRUE, -1);
  index = static_cast<int>(DV_GetIndexToInsert(record));
  if (GetViewMode() == kReport) return InsertRecord(index, reinterpret_cast<DWORD_PTR>(record), TRUE, -1);
  // In icon views the new item is placed one pixel to the right of and below the item before it,
  // or at (-1, -1) when it becomes the first item.
  POINT at{-1, -1};
  if (index > 0) {
    SendMessage(LVM_GETITEMPOSITION, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&at));
    ++at.x;
    ++at.y;
  }
  int inserted = InsertRecord(index, reinterpret_cast<DWORD_PTR>(record), TRUE, -1);
  if (inserted >= 0)
    SendMessage(LVM_SETITEMPOSITION32, static_cast<WPARAM>(inserted), reinterpret_cast<LPARAM>(&at));
  return inserted;
}

BOOL CDetailViewAddrList::DV_DeleteItem(int index) {
  BOOL deleted = DeleteItem(index);
  // In report view the whole list is repainted after a deletion.
  if (deleted && GetViewMode() == kReport) Invalidate(TRUE);
  return deleted;
}

void CDetailViewAddrList::DV_DeleteAll() {
  const int count = GetItemCount();
  if (count == 0) return;
  // The item data is copied out first because DeleteAllItems removes the items that hold it. The
  // records are deleted afterwards, skipping the no-record marker.
  std::vector<DWORD_PTR> items(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) items[static_cast<size_t>(i)] = GetItemData(i);
  DeleteAllItems();
  for (DWORD_PTR data : items) delete recordOf(data);
}

// Returning TRUE for LVN_DELETEALLITEMS tells the list view not to send LVN_DELETEITEM for each
// item.
void CDetailViewAddrList::OnDeleteAllItems(NMHDR*, LRESULT* pResult) {
  *pResult = TRUE;  // nothing here needs a notification for each item
}

POSITION CDetailViewAddrList::DV_GetFirstSelectedItemPosition() {
  int first = GetFirstSelectedItem();
  // A POSITION holds the item index plus 1, so item 0 is not confused with the null end marker.
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}

int CDetailViewAddrList::DV_GetNextSelectedItem(POSITION& pos) {
  // Returns the index encoded in pos and moves pos to the next selected item. Example: with items
  // 2 and 5 selected, pos 3 returns 2 and becomes 6, then pos 6 returns 5 and becomes null.
  int index = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
  int next = index + 1;
  while (next < GetItemCount() && !IsItemSelected(next)) ++next;
  pos = next < GetItemCount() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1)) : nullptr;
  return index;
}

int CDetailViewAddrList::DV_Resort() {
  // The sort order object lives on the stack for the whole SortItems call, which hands its address
  // to each Compare call.
  skarn::sharekit::AddrSortOrder order(m_nListBy, static_cast<size_t>(GetItemCount()));
  return SortItems(skarn::sharekit::AddrSortOrder::Compare, reinterpret_cast<DWORD_PTR>(&order));
}

BOOL CDetailViewAddrList::IsRecordPrivate(DWORD_PTR dwItemData) {
  CAddrRecord* record = recordOf(dwItemData);
  return record && record->IsTrue(eAddrPrivate);
}

void CDetailViewAddrList::OnDestroy() {
  // Records are deleted while the window still exists, since the item data can't be read once it
  // is destroyed.
  DV_DeleteAll();
  CTuvoUIListViewCtrl::OnDestroy();
}

// ---- Input ------------------------------------------------------------------------------------------

BOOL CDetailViewAddrList::PreTranslateMessage(MSG* pMsg) {
  // Enter, with or without Alt, asks the owner to edit the selection and is consumed. Every other
  // message is left to normal dispatch.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_RETURN) {
    if (CWnd* owner = GetOwnerWindow()) owner->PostMessage(WM_MODULE_EDIT_SELECTION, 0, 0);
    return TRUE;
  }
  return FALSE;
}

void CDetailViewAddrList::clearLookupEdit() {
  if (m_pLookupEdit && m_pLookupEdit->GetSafeHwnd()) m_pLookupEdit->Clear();
}

void CDetailViewAddrList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Paging and arrow keys, like a mouse click, clear the lookup text before the list moves.
  if (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP || nChar == VK_DOWN) clearLookupEdit();
  CTuvoUIListViewCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDetailViewAddrList::OnLButtonDown(UINT nFlags, CPoint point) {
  clearLookupEdit();
  CTuvoUIListViewCtrl::OnLButtonDown(nFlags, point);
}

void CDetailViewAddrList::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Characters that DVC_IsLookupChar accepts go to the lookup edit instead of the list's own key
  // handling.
  if (m_pLookupEdit && m_pLookupEdit->GetSafeHwnd() && DVC_IsLookupChar(nChar)) {
    m_pLookupEdit->OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  CTuvoUIListViewCtrl::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CDetailViewAddrList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // In report view the hand cursor marks the category cell as clickable. A masked private record
  // is excluded, matching the cases where OnClick opens its menu.
  if (GetViewMode() == kReport) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    // LVM_SUBITEMHITTEST returns the item under the point and fills iSubItem with a column index,
    // which SubItemFromIndex turns into a column id.
    int item = static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item >= 0) {
      CAddrRecord* record = recordOf(GetItemData(item));
      bool masked = record && record->IsTrue(eAddrPrivate) && GetMaskPrivate();
      if (!masked && SubItemFromIndex(hit.iSubItem) == eAddrColCategory && message != 0 && m_hHandCursor) {
        ::SetCursor(m_hHandCursor);
        return TRUE;
      }
    }
  }
  return CTuvoUIListViewCtrl::OnSetCursor(pWnd, nHitTest, message);
}

void CDetailViewAddrList::OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (GetViewMode() != kReport) return;
  auto* activate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  int item = activate->iItem;
  // The menu opens only for a click on the one selected item.
  if (item < 0 || GetSelectedCount() != 1 || GetFirstSelectedItem() != item) return;
  CAddrRecord* record = recordOf(GetItemData(item));
  if (!record || (record->IsTrue(eAddrPrivate) && GetMaskPrivate())) return;
  if (SubItemFromIndex(activate->iSubItem) != eAddrColCategory) return;
  CMenu popup;
  popup.CreatePopupMenu();
  CDbCatMgr* manager = m_pAddrTable ? m_pAddrTable->GetCategoryManager() : nullptr;
  // The category list is filled from the category manager only for the older table format, and
  // only when there is a manager and a combo. Otherwise, or when that fill adds no items, the menu
  // holds a single entry that opens the categories dialog.
  if (!m_pAddrTable || !m_pAddrTable->IsPreTundrel() || !manager || !m_pCategoryCombo ||
      FillCategoryMenu(manager, m_pCategoryCombo, &popup) == 0) {
    CResourceSwitch use(skarn::sharekit::library().resourceModule());
    popup.AppendMenu(MF_STRING, 33932, skarn::sharekit::loadString(IDS_ADDR_CATEGORIES) + "...");
  }
  CRect rect;
  GetItemRect(item, &rect, LVIR_BOUNDS);
  // The menu is anchored horizontally at the click and vertically at the bottom of the item's row.
  CPoint point(activate->ptAction.x, rect.bottom);
  ClientToScreen(&point);
  UINT command = 0;
  {
    // The desktop counts the open menu as a dialog: no synchronisation reloads the list under it,
    // so the choice goes to the record it was opened for.
    CDesktopBusy busy(GetTopLevelParent());
    command = popup.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y,
                                   GetParent() ? GetParent() : this);
  }
  // TPM_RETURNCMD makes the menu return the choice instead of sending it. Posting it routes it
  // through this window's message map to OnCategoryChange or OnCategoryDialog once this handler
  // has returned.
  if (command != 0) PostMessage(WM_COMMAND, command, 0);
  // This is set before the posted command is handled, because posted messages run only after this
  // handler returns.
  m_nClickedCategoryItem = item;
  popup.DestroyMenu();
}

void CDetailViewAddrList::OnCategoryChange(UINT nID) {
  // Handles one category command from the menu, with the command id selecting the category.
  DVC_CategoryChange(m_pAddrTable, GetMaskPrivate(), nID, m_pCategoryCombo);
}

void CDetailViewAddrList::OnCategoryChange() {
  DVC_CategoryChange(m_pAddrTable, GetMaskPrivate());
}

// ---- Icon views -------------------------------------------------------------------------------------

CString CDetailViewAddrList::GetIconText(CAddrRecord* record) {
  if (!record) return CString();
  CString text;
  // A masked private record shows a fixed text instead of the name.
  if (record->IsTrue(eAddrPrivate) && GetMaskPrivate()) {
    CResourceSwitch use(skarn::sharekit::library().resourceModule());
    text = skarn::sharekit::loadString(IDS_ADDR_PRIVATE);
  } else {
    FormatName(record, text);
  }
  return cutWhole(text, 29);
}

void CDetailViewAddrList::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // DrawColumn draws report cells, so report view is not served here.
  if (GetViewMode() == kReport) return;
  auto* info = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
  CAddrRecord* record = recordOf(info->item.lParam);
  if (!record) return;
  if (info->item.mask & LVIF_IMAGE) {
    // The image is 2 for a masked private record, 1 for a record with a company but no first or
    // last name, and 0 otherwise. These follow the icon-list order set in buildIconLists.
    if (record->IsTrue(eAddrPrivate) && GetMaskPrivate())
      info->item.iImage = 2;
    else
      info->item.iImage = fieldText(record, eAddrLastName).IsEmpty() &&
                                  fieldText(record, eAddrFirstName).IsEmpty() &&
                                  !fieldText(record, eAddrCompany).IsEmpty()
                              ? 1
                              : 0;
  }
  if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
    // The text must fit both the caller's buffer and 30 bytes, less one for the terminator. With
    // cchTextMax 20 it is cut to 19 bytes.
    CString text = cutWhole(GetIconText(record), std::min(info->item.cchTextMax, 30) - 1);
    // The terminator is copied too, so the buffer holds a complete string.
    std::memcpy(info->item.pszText, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
  }
}

CString CDetailViewAddrList::GetTipText(CAddrRecord* record) {
  // Masked private records get no tip.
  if (!record || (record->IsTrue(eAddrPrivate) && GetMaskPrivate())) return CString();
  CString last, first, middle, company;
  record->GetField(eAddrLastName, last);
  record->GetField(eAddrFirstName, first);
  record->GetField(eAddrMiddleName, middle);
  record->GetField(eAddrCompany, company);
  for (CString* s : {&last, &first, &middle, &company}) RemoveTabs(*s);
  // Turns a text into lines that each end in '\n', treating CRLF as one break. An empty text gives
  // a single "\n", and "a\nb" gives "a\nb\n".
  auto lines = [](CString text) {
    CString out;
    text.Replace("\r\n", "\n");
    int start = 0;
    while (start <= text.GetLength()) {
      int end = text.Find('\n', start);
      if (end < 0) end = text.GetLength();
      out += text.Mid(start, end - start) + "\n";
      start = end + 1;
    }
    return out;
  };
  CString tip;
  // Single-line name parts are joined into one full name. If any part spans several lines, first,
  // middle and last are listed line by line.
  if (!last.IsEmpty() || !first.IsEmpty() || !middle.IsEmpty()) {
    if (!IsMultiline(last) && !IsMultiline(first) && !IsMultiline(middle))
      tip = FullName(first, middle, last, FALSE) + "\n";
    else
      tip = lines(first) + lines(middle) + lines(last);
  }
  if (!company.IsEmpty()) tip += lines(company);
  // A blank line separates the name block from the custom fields.
  tip += "\n";
  if (m_pAddrTable) {
    for (int n = 1; n <= 4; ++n) {
      CString value = record->GetCustom(n);
      if (value.IsEmpty()) continue;
      tip += m_pAddrTable->GetCustomLabel(n) + ":";
      CString body = lines(value);
      // Lines after the first in a custom value are indented with a tab. "x\ny" is added after its
      // label as "\tx\n\ty\n", with the final tab dropped.
      body.Replace("\n", "\n\t");
      tip += "\t" + body.Left(body.GetLength() - 1);
    }
  }
  // Trailing newlines are removed, including the separator line when no custom value follows it.
  tip.TrimRight("\n");
  return tip;
}

void CDetailViewAddrList::OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (GetViewMode() == kReport) return;
  auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(pNMHDR);
  if (tip->iItem < 0 || !tip->pszText || tip->cchTextMax <= 0) return;
  // The text is cut to the caller's buffer less the terminator, on a character boundary. Cutting
  // can leave a trailing newline, which is then dropped.
  CString text = cutWhole(GetTipText(recordOf(GetItemData(tip->iItem))), tip->cchTextMax - 1);
  if (text.Right(1) == "\n") text = text.Left(text.GetLength() - 1);
  std::memcpy(tip->pszText, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
}
