/*
 * Keeps one heap copy of each find hit as the item data of an owner-drawn list box and paints each
 * item in three columns. Attach subclasses the dialog's control and sends one busy-enter message.
 * OnDestroy frees every hit and sends busy-leave; the destructor sends it again only if it was not
 * already sent, because TellBusy sends only when the state changes. DrawItem reads hits only
 * through GetHit, so an item id out of range draws just the background and the focus.
 */
#include "deskapp/CFindResultList.h"

#include "outside/tuvoutility/TextFunctions.h"
#include "sharekit/HostMessages.h"

namespace {

constexpr int kInset = 2;

// The text shortened to fit the column (then, for the component's name, cut before its first "(").
void DrawColumn(CDC* dc, CString text, CRect rect, UINT align, bool cutAtParenthesis = false) {
  // A column with no width is skipped before any text is measured.
  if (rect.Width() <= 0) return;
  TruncateText(text, dc->GetSafeHdc(), rect.Width(), TRUE);
  // The "(" is searched in the already truncated text; when none remains, the truncated text is
  // drawn whole.
  if (int paren = cutAtParenthesis ? text.Find('(') : -1; paren >= 0) text = text.Left(paren);
  dc->DrawText(text, &rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFindResultList, CListBox)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFindResultList::~CFindResultList() {
  TellBusy(0);
}

BOOL CFindResultList::Attach(CWnd* dialog, UINT id, HWND busyWindow, SlotName slotName) {
  if (!SubclassDlgItem(id, dialog)) return FALSE;
  m_slotName = std::move(slotName);
  m_hBusyWindow = busyWindow;
  TellBusy(1);
  return TRUE;
}

void CFindResultList::TellBusy(WPARAM entering) {
  // Sends only on a change of state, so the destructor after OnDestroy sends nothing. A list never
  // given a busy window sends nothing at all. The stored state changes even when that window is
  // gone.
  if (!m_hBusyWindow || static_cast<BOOL>(entering) == m_bBusy) return;
  m_bBusy = static_cast<BOOL>(entering);
  if (::IsWindow(m_hBusyWindow)) ::SendMessage(m_hBusyWindow, WM_DESKTOP_BUSY, entering, 0);
}

BOOL CFindResultList::AddHit(const CGlobalFindInfo& hit) {
  auto copy = std::make_unique<CGlobalFindInfo>(hit);
  // The item's string stays empty because drawing uses the item data alone. The copy is released
  // only after AddString succeeded, so a refused item's copy is freed with the unique_ptr.
  const int index = AddString("");
  if (index < 0) return FALSE;
  SetItemDataPtr(index, copy.release());
  return TRUE;
}

const CGlobalFindInfo* CFindResultList::GetHit(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return static_cast<const CGlobalFindInfo*>(GetItemDataPtr(index));
}

void CFindResultList::RemoveAll() {
  if (!GetSafeHwnd()) return;
  // Must run before ResetContent, which drops the item pointers without freeing them.
  for (int i = 0; i < GetCount(); ++i) delete static_cast<CGlobalFindInfo*>(GetItemDataPtr(i));
  ResetContent();
}

void CFindResultList::OnDestroy() {
  RemoveAll();
  TellBusy(0);
  CListBox::OnDestroy();
}

void CFindResultList::DrawItem(LPDRAWITEMSTRUCT item) {
  const CGlobalFindInfo* hit = GetHit(static_cast<int>(item->itemID));
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  const BOOL selected = (item->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&rect, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  if (hit) {
    const int width = rect.Width();
    CString name = m_slotName ? m_slotName(hit->m_nSlot) : CString();
    // For a 400-pixel row starting at 0, the name spans 2..100. The first text starts at 100 and
    // takes its own width, at most 200. The second text fills the rest up to 398, right-aligned.
    const int secondLeft = rect.left + width * 5 / 20;
    DrawColumn(dc, name, CRect(rect.left + kInset, rect.top, secondLeft, rect.bottom), DT_LEFT, true);
    const int firstWidth = std::min(static_cast<int>(dc->GetTextExtent(hit->m_strFirst).cx), width * 10 / 20);
    DrawColumn(dc, hit->m_strFirst, CRect(secondLeft, rect.top, secondLeft + firstWidth, rect.bottom),
               DT_LEFT);
    DrawColumn(dc, hit->m_strSecond,
               CRect(secondLeft + firstWidth, rect.top, rect.right - kInset, rect.bottom), DT_RIGHT);
  }
  // An unfocused item gets a frame in its own fill colour, which covers a focus rectangle left by
  // an earlier paint.
  if (item->itemState & ODS_FOCUS) {
    dc->DrawFocusRect(&rect);
  } else {
    CBrush frame(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FrameRect(&rect, &frame);
  }
}
