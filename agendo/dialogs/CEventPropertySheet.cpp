/*
 * Edits one date event on the General, Repeat and Note pages, next to a column of sheet controls:
 * New, Private and the category controls. With table data format 0 the categories are a checked
 * list with two listing modes; otherwise they are a single-choice combo. OnCreate makes the
 * column, OnInitDialog places it, loads the categories and opens the requested page, and the sheet
 * relays two messages between the pages. OK runs ValidateAndStore, which checks the entries and
 * writes the chosen categories into the event's pending categories.
 */
#include "agendo/dialogs/CEventPropertySheet.h"

#include <algorithm>
#include <ctime>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/dialogs/EventTimes.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "platform/mfc/ResourceChain.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "sharekit/HostMessages.h"
#include "sharekit/SheetColumn.h"

namespace {
constexpr int IDC_NEW = 3;
constexpr int IDC_CATEGORY_COMBO = 1199;
constexpr int IDC_CATEGORY_LIST = 1200;
constexpr int IDC_CATEGORY_LABEL = 1201;
constexpr int IDC_EDIT_CATEGORIES = 1202;
constexpr int IDC_LIST_MODE_2 = 1210;
constexpr int IDC_LIST_MODE_1 = 1211;
constexpr int IDC_PRIVATE = 6154;
constexpr int IDC_GENERAL_FRAME = 1106;
constexpr int IDC_APPLY = 12321;
constexpr UINT WM_SHEET_START_DATE = 0x4AA;
constexpr UINT WM_SHEET_REPEAT_KIND = 0x4AB;
constexpr int kColumnWidth = 105;
constexpr int kEditCategoriesEntry = -2;

// The desktop's current user name; empty when the host cannot tell.
CString currentUserName() {
  CString name;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd) return name;
  // A nonzero reply counts as failure, so any name written into the string is dropped.
  if (main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(&name)) != 0)
    name.Empty();
  return name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CEventPropertySheet, CTuvoPropertySheet)

BEGIN_MESSAGE_MAP(CEventPropertySheet, CTuvoPropertySheet)
ON_WM_CREATE()
ON_WM_TIMECHANGE()
ON_COMMAND(IDOK, OnOK)
ON_CBN_SELENDOK(IDC_CATEGORY_COMBO, OnCategorySelEndOk)
ON_BN_CLICKED(IDC_EDIT_CATEGORIES, OnEditCategories)
ON_BN_CLICKED(IDC_LIST_MODE_1, OnCategoryListMode)
ON_BN_CLICKED(IDC_LIST_MODE_2, OnCategoryListMode)
ON_BN_CLICKED(IDC_NEW, OnNewButton)
ON_MESSAGE(WM_SHEET_START_DATE, OnStartDateChanged)
ON_MESSAGE(WM_SHEET_REPEAT_KIND, OnRepeatKindChanged)
END_MESSAGE_MAP()

CEventPropertySheet::CEventPropertySheet(CDateTable* table, DWORD category, const CString& caption,
                                         CDateEvent* event, int mode, __int64 date, int startPage,
                                         CWnd* parent)
    : CTuvoPropertySheet(caption, parent, 0, TRUE, TRUE),
      m_pTable(table),
      m_pEvent(event),
      m_bMultiCategory(table && table->GetDataFormat() == 0),
      m_nCategory(int(category) == -3 ? 0 : int(category)),
      m_nStartPage(startPage),
      m_general(event, mode, date, m_bMultiCategory),
      m_repeat(event, &m_general, date, mode),
      m_note(event, mode) {
  // Without a table there is no category manager; bindCategories, Edit Categories and the
  // list-mode radios then do nothing.
  m_pCatMgr = table ? table->GetCategoryManager() : nullptr;
  m_bPrivate = event ? event->IsPrivate() : FALSE;
  LPCSTR icon = MAKEINTRESOURCE(IDI_EVENT_SHEET);
  m_hIcon = ::LoadIcon(AfxFindResourceHandle(icon, RT_GROUP_ICON), icon);
  AddPage(&m_general);
  AddPage(&m_repeat);
  AddPage(&m_note);
}

int CEventPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTuvoPropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
  CRect window;
  GetWindowRect(&window);
  // The sheet is widened by 115 and shortened by 25 before the column is built. W is the new
  // width, and the rectangles below are only first places, most of which layOutColumn replaces.
  SetWindowPos(nullptr, 0, 0, window.Width() + 115, window.Height() - 25, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(&window);
  const int W = window.Width();
  struct Control {
    int id;
    const char* cls;
    CString text;
    DWORD style;
    CRect rect;
  };
  // New is created without WS_VISIBLE, so it starts hidden.
  const Control controls[] = {
      {IDC_NEW, "BUTTON", LoadDialogString(32824), WS_CHILD | WS_TABSTOP, CRect(W - 105, 90, W - 5, 114)},
      {IDC_CATEGORY_LABEL, "STATIC", LoadDialogString(1203), WS_CHILD | WS_VISIBLE,
       CRect(W - 95, 5, W - 5, 25)},
      {IDC_LIST_MODE_1, "BUTTON", LoadDialogString(463),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, CRect(W - 105, 290, W, 310)},
      {IDC_LIST_MODE_2, "BUTTON", LoadDialogString(464),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(W - 105, 297, W, 317)},
      {IDC_CATEGORY_LIST, "LISTBOX", "",
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_OWNERDRAWFIXED |
           LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
       CRect(W - 105, 180, W, 380)},
      {IDC_CATEGORY_COMBO, "COMBOBOX", "",
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT,
       CRect(W - 105, 290, W, 310)},
      {IDC_EDIT_CATEGORIES, "BUTTON", LoadDialogString(465),
       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(W - 105, 320, W, 335)},
      {IDC_PRIVATE, "BUTTON", LoadDialogString(32825), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
       CRect(W - 105, 350, W - 15, 365)},
  };
  for (const Control& c : controls) {
    // The combo, the list and the first radio live in members the sheet uses later; every other
    // control goes into m_columnControls, which owns it.
    CWnd* control = c.id == IDC_CATEGORY_COMBO  ? static_cast<CWnd*>(&m_categoryCombo)
                    : c.id == IDC_CATEGORY_LIST ? static_cast<CWnd*>(&m_categoryList)
                    : c.id == IDC_LIST_MODE_1   ? static_cast<CWnd*>(&m_listModeRadio)
                                              : m_columnControls.emplace_back(std::make_unique<CWnd>()).get();
    // If any one control fails to be created, OnCreate returns -1, which aborts the sheet's
    // window.
    if (!control->CreateEx(0, c.cls, c.text, c.style, c.rect, this, UINT(c.id))) return -1;
  }
  return 0;
}

void CEventPropertySheet::DoDataExchange(CDataExchange* pDX) {
  CTuvoPropertySheet::DoDataExchange(pDX);
  if (GetDlgItem(IDC_PRIVATE)) DDX_Check(pDX, IDC_PRIVATE, m_bPrivate);
}

BOOL CEventPropertySheet::OnInitDialog() {
  // Only the first list mode is checked, and this happens before the base class initialises the
  // pages, so the list is first loaded in mode 1.
  CheckRadioButton(IDC_LIST_MODE_1, IDC_LIST_MODE_1, IDC_LIST_MODE_1);
  if (GetDlgItem(IDC_LIST_MODE_2)) CheckDlgButton(IDC_LIST_MODE_2, BST_UNCHECKED);
  m_listModeRadio.SetCheck(BST_CHECKED);
  CTuvoPropertySheet::OnInitDialog();
  if (m_hIcon) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  layOutColumn();
  bindCategories();
  // Every case sets the focus itself, which is why the method returns FALSE.
  switch (m_nStartPage) {
    case 1:
      SetActivePage(&m_general);
      m_general.FocusAlarm();
      break;
    case 2:
      SetActivePage(&m_note);
      m_note.m_editNote.SetFocus();
      m_note.PlaceCaretAtEnd();
      break;
    case 3:
      SetActivePage(&m_repeat);
      break;
    case 4:
      SetActivePage(&m_general);
      if (CWnd* check = GetDlgItem(IDC_PRIVATE)) check->SetFocus();
      break;
    default:
      SetActivePage(&m_general);
      m_general.FocusDescription();
      break;
  }
  UpdateData(FALSE);
  return FALSE;
}

void CEventPropertySheet::layOutColumn() {
  // The tab strip and the sheet lose the room the button row below the pages needed, never more
  // than the pages themselves leave free.
  const int narrower = NarrowTabStrip(*this, 55);
  // The column is as wide as its widest caption, at least kColumnWidth.
  const int widest = WidestCaption(*this, {int(IDOK), int(IDCANCEL), IDC_NEW, int(IDHELP), IDC_PRIVATE});
  // For example, a widest caption of 120 gives a column 136 wide, and the sheet grows by the 31
  // beyond kColumnWidth, less what the tab strip gave up.
  const int w = std::max(widest + 16, kColumnWidth);
  CRect rect;
  GetWindowRect(&rect);
  SetWindowPos(nullptr, 0, 0, rect.Width() - narrower + (w - kColumnWidth), rect.Height(),
               SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(&rect);
  const int x = rect.Width() - w - 13;
  PlaceIfThere(*this, IDOK, x, 26, w, 24);
  PlaceIfThere(*this, IDCANCEL, x, 56, w, 24);
  PlaceIfThere(*this, IDHELP, x, 86, w, 24);
  // Private sits level with the bottom of the General page's frame.
  int privateTop = 350;
  CWnd* check = GetDlgItem(IDC_PRIVATE);
  if (check && m_general.m_hWnd) {
    if (CWnd* frame = m_general.GetDlgItem(IDC_GENERAL_FRAME)) {
      CRect frameRect, checkRect;
      frame->GetWindowRect(&frameRect);
      ScreenToClient(&frameRect);
      check->GetWindowRect(&checkRect);
      // The check's top is the frame's bottom less the check's own height, so the two bottoms
      // meet. Without the check, the page or its frame, the top stays at 350.
      privateTop = frameRect.bottom - checkRect.Height();
      check->SetWindowPos(nullptr, x, privateTop, checkRect.Width(), checkRect.Height(), SWP_NOZORDER);
    }
  }
  // The category controls hang above D, 35 pixels above Private. With privateTop 350, D is 315: in
  // the list layout Edit Categories starts at 315, the list at 200, the label at 141 and the
  // radios at 160 and 179.
  const int D = privateTop - 35;
  if (!m_bMultiCategory) {
    PlaceIfThere(*this, IDC_CATEGORY_COMBO, x, D, w, 20 + 120);
    PlaceIfThere(*this, IDC_CATEGORY_LABEL, x, D - 20, w, 20);
  } else {
    PlaceIfThere(*this, IDC_EDIT_CATEGORIES, x, D, w, 25);
    PlaceIfThere(*this, IDC_CATEGORY_LIST, x, D - 115, w, 108);
    PlaceIfThere(*this, IDC_CATEGORY_LABEL, x, D - 174, w, 20);
    PlaceIfThere(*this, IDC_LIST_MODE_1, x, D - 155, w, 20);
    PlaceIfThere(*this, IDC_LIST_MODE_2, x, D - 136, w, 20);
  }
  for (int id : {IDC_EDIT_CATEGORIES, IDC_CATEGORY_LIST, IDC_LIST_MODE_1, IDC_LIST_MODE_2})
    ShowIfThere(*this, id, m_bMultiCategory);
  ShowIfThere(*this, IDC_CATEGORY_COMBO, !m_bMultiCategory);
  ShowIfThere(*this, IDC_APPLY, false);
  ChainControls(*this,
                {int(IDOK), int(IDCANCEL), int(IDHELP), IDC_NEW, IDC_CATEGORY_LABEL, IDC_LIST_MODE_1,
                 IDC_LIST_MODE_2, IDC_CATEGORY_LIST, IDC_CATEGORY_COMBO, IDC_EDIT_CATEGORIES, IDC_PRIVATE});
}

void CEventPropertySheet::bindCategories() {
  // Nothing is bound without a manager or an event, so the category controls then stay empty.
  if (!m_pCatMgr || !m_pEvent) return;
  if (m_bMultiCategory) {
    m_categoryList.SetCategoryManager(m_pCatMgr, 1);
    // m_nCategory (the creator's category, with -3 read as 0) is checked only when the list has
    // entries; an empty list gets the focus instead. The event's pending categories are then
    // checked on top of it.
    if (m_categoryList.GetCount() > 0)
      m_categoryList.SetCatCheck(m_nCategory);
    else
      m_categoryList.SetFocus();
    for (DWORD id : m_pEvent->m_pendingCategories) m_categoryList.SetCatCheck(int(id));
  } else {
    m_categoryCombo.SetCategoryManager(m_pCatMgr, 2);
    // A pending category overrides the creator's category, and only the first one counts.
    if (!m_pEvent->m_pendingCategories.empty()) m_nCategory = int(m_pEvent->m_pendingCategories.front());
    m_categoryCombo.SetCurCatID(m_nCategory);
  }
}

std::vector<int> CEventPropertySheet::checkedCategories() const {
  std::vector<int> ids;
  if (!m_categoryList.m_hWnd) return ids;
  for (int i = 0; i < m_categoryList.GetCount(); ++i) {
    const int id = m_categoryList.GetCatID(i);
    if (m_categoryList.IsCatCheck(id)) ids.push_back(id);
  }
  return ids;
}

void CEventPropertySheet::runCategoryManager(int helpId) {
  // helpId 0 comes from the Edit Categories button and 30028 from the combo's edit entry. Only the
  // combo case reloads the combo and picks its category again.
  m_bCategoriesEdited = TRUE;
  CTuvoUICatMgrDlg dlg(m_pCatMgr, m_pTable, LoadDialogString(6501), currentUserName(), helpId, FALSE,
                       nullptr);
  dlg.DoModal();
  if (helpId != 0) {
    m_categoryCombo.SetCategoryManager(m_pCatMgr, 2);
    // The dialog's selected category wins. Otherwise the old category is kept if the reloaded
    // combo still finds it, and becomes 0 if it does not.
    if (dlg.m_nSelectedCatID != -1)
      m_nCategory = dlg.m_nSelectedCatID;
    else if (m_categoryCombo.SetCurCatID(m_nCategory), m_categoryCombo.GetSelID() == -1)
      m_nCategory = 0;
  }
}

void CEventPropertySheet::OnCategorySelEndOk() {
  const int chosen = m_categoryCombo.GetCurCatID();
  // kEditCategoriesEntry opens the manager instead of being chosen. The combo is then set back to
  // m_nCategory, so that entry never stays selected; without a manager or table the combo just
  // reverts.
  if (chosen != kEditCategoriesEntry) {
    m_nCategory = chosen;
  } else if (m_pCatMgr && m_pTable) {
    runCategoryManager(30028);
  }
  m_categoryCombo.SetCurCatID(m_nCategory);
}

void CEventPropertySheet::OnEditCategories() {
  if (!m_pCatMgr || !m_pTable) return;
  m_bCategoriesEdited = TRUE;
  const std::vector<int> checked = checkedCategories();
  runCategoryManager(0);
  if (!m_bMultiCategory) return;
  // The list is rebuilt in the current mode, and the checks taken before editing are put back.
  OnCategoryListMode();
  for (int id : checked) m_categoryList.SetCatCheck(id);
}

void CEventPropertySheet::OnCategoryListMode() {
  if (!m_pCatMgr || !m_categoryList.m_hWnd) return;
  const std::vector<int> checked = checkedCategories();
  // The first radio lists in mode 1 and anything else in mode 2. The checks survive the rebuild
  // because they are taken before it and set after it.
  m_categoryList.SetCategoryManager(m_pCatMgr, m_listModeRadio.GetCheck() == BST_CHECKED ? 1 : 2);
  if (m_categoryList.GetCount() == 0) m_categoryList.SetFocus();
  for (int id : checked) m_categoryList.SetCatCheck(id);
}

LRESULT CEventPropertySheet::OnStartDateChanged(WPARAM wParam, LPARAM) {
  // wParam carries a 32-bit time that is widened as unsigned, so values with the top bit set stay
  // positive.
  m_repeat.SetStartDate(__int64(DWORD(wParam)));
  return 0;
}

LRESULT CEventPropertySheet::OnRepeatKindChanged(WPARAM wParam, LPARAM) {
  m_general.SetRepeatKind(int(wParam));
  return 0;
}

void CEventPropertySheet::OnTimeChange() {
  // Default lets the sheet handle the message itself; after that, every descendant window, the
  // pages and their controls included, receives it too.
  Default();
  SendMessageToDescendants(WM_TIMECHANGE, 0, 0, TRUE, TRUE);
}

BOOL CEventPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Escape ends the sheet with IDCANCEL when IsKeyForSheet accepts the message and
  // IsKeyForOpenList does not.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && IsKeyForSheet(pMsg) &&
      !IsKeyForOpenList(pMsg)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CWnd* check = GetDlgItem(IDC_PRIVATE);
  // m_bPrivate is read from the check whenever a message for it passes through, before that
  // message itself is handled.
  if (check && pMsg->hwnd == check->m_hWnd) UpdateData(TRUE);
  return CTuvoPropertySheet::PreTranslateMessage(pMsg);
}

void CEventPropertySheet::showMessage(UINT id) {
  AfxMessageBox(LoadDialogString(id), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CEventPropertySheet::ValidateAndStore() {
  // The page date is kept before AdjustStartToWeekdays may change it. Every rejection below puts
  // it back, if the General page is initialised, so the sheet stays open showing the date the
  // person saw.
  const __int64 keptDate = m_general.GetPageDateNoon();
  auto restoreDate = [&] {
    if (m_general.IsInitialised()) m_general.SetDate(keptDate);
  };
  m_repeat.AdjustStartToWeekdays();
  UpdateData(TRUE);
  if (m_note.m_hWnd) m_note.UpdateData(TRUE);
  if (m_general.m_strDescription.IsEmpty() && m_note.GetNote().IsEmpty()) {
    showMessage(IDS_NO_DESCRIPTION);
    SetActivePage(&m_general);
    restoreDate();
    m_general.FocusDescription();
    return FALSE;
  }
  const CString zone = m_general.GetTimeZone();
  // startDay is midnight of the start's day in the event's zone; SetEndDateZone is called before
  // the end date is compared with it.
  const __int64 startDay = CTimeTz(m_general.GetStartTime(), zone).GetDateOnly().GetTime();
  m_repeat.SetEndDateZone(zone);
  // A series' own end date moves with an occurrence moved past it (it keeps its distance to the
  // series' new first day): only an end date the person gave is checked.
  const bool seriesEnd = m_pEvent && m_pEvent->IsRepeating() && !m_repeat.IsEndDateModified();
  if (!seriesEnd && m_general.GetRepeatKind() != 0 && m_repeat.m_endDate != kNoEndDate &&
      m_repeat.m_endDate < startDay) {
    showMessage(IDS_END_BEFORE_START);
    SetActivePage(&m_repeat);
    m_repeat.FocusEndDate();
    restoreDate();
    return FALSE;
  }
  if (!agendo::IsRepeatDaySetAccepted(m_repeat.m_nKind, m_repeat.m_dayMask)) {
    showMessage(IDS_NO_WEEKDAY);
    SetActivePage(&m_repeat);
    restoreDate();
    return FALSE;
  }
  // Taken again even at the same address: a table read anew may be made where the dropped one was.
  if (m_tableSource) {
    m_pTable = m_tableSource();
    m_pCatMgr = m_pTable ? m_pTable->GetCategoryManager() : nullptr;
  }
  // The pending categories are rebuilt from scratch, and with no manager they stay empty.
  if (m_pEvent) {
    std::vector<DWORD>& pending = m_pEvent->m_pendingCategories;
    pending.clear();
    if (m_pCatMgr) {
      if (m_bMultiCategory) {
        // Each checked category is inserted at the front, so the list ends up in the reverse of
        // the manager's order.
        for (CDbCategory* category = m_pCatMgr->GetFirst(); category; category = m_pCatMgr->GetNext())
          if (m_categoryList.m_hWnd && m_categoryList.IsCatCheck(category->GetID()))
            pending.insert(pending.begin(), DWORD(category->GetID()));
      } else if (m_pCatMgr->GetCount() > 0) {
        // A single category is stored only when the manager has any categories.
        pending.insert(pending.begin(), DWORD(m_nCategory));
      }
    }
  }
  return TRUE;
}

void CEventPropertySheet::OnOK() {
  if (ValidateAndStore()) EndDialog(IDOK);
}

INT_PTR CEventPropertySheet::DoModal() {
  CEventSheetScope open;
  return CTuvoPropertySheet::DoModal();
}
