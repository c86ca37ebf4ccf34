/*
 * Provides the base form view that module views derive from, and adds several services on top of
 * the class library's view. The first is a find across modules: the desktop stores its parameters,
 * resets the module's search and pulls hits until none is left, and a go-to item is kept until the
 * view is active. The second is a 3-second timer that runs only while the view is active; it
 * compares a stamp of theme and system colours and repaints when the stamp changes. It also
 * answers pane-state messages, merges a module's menu items into host pop-ups and removes them
 * again, and runs the record print loop. That loop keeps a position in an index list and carries
 * an item that did not fit over to the next column or page.
 */
#include "outside/tuvoui/CTuvoUICompView.h"

#include <algorithm>

#include "outside/tuvoui/TuvoTheme.h"

IMPLEMENT_DYNAMIC(CTuvoUICompView, CFormView)

BEGIN_MESSAGE_MAP(CTuvoUICompView, CFormView)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_MESSAGE(WM_COMPVIEW_LIST_PANE_STATE, OnListPaneState)
ON_MESSAGE(WM_COMPVIEW_QUERY_LIST_PANE_STATE, OnQueryListPaneState)
ON_MESSAGE(WM_COMPVIEW_CARD_PANE_STATE, OnCardPaneState)
ON_MESSAGE(WM_COMPVIEW_QUERY_CARD_PANE_STATE, OnQueryCardPaneState)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSystemChange)
ON_MESSAGE(WM_SETTINGCHANGE, OnSystemChange)
END_MESSAGE_MAP()

namespace {
// While the view is active, the theme and system colours are sampled once every 3 seconds.
constexpr UINT kTimerPeriodMs = 3000;
constexpr int kButtonTextPadding = 24;  // room for the button's frame and focus rectangle
// Pages an item may spill over (or fail on) before the framework leaves it out.
constexpr int kMaxEmptyColumnFailures = 50;
}  // namespace

CTuvoUICompView::CTuvoUICompView(UINT templateId) : CFormView(templateId) {}
CTuvoUICompView::CTuvoUICompView(LPCTSTR templateName) : CFormView(templateName) {}
CTuvoUICompView::~CTuvoUICompView() = default;

// The first display of loaded data is the view's initial update (which, unless a view overrides it,
// redraws the view from its document).
BOOL CTuvoUICompView::InitialDisplay() {
  OnInitialUpdate();
  return TRUE;
}

BOOL CTuvoUICompView::IsActiveView() const {
  // FALSE when the view has no parent frame, so a detached view never counts as active.
  CFrameWnd* frame = GetParentFrame();
  return frame && frame->GetActiveView() == this;
}

// ---- Find across modules --------------------------------------------------------------------------

void CTuvoUICompView::SetFindParameters(CString& text, int wholeWord, int matchCase) {
  // The text and flags only take effect where a caller reads them back; GlobalFindNext falls back
  // to the stored text but passes its own flags.
  m_strFindText = text;
  m_bFindWholeWord = wholeWord;
  m_bFindMatchCase = matchCase;
}

void CTuvoUICompView::BeginGlobalFind() {
  ResetFind();
}

BOOL CTuvoUICompView::GlobalFindNext(CGlobalFindInfo* hit, const char* text, int matchCase, int wholeWord) {
  if (!hit) return FALSE;
  // A null text searches for the text stored by SetFindParameters. A null hit ends the search at
  // once, without asking the module.
  return FindNextForHost(hit, text ? text : m_strFindText.GetString(), matchCase, wholeWord);
}

void CTuvoUICompView::ResetFind() {
  // -1 marks that no desktop search is in progress, and the host index makes the module's next
  // search start from its first item.
  m_nFindState = -1;
  m_lHostFindIndex = 0;
}

BOOL CTuvoUICompView::FindNextForHost(CGlobalFindInfo*, const char*, BOOL, BOOL) {
  return FALSE;
}

void CTuvoUICompView::SetGotoItem(LONG item, const char* text) {
  m_lGotoItem = item;
  m_strGotoText = text ? text : "";
  // Only a real item, a live window and the frame's active view trigger the jump. Otherwise the
  // item waits in m_lGotoItem until the module calls GoToFindItem itself.
  if (item != -1 && GetSafeHwnd() && IsActiveView()) GoToFindItem();
}

BOOL CTuvoUICompView::GoToFindItem() {
  // Clearing with -1 cannot recurse, because SetGotoItem skips GoToFindItem for -1.
  SetGotoItem(-1, nullptr);
  return FALSE;
}

// ---- Activation, timer 7 and system parameters ------------------------------------------------------

void CTuvoUICompView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // The timer runs only while the view is active. The stamp taken here is the baseline, so the
  // timer reports only changes made after activation.
  if (bActivate && !m_bTimer) {
    m_bTimer = SetTimer(COMPVIEW_TIMER_ID, kTimerPeriodMs, nullptr) != 0;
    m_dwParamsStamp = SystemParametersStamp();
  } else if (!bActivate && m_bTimer) {
    KillTimer(COMPVIEW_TIMER_ID);
    m_bTimer = FALSE;
  }
  if (bActivate && pActivateView != pDeactiveView) {
    // Another module may have moved its lists meanwhile: the next fill takes them over.
    m_lListPaneState = 1;
    // Both panes are set to 1 only when activation really moves from another view; re-activating
    // the same view keeps its pane states.
    m_lCardPaneState = 1;
  }
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

DWORD CTuvoUICompView::SystemParametersStamp() const {
  // The shifts keep the two colours from cancelling each other. When any one of the three values
  // changes on its own, the stamp always changes.
  return skarn::tuvoui::Theme::instance().generation() ^ (::GetSysColor(COLOR_WINDOW) << 1) ^
         (::GetSysColor(COLOR_BTNFACE) << 2);
}

void CTuvoUICompView::OnTimer(UINT_PTR id) {
  // Timers with other ids are not handled here.
  if (id != COMPVIEW_TIMER_ID) return;
  DWORD stamp = SystemParametersStamp();
  // An unchanged stamp means nothing moved since the last check, so no repaint is done.
  if (stamp == m_dwParamsStamp) return;
  m_dwParamsStamp = stamp;
  SystemParametersChanged();
}

LRESULT CTuvoUICompView::OnSystemChange(WPARAM, LPARAM) {
  // The stamp is taken first, so the next timer tick does not report this same change a second
  // time.
  m_dwParamsStamp = SystemParametersStamp();
  SystemParametersChanged();
  return 0;
}

void CTuvoUICompView::SystemParametersChanged() {
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void CTuvoUICompView::OnDestroy() {
  // The timer is killed before the window goes away, because no timer is left running once the
  // view is destroyed.
  if (m_bTimer) KillTimer(COMPVIEW_TIMER_ID);
  m_bTimer = FALSE;
  CFormView::OnDestroy();
}

// ---- Pane state -------------------------------------------------------------------------------------

LRESULT CTuvoUICompView::OnListPaneState(WPARAM, LPARAM lParam) {
  m_lListPaneState = static_cast<LONG>(lParam);
  return 0;
}

LRESULT CTuvoUICompView::OnCardPaneState(WPARAM, LPARAM lParam) {
  m_lCardPaneState = static_cast<LONG>(lParam);
  return 0;
}

LRESULT CTuvoUICompView::OnQueryListPaneState(WPARAM, LPARAM lParam) {
  // lParam is optional: when it is non-null, the state is also written through it as a LONG*.
  if (lParam) *reinterpret_cast<LONG*>(lParam) = m_lListPaneState;
  return m_lListPaneState;
}

LRESULT CTuvoUICompView::OnQueryCardPaneState(WPARAM, LPARAM lParam) {
  if (lParam) *reinterpret_cast<LONG*>(lParam) = m_lCardPaneState;
  return m_lCardPaneState;
}

// ---- Menus ------------------------------------------------------------------------------------------

namespace {

// A copy of `source`'s items, pop-ups copied deeply, for a menu that outlives the module's.
HMENU copyPopup(HMENU source);

BOOL copyItem(HMENU source, int index, HMENU target, UINT position) {
  // Item texts longer than 255 characters are truncated in the copy.
  char text[256] = {};
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA;
  info.dwTypeData = text;
  info.cch = sizeof text;
  if (!::GetMenuItemInfo(source, static_cast<UINT>(index), TRUE, &info)) return FALSE;
  // Pop-ups are replaced by deep copies, so the host menu never shares a submenu handle with the
  // module's menu, and destroying one leaves the other intact.
  if (info.hSubMenu) info.hSubMenu = copyPopup(info.hSubMenu);
  info.dwTypeData = text;
  return ::InsertMenuItem(target, position, TRUE, &info);
}

HMENU copyPopup(HMENU source) {
  HMENU copy = ::CreatePopupMenu();
  int count = ::GetMenuItemCount(source);
  for (int i = 0; i < count; ++i) copyItem(source, i, copy, static_cast<UINT>(i));
  return copy;
}

bool isSeparator(HMENU menu, int index) {
  return (::GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

CString itemText(HMENU menu, int index) {
  char text[256] = {};
  ::GetMenuString(menu, static_cast<UINT>(index), text, sizeof text, MF_BYPOSITION);
  return text;
}

}  // namespace

BOOL CTuvoUICompView::InsertComponentMenuItems(CMenu* popup, int pos, CMenu* modulePopup, BOOL separator) {
  if (!popup || !popup->GetSafeHmenu() || !modulePopup || !modulePopup->GetSafeHmenu()) return FALSE;
  int count = static_cast<int>(popup->GetMenuItemCount());
  // A position below zero or past the end appends. For example, with 5 items, pos -1 or pos 9 both
  // insert at 5.
  UINT at = static_cast<UINT>(pos < 0 || pos > count ? count : pos);
  // The separator sets the items apart from what stands before them; where a separator stands
  // there already, it goes after the items instead, so that two never follow each other (the
  // items and their separator still lie together from `pos` on, as removal expects).
  const bool afterSeparator =
      at > 0 && (::GetMenuState(popup->GetSafeHmenu(), at - 1, MF_BYPOSITION) & MF_SEPARATOR) != 0;
  // at++ makes the module items start right after the new separator.
  if (separator && !afterSeparator && !popup->InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR)) return FALSE;
  int items = static_cast<int>(modulePopup->GetMenuItemCount());
  for (int i = 0; i < items; ++i)
    if (!copyItem(modulePopup->GetSafeHmenu(), i, popup->GetSafeHmenu(), at++)) return FALSE;
  // In the after-separator case, the separator follows the items instead, at the position just
  // past the last copied item.
  if (separator && afterSeparator && !popup->InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR)) return FALSE;
  return TRUE;
}

BOOL CTuvoUICompView::AppendComponentMenuItems(CMenu* popup, CMenu* modulePopup, BOOL separator) {
  if (!popup || !popup->GetSafeHmenu()) return FALSE;
  return InsertComponentMenuItems(popup, static_cast<int>(popup->GetMenuItemCount()), modulePopup, separator);
}

BOOL CTuvoUICompView::RemoveComponentMenuItems(CMenu* popup, int pos, int count) {
  if (!popup || !popup->GetSafeHmenu() || count < 0) return FALSE;
  int items = static_cast<int>(popup->GetMenuItemCount());
  // pos -1 takes the tail of the menu. For example, 10 items with count 3 removes positions 7, 8
  // and 9.
  int first = pos < 0 ? items - count : pos;
  if (first < 0 || first + count > items) return FALSE;
  // The same position is deleted on each pass because the following items move up after each
  // deletion.
  for (int i = 0; i < count; ++i) popup->DeleteMenu(static_cast<UINT>(first), MF_BYPOSITION);
  return TRUE;
}

BOOL CTuvoUICompView::RemoveComponentMenuItems(CMenu* popup, CMenu* modulePopup) {
  if (!popup || !popup->GetSafeHmenu() || !modulePopup || !modulePopup->GetSafeHmenu()) return FALSE;
  HMENU module = modulePopup->GetSafeHmenu();
  HMENU host = popup->GetSafeHmenu();
  int items = ::GetMenuItemCount(module);
  for (int i = 0; i < items; ++i) {
    // Separators are never matched here; RemoveComponentMenuSeparator removes them separately.
    if (isSeparator(module, i)) continue;
    HMENU sub = ::GetSubMenu(module, i);
    UINT id = ::GetMenuItemID(module, i);
    CString text = itemText(module, i);
    // The search runs from the end, so when the host has an item of its own with the same id
    // before the merged copy, the later, merged one is removed.
    for (int j = ::GetMenuItemCount(host) - 1; j >= 0; --j) {
      // Pop-ups have no command id, so they are matched by their text. Commands are matched by id
      // and never confused with pop-ups or separators.
      bool same = sub ? ::GetSubMenu(host, j) && itemText(host, j) == text
                      : !::GetSubMenu(host, j) && !isSeparator(host, j) && ::GetMenuItemID(host, j) == id;
      if (same) {
        ::DeleteMenu(host, static_cast<UINT>(j), MF_BYPOSITION);
        // Each module item removes at most one host item.
        break;
      }
    }
  }
  return TRUE;
}

BOOL CTuvoUICompView::RemoveComponentMenuSeparator(CMenu* popup, int pos) {
  if (!popup || !popup->GetSafeHmenu()) return FALSE;
  int items = static_cast<int>(popup->GetMenuItemCount());
  // pos -1 means the last item of the menu.
  int at = pos < 0 ? items - 1 : pos;
  if (at < 0 || at >= items || !isSeparator(popup->GetSafeHmenu(), at)) return FALSE;
  return popup->DeleteMenu(static_cast<UINT>(at), MF_BYPOSITION);
}

BOOL CTuvoUICompView::RemoveSendToMenu(CMenu* popup) {
  if (!popup || !popup->GetSafeHmenu()) return FALSE;
  HMENU host = popup->GetSafeHmenu();
  for (int j = ::GetMenuItemCount(host) - 1; j >= 0; --j) {
    HMENU sub = ::GetSubMenu(host, j);
    if (!sub || ::GetMenuItemCount(sub) == 0) continue;
    UINT first = ::GetMenuItemID(sub, 0);
    // A pop-up is recognized by its first command falling in the Send To range. Only the last such
    // pop-up is removed.
    if (first >= COMPVIEW_SENDTO_FIRST && first <= COMPVIEW_SENDTO_LAST) {
      ::DeleteMenu(host, static_cast<UINT>(j), MF_BYPOSITION);
      return TRUE;
    }
  }
  return FALSE;
}

int CTuvoUICompView::GetButtonDimensionsAdjustedForText(CWnd* button, LPCTSTR text1, LPCTSTR text2) {
  // Without a live button, the view's own font measures the texts.
  CWnd* measured = button && button->GetSafeHwnd() ? button : this;
  CClientDC dc(measured);
  CFont* font = measured->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  auto width = [&dc](LPCTSTR text) {
    CString shown = text ? text : "";
    // The ampersands are removed so that a mnemonic marker adds no width to the measurement.
    shown.Remove('&');
    return static_cast<int>(dc.GetTextExtent(shown).cx);
  };
  int widest = std::max(width(text1), width(text2));
  if (old) dc.SelectObject(old);
  // For example, texts of 52 and 60 pixels give 60 + 24 = 84.
  return widest + kButtonTextPadding;
}

int CTuvoUICompView::GetButtonDimensionsAdjustedForText(CWnd* button, UINT textId1, UINT textId2) {
  CString text1, text2;
  // A string that fails to load stays empty and measures 0.
  text1.LoadString(textId1);
  text2.LoadString(textId2);
  return GetButtonDimensionsAdjustedForText(button, text1.GetString(), text2.GetString());
}

// ---- Print framework ---------------------------------------------------------------------------------

void CTuvoUICompView::CustomizePrintDialog(PRINTDLG&) {}

BOOL CTuvoUICompView::CollectPrintRecords() {
  return FALSE;
}

BOOL CTuvoUICompView::TwoColumnPrintFormat() {
  return FALSE;
}

CRecordPrintItem* CTuvoUICompView::GetRecordPrintItem(int) {
  return nullptr;
}

CPageHeader* CTuvoUICompView::GetPageHeader() {
  // The caller owns the returned object; OnPrint releases it through a unique_ptr. It uses fonts 1
  // and 2.
  return new CPageHeader(GetPrintFont(1), GetPrintFont(2));
}

CPageFooter* CTuvoUICompView::GetPageFooter(int page) {
  CTuvoUICompDoc* doc = GetCompDoc();
  // The footer gets font 3, the time the job began, the page number, and the document's footer
  // text, or an empty text when the document is not a CTuvoUICompDoc.
  return new CPageFooter(GetPrintFont(3), m_printTime, page, doc ? doc->m_strFooterText : CString());
}

CString CTuvoUICompView::GetPrintRangeLabelForRec(int, int) {
  return CString();
}

void CTuvoUICompView::CreatePrintFonts(CDC* pDC) {
  struct Spec {
    int points;
    int weight;
  };
  // title, subtitle, footer, small, group, record, record bold
  constexpr Spec kSpecs[7] = {{14, FW_BOLD}, {10, FW_NORMAL}, {8, FW_NORMAL}, {7, FW_NORMAL},
                              {10, FW_BOLD}, {9, FW_NORMAL},  {9, FW_BOLD}};
  CString face = skarn::tuvoui::Theme::instance().uiFaceName();
  // Without a DC, a 96-dpi screen is assumed. The negative height asks for character height in
  // device pixels: 9 points at 600 dpi gives MulDiv(9, 600, 72) = 75, so -75.
  int dpi = pDC ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
  for (size_t i = 0; i < m_printFonts.size(); ++i) {
    // A CFont may still hold the previous job's font, so it is released before it is created
    // again.
    m_printFonts[i].DeleteObject();
    m_printFonts[i].CreateFont(-::MulDiv(kSpecs[i].points, dpi, 72), 0, 0, 0, kSpecs[i].weight, 0, 0, 0,
                               DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               VARIABLE_PITCH | FF_SWISS, face);
  }
}

BOOL CTuvoUICompView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The job is recorded before the dialog, so CustomizePrintDialog and overrides can reach it
  // through m_pPrintInfo.
  m_pPrintInfo = pInfo;
  CustomizePrintDialog(pInfo->m_pPD->m_pd);
  if (!DoPreparePrinting(pInfo)) {
    m_pPrintInfo = nullptr;
    return FALSE;
  }
  m_printIndex.clear();
  m_nPrintPos = 0;
  // Records are collected only once the dialog has been accepted; a cancelled dialog has already
  // returned FALSE above.
  if (!CollectPrintRecords()) {
    m_printIndex.clear();
    m_pPrintInfo = nullptr;
    return FALSE;
  }
  return TRUE;
}

void CTuvoUICompView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  m_pPrintInfo = pInfo;
  // One timestamp serves every footer of the job.
  m_printTime = CIntlTime();
  m_nPrintPos = 0;
  m_nUnprintableItems = 0;
  m_pCurPrintItem.reset();
  CreatePrintFonts(pDC);
}

void CTuvoUICompView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CFormView::OnPrepareDC(pDC, pInfo);
  if (pInfo && pDC && pDC->IsPrinting())
    pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1 || HasMoreToPrint();
}

void CTuvoUICompView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  CRect page = pInfo->m_rectDraw;
  // The margins are half an inch on each side, measured in the printer's own pixels.
  int marginX = pDC->GetDeviceCaps(LOGPIXELSX) / 2, marginY = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
  page.DeflateRect(marginX, marginY);

  std::unique_ptr<CPageHeader> header(GetPageHeader());
  std::unique_ptr<CPageFooter> footer(GetPageFooter(static_cast<int>(pInfo->m_nCurPage)));
  CRect body = page, remaining;
  CRect headerRect = page;
  // The header measures into body and leaves it below the header. When the header does not fit,
  // the body takes the whole page and headerRect becomes empty.
  if (header && header->Measure(pDC, body, remaining) != kPrintFitted) body = page;
  headerRect.bottom = body.top;
  CRect footerRect = body;
  if (footer && footer->Measure(pDC, footerRect, remaining) == kPrintFitted) body.bottom = footerRect.bottom;

  // first is clamped into the list, so an empty list still asks for label 0.
  int first = std::min(m_nPrintPos, std::max(0, static_cast<int>(m_printIndex.size()) - 1));
  m_strFirstLabel = GetPrintRangeLabelForRec(first, 0);
  m_strFirstLabelBrief = GetPrintRangeLabelForRec(first, 1);
  PrintRecords(pDC, body);
  // The last record completed on the page (one that goes on is the next page's first).
  int last = std::max(first, std::min(m_nPrintPos, static_cast<int>(m_printIndex.size())) - 1);
  m_strLastLabel = GetPrintRangeLabelForRec(last, 0);
  m_strLastLabelBrief = GetPrintRangeLabelForRec(last, 1);

  // The header is printed after the body because its range labels depend on which records the body
  // actually printed.
  if (header) {
    header->m_strFirstLabel = m_strFirstLabel;
    header->m_strLastLabel = m_strLastLabel;
    header->m_strFirstLabelBrief = m_strFirstLabelBrief;
    header->m_strLastLabelBrief = m_strLastLabelBrief;
    header->Print(pDC, headerRect, remaining, 0);
  }
  if (footer) {
    CRect bottom = page;
    footer->Print(pDC, bottom, remaining, 0);
  }
}

void CTuvoUICompView::OnEndPrinting(CDC*, CPrintInfo*) {
  // An item still carried over when the job ends is discarded.
  m_pCurPrintItem.reset();
  for (CFont& font : m_printFonts) font.DeleteObject();
  m_pPrintInfo = nullptr;
}

void CTuvoUICompView::PrintRecords(CDC* pDC, CRect& body) {
  if (!TwoColumnPrintFormat()) {
    PrintColumn(pDC, body);
    return;
  }
  // The two columns are separated by a quarter-inch gap. For example, a body 4000 pixels wide at
  // 600 dpi gives a gap of 150 and columns of 1925.
  int gap = pDC->GetDeviceCaps(LOGPIXELSX) / 4;
  int half = (body.Width() - gap) / 2;
  CRect left(body.left, body.top, body.left + half, body.bottom);
  CRect right(body.right - half, body.top, body.right, body.bottom);
  // TRUE means everything has been printed, so the right column is filled only when the left one
  // ran out of room.
  if (PrintColumn(pDC, left)) return;
  PrintColumn(pDC, right);
}

std::unique_ptr<CRecordPrintItem> CTuvoUICompView::NextPrintItem() {
  // A carried-over item is resumed first. Its position was not advanced, so it is not fetched
  // again.
  if (m_pCurPrintItem) return std::move(m_pCurPrintItem);
  while (m_nPrintPos < static_cast<int>(m_printIndex.size())) {
    std::unique_ptr<CRecordPrintItem> item(GetRecordPrintItem(m_nPrintPos));
    if (item) return item;
    ++m_nPrintPos;  // an entry without a record prints nothing
  }
  return nullptr;
}

BOOL CTuvoUICompView::PrintColumn(CDC* pDC, CRect column) {
  bool columnEmpty = true;
  while (HasMoreToPrint()) {
    std::unique_ptr<CRecordPrintItem> item = NextPrintItem();
    if (!item) return TRUE;
    // The first item in a column is told to drop its leading blank line.
    item->SetSuppressBlankLine(columnEmpty);
    CRect rect = column, remaining;
    if (item->Print(pDC, rect, remaining, 0) == kPrintDidNotFit) {
      // An item goes on (or is tried again) at the top of the next column. One that keeps failing on
      // empty columns is too tall for any page: it is left out rather than tried forever.
      m_nEmptyColumnFailures = columnEmpty ? m_nEmptyColumnFailures + 1 : 0;
      // Past 50 failures in a row on empty columns, the item is counted as unprintable and
      // skipped, and the count restarts for the next item.
      if (m_nEmptyColumnFailures > kMaxEmptyColumnFailures) {
        ++m_nUnprintableItems;
        ++m_nPrintPos;
        m_nEmptyColumnFailures = 0;
        continue;
      }
      // The item is kept with m_nPrintPos unchanged, and the next column or page resumes it.
      m_pCurPrintItem = std::move(item);
      return FALSE;
    }
    m_nEmptyColumnFailures = 0;
    ++m_nPrintPos;
    // A printed item leaves rect.top where the next item begins, which moves the column down.
    column.top = rect.top;
    columnEmpty = false;
  }
  return TRUE;
}
