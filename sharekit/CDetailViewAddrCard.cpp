/*
 * Shows address records as business cards: each card's item data is a CAddrRecord, and the card's
 * title, tabbed body, picture and categories are built from it on request. Card clicks, selection
 * and Enter become WM_COMMAND messages to the parent, and typed characters go to the lookup edit.
 * Initialize stores the table and sets the tab stop from the table's label lengths. Cards own
 * their records, so DV_DeleteAll frees them, from OnDestroy and again from the destructor while
 * the window still exists.
 */
#include "sharekit/CDetailViewAddrCard.h"

#include <algorithm>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/WinText.h"
#include "platform/base/Locale.h"
#include "sharekit/AddrSortOrder.h"
#include "sharekit/AddressFormat.h"
#include "sharekit/CLookupEdit.h"

namespace {

// Ends a group of body lines; each group appends it only when the body already holds text.
constexpr const char* kSeparator = "<L>\n";

// A field's first line with its tabs replaced.
CString firstLine(CAddrRecord* record, int field) {
  CString text, line;
  record->GetField(field, text);
  GetFirstLine(text, line);
  RemoveTabs(line);
  return line;
}

// Label, tab and the value's first line, each further line as a tab and the line.
void appendLabelled(CString& body, const CString& label, CString value) {
  RemoveTabs(value);
  // Normalised first so that only '\n' splits the value.
  value.Replace("\r\n", "\n");
  int start = 0;
  bool firstLine = true;
  // Trace for label "Work" and value "555\n556": end 3 gives "Work\t555\n", start 4 and end 7 give
  // "\t556\n", then start 8 is past the length 7 and the loop ends.
  while (start <= value.GetLength()) {
    int end = value.Find('\n', start);
    if (end < 0) end = value.GetLength();
    body += (firstLine ? label : CString()) + "\t" + value.Mid(start, end - start) + "\n";
    firstLine = false;
    start = end + 1;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDetailViewAddrCard, CTuvoUICardView)
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDetailViewAddrCard::~CDetailViewAddrCard() {
  if (GetSafeHwnd()) DV_DeleteAll();
}

BOOL CDetailViewAddrCard::Initialize(CAddrTable* table) {
  m_pAddrTable = table;
  int tab = ComputeTabPosition();
  // Without a table the result is 0 and the current tab position stays.
  if (tab > 0) SetTabPosition(tab);
  return TRUE;
}

int CDetailViewAddrCard::ComputeTabPosition() {
  if (!m_pAddrTable) return 0;
  int longest = 0;
  for (int i = 0; i < m_pAddrTable->GetPhoneLabelCount(); ++i)
    longest = std::max(longest, m_pAddrTable->GetPhoneLabelStringFromLabelID(i).GetLength());
  // Custom labels are numbered 1 to 4, unlike the phone label ids, which start at 0.
  for (int n = 1; n <= 4; ++n) longest = std::max(longest, m_pAddrTable->GetCustomLabel(n).GetLength());
  // For a longest label "Mobile" (6 characters) the tab position is 10.
  return 4 + longest;
}

BOOL CDetailViewAddrCard::ReadCardSize(const char* section) {
  if (!section) return FALSE;
  int width = TUIGetProfileInt(section, "BusCardWidth", 0),
      height = TUIGetProfileInt(section, "BusCardHeight", 0);
  // A missing or zero entry leaves the current card size and answers FALSE.
  if (width == 0 || height == 0) return FALSE;
  SetCardSize(width, height, TRUE);
  return TRUE;
}

BOOL CDetailViewAddrCard::WriteCardSize(const char* section) {
  if (!section) return FALSE;
  int width = 0, height = 0;
  GetCardSize(width, height);
  TUIWriteProfileInt(section, "BusCardWidth", width, 1);
  TUIWriteProfileInt(section, "BusCardHeight", height, 1);
  return TRUE;
}

// ---- Cards ------------------------------------------------------------------------------------------

void CDetailViewAddrCard::GetCardDescription(int nCard, CCardDesc& desc) {
  // Kept for the whole method so that every string loaded below comes from this module's
  // resources.
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  DWORD_PTR data = GetCardData(nCard);
  // A card without a record, or a view without a table, leaves the description untouched.
  if (IsNoAddrRecord(data) || !m_pAddrTable) return;
  auto* record = reinterpret_cast<CAddrRecord*>(data);
  desc.m_bPrivate = record->IsTrue(eAddrPrivate);
  // A masked private card carries only its privacy flags, with no title, body, picture or
  // categories.
  if (m_bMaskPrivate && desc.m_bPrivate) {
    desc.m_bMasked = TRUE;
    return;
  }
  desc.m_bHasNote = !record->IsStringFieldEmpty(eAddrNote);
  bool chinese = IsLanguageChinese() != FALSE;
  CString prefix = firstLine(record, eAddrPrefix), last = firstLine(record, eAddrLastName),
          first = firstLine(record, eAddrFirstName), company = firstLine(record, eAddrCompany);
  CString suffix, middle, additional;
  if (chinese)
    additional = firstLine(record, eAddrAdditionalName);
  else {
    suffix = firstLine(record, eAddrSuffix);
    middle = firstLine(record, eAddrMiddleName);
  }
  CString title = FullName(first, middle, last, !chinese);
  // Only the view with this control id adds the prefix and suffix; the Chinese UI puts the prefix
  // after the name.
  if (GetDlgCtrlID() == 2097) {
    if (!prefix.IsEmpty()) title = chinese ? title + " " + prefix : prefix + " " + title;
    if (!chinese && !suffix.IsEmpty()) title += " " + suffix;
  }
  CString body;
  // The title falls back from the name to the Chinese additional name to the company; the company
  // joins the body only when it is not the title.
  if (!title.IsEmpty()) {
    if (chinese && !additional.IsEmpty()) body += "(" + additional + ")\n";
    if (!company.IsEmpty()) body += company + "\n";
  } else if (chinese && !additional.IsEmpty()) {
    title = additional;
    if (!company.IsEmpty()) body += company + "\n";
  } else {
    title = company;
  }
  for (int field : {static_cast<int>(eAddrJobTitle), static_cast<int>(eAddrProfession)}) {
    CString line = firstLine(record, field);
    if (!line.IsEmpty()) body += line + "\n";
  }
  if (!body.IsEmpty()) body += kSeparator;

  // Phones.
  auto phone = [&](const CString& label, const CString& value) {
    // A phone without a label string or without text is left out.
    if (!label.IsEmpty() && !value.IsEmpty()) appendLabelled(body, label, value);
  };
  for (const CAddrRecord::LabelledPhone& number : record->GetLabelledPhones())
    phone(m_pAddrTable->GetPhoneLabelStringFromLabelID(number.label), number.text);
  if (!body.IsEmpty()) body += kSeparator;

  // The address that goes with the display phone.
  int display = 0;
  record->GetDisplayPhone(display, TRUE);
  // Reads five consecutive fields from firstField and reports whether any of them is non-empty.
  auto addressAt = [&](int firstField, CString part[5]) {
    bool any = false;
    for (int i = 0; i < 5; ++i) {
      record->GetField(firstField + i, part[i]);
      any = any || !part[i].IsEmpty();
    }
    return any;
  };
  CString part[5];
  // A display phone of 37 to 39 picks the second address, and 40 to 42 picks the third. Any other
  // value, or a chosen address with all five fields empty, falls back to the first address.
  int chosen = display >= 37 && display <= 39   ? eAddrAddress2
               : display >= 40 && display <= 42 ? eAddrAddress3
                                                : 0;
  bool any = chosen != 0 && addressAt(chosen, part);
  if (!any) any = addressAt(eAddrAddress1, part);
  if (any) {
    CStringArray lines;
    FormatAddress(lines, part[0], part[1], part[2], part[3], part[4]);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) body += lines[i] + "\n";
    if (!body.IsEmpty()) body += kSeparator;
  }

  // Each of the two chat fields takes its label from the matching chat label field.
  for (int n = 0; n < 2; ++n) {
    CString value = firstLine(record, eAddrChat1 + n);
    if (value.IsEmpty()) continue;
    int label = 0;
    record->GetField(eAddrChatLabel1 + n, label);
    body += m_pAddrTable->GetChatLabelStringFromLabelID(label) + ":\t" + value + "\n";
  }
  CString web = firstLine(record, eAddrWeb);
  if (!web.IsEmpty()) body += skarn::sharekit::loadString(IDS_ADDR_COL_WEB) + ":\t" + web + "\n";

  DWORD size = 0;
  BYTE* blob = nullptr;
  // A return of 0 means that the picture was read; otherwise the description keeps its blob
  // fields.
  if (record->GetField(eAddrPicture, size, blob) == 0) {
    desc.m_pBlobData = blob;
    desc.m_dwBlobSize = size;
  }
  if (record->GetCatIDCount() > 0) {
    CDbCatMemberField& members = record->GetCatMemberField();
    int id = members.GetFirst();
    CString categories;
    // A first id of 0 means that the record is in no category, so the name of id 0 is shown.
    // Otherwise the ids are read until GetNext gives 0, and the names are joined by the separator.
    if (id == 0) {
      record->GetCatNameByID(0, categories);
    } else {
      CString separator = skarn::sharekit::loadString(IDS_TASK_CATEGORY_SEPARATOR);
      for (; id != 0; id = members.GetNext()) {
        CString name;
        record->GetCatNameByID(id, name);
        if (!categories.IsEmpty()) categories += separator;
        categories += name;
      }
    }
    desc.m_strCategories = categories;
  }
  desc.m_strTitle = title;
  desc.m_strBody = body;
}

void CDetailViewAddrCard::OnCardSelected(int, int) {
  // Sent, so the parent handles the selection before this call returns; the other card events are
  // posted.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, ID_ADDR_CARD_SELECTED, 0);
}

void CDetailViewAddrCard::OnCardLButtonDblClk(int, CPoint) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, ID_ADDR_CARD_DOUBLE_CLICK, 0);
}

void CDetailViewAddrCard::OnCardOnRButtonDown(int nCard, CPoint) {
  // nCard is -1 when the click falls outside every card.
  if (CWnd* parent = GetParent())
    parent->PostMessage(WM_COMMAND, nCard == -1 ? ID_ADDR_CARD_RIGHT_CLICK_OUTSIDE : ID_ADDR_CARD_RIGHT_CLICK,
                        0);
}

void CDetailViewAddrCard::OnCardReturnKey() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, ID_ADDR_CARD_RETURN, 0);
}

// ---- Categories -------------------------------------------------------------------------------------

// The owner's combo is taken only from a window that is a component view, and only a child of it
// that is a category combo.
CCategoryCombo* CDetailViewAddrCard::ownerCategoryCombo() {
  // A combo set with SetCategoryCombo takes precedence over the search below.
  if (m_pCategoryCombo) return m_pCategoryCombo;
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (!owner || !owner->IsKindOf(RUNTIME_CLASS(CTuvoUICompView))) return nullptr;
  for (CWnd* child = owner->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    // GetWindow gives temporary CWnd wrappers, so only the permanent object can pass the IsKindOf
    // test.
    CWnd* permanent = CWnd::FromHandlePermanent(child->GetSafeHwnd());
    if (permanent && permanent->IsKindOf(RUNTIME_CLASS(CCategoryCombo)))
      return static_cast<CCategoryCombo*>(permanent);
  }
  return nullptr;
}

void CDetailViewAddrCard::OnCategoryChange(UINT nID) {
  // The password is asked for only while private records are masked.
  DVC_CategoryChange(m_pAddrTable, m_bMaskPrivate, nID, ownerCategoryCombo());
}

void CDetailViewAddrCard::OnCategoryChange() {
  DVC_CategoryChange(m_pAddrTable, m_bMaskPrivate);
}

// ---- Items ------------------------------------------------------------------------------------------

int CDetailViewAddrCard::DV_InsertRecord(int index, CAddrRecord* record, BOOL sorted) {
  if (!record) return -1;
  // A sorted insert ignores the given index and uses the sorted position.
  if (sorted) index = static_cast<int>(DV_GetIndexToInsert(record));
  // From here the card owns the record, and DV_DeleteAll frees it.
  return InsertCard(index, reinterpret_cast<DWORD_PTR>(record), TRUE);
}

void CDetailViewAddrCard::DV_DeleteAll() {
  if (GetCardCount() == 0) return;
  for (int i = 0; i < GetCardCount(); ++i) {
    DWORD_PTR data = GetCardData(i);
    if (!IsNoAddrRecord(data)) delete reinterpret_cast<CAddrRecord*>(data);
    // Cleared before DeleteAllCards, so that no card still holds a freed pointer.
    SetCardData(i, 0);
  }
  DeleteAllCards(TRUE);
}

void CDetailViewAddrCard::DV_SetMaskPrivate(BOOL mask) {
  // A change in the mask redraws all cards, so that private cards switch between masked and shown.
  if (mask == m_bMaskPrivate) return;
  m_bMaskPrivate = mask;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int CDetailViewAddrCard::DV_Resort() {
  // The order object carries the list-by setting and the card count, and SortItems passes it to
  // Compare as the context.
  skarn::sharekit::AddrSortOrder order(m_nListBy, static_cast<size_t>(GetCardCount()));
  return SortItems(skarn::sharekit::AddrSortOrder::Compare, reinterpret_cast<DWORD_PTR>(&order));
}

void CDetailViewAddrCard::OnDestroy() {
  // Records are freed before the base class destroys the cards that hold them.
  DV_DeleteAll();
  CTuvoUICardView::OnDestroy();
}

// ---- Input ------------------------------------------------------------------------------------------

void CDetailViewAddrCard::clearLookupEdit() {
  if (m_pLookupEdit && m_pLookupEdit->GetSafeHwnd()) m_pLookupEdit->Clear();
}

void CDetailViewAddrCard::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Page and arrow navigation ends the current type-ahead.
  if (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP || nChar == VK_DOWN) clearLookupEdit();
  CTuvoUICardView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDetailViewAddrCard::OnLButtonDown(UINT nFlags, CPoint point) {
  clearLookupEdit();
  CTuvoUICardView::OnLButtonDown(nFlags, point);
}

void CDetailViewAddrCard::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Lookup characters go only to the edit; any other character gets the default handling.
  if (m_pLookupEdit && m_pLookupEdit->GetSafeHwnd() && DVC_IsLookupChar(nChar)) {
    m_pLookupEdit->OnChar(nChar, nRepCnt, nFlags);
    return;
  }
  Default();
}
