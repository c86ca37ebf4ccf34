// CDetailViewAddrList: what each cell shows and how it is drawn, and the list's text functions.
#include <cctype>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/Locale.h"
#include "platform/base/Utf.h"
#include "sharekit/AddressFormat.h"
#include "sharekit/CDetailViewAddrList.h"

namespace {

// The text's first character, all its bytes.
CString firstCharacter(const CString& text) {
  // sequenceLength gives the byte count of the UTF-8 character at offset 0, so a multi-byte first
  // character is kept whole.
  return CString(text.str().substr(0, skarn::Utf::sequenceLength(text.str(), 0)));
}

CString fieldText(CAddrRecord* record, int field) {
  CString text;
  record->GetField(field, text);
  RemoveLeadingSpacesEx(text);
  return text;
}

// A failed read or a zero date gives an empty cell. Otherwise the date is formatted for the user's
// default locale.
CString dateText(CAddrRecord* record, int field) {
  COleDateTime date;
  if (record->GetOleDateTime(field, date) != 0 || date.m_dt == 0) return CString();
  return date.Format(0, LANG_USER_DEFAULT);
}

}  // namespace

CString CDetailViewAddrList::GetCellText(CAddrRecord* record, int columnId) {
  CString text;
  // Without a record or a table every cell is empty.
  if (!record || !m_pAddrTable) return text;
  CResourceSwitch use(skarn::sharekit::library().resourceModule());
  bool earlier = m_pAddrTable->IsPreTundrel();
  switch (columnId) {
    case eAddrColName:
      GetFormattedName(record, text, 0);
      break;
    case eAddrColJobTitle:
      text = fieldText(record, eAddrJobTitle);
      break;
    case eAddrColCompany:
      text = fieldText(record, eAddrCompany);
      break;
    case eAddrColCategory:
      // With a category filter (1 or more) the cell shows that category's name, plus a suffix when
      // the record belongs to more than one category.
      if (m_nCategory >= 1) {
        record->GetCatNameByID(m_nCategory, text);
        if (record->GetCatIDCount() > 1) text += skarn::sharekit::loadString(IDS_TASK_MORE_CATEGORIES);
      } else {
        CDbCatMemberField& members = record->GetCatMemberField();
        int id = members.GetFirst();
        // GetFirst returning 0 means the record has no member categories, so the name of category
        // 0 is shown instead.
        if (id == 0) {
          record->GetCatNameByID(0, text);
          break;
        }
        CString separator = skarn::sharekit::loadString(IDS_TASK_CATEGORY_SEPARATOR);
        // All member categories are joined with the separator string, in the order the member
        // field returns them.
        for (; id != 0; id = members.GetNext()) {
          CString name;
          record->GetCatNameByID(id, name);
          if (!text.IsEmpty()) text += separator;
          text += name;
        }
      }
      break;
    case eAddrColPrimaryContact: {
      int phone = 0;
      record->GetDisplayPhone(phone, TRUE);
      // In the newer format a phone of 0 means there is nothing to show. The older format always
      // formats the phone and passes its label id.
      if (!earlier && phone == 0) break;
      FormatPhone(record, phone, earlier ? record->GetPhoneLabelID(phone) : 0, text);
      break;
    }
    case eAddrColAddress1:
      // Column Address1 asks FormatAddress for group 1, Address2 for 0 and Address3 for 2, which
      // FormatAddress maps to eAddrAddress1, eAddrAddress2 and eAddrAddress3.
      FormatAddress(record, text, 1);
      break;
    case eAddrColAddress2:
      FormatAddress(record, text, 0);
      break;
    case eAddrColAddress3:
      FormatAddress(record, text, 2);
      break;
    case eAddrColProfession:
      text = fieldText(record, eAddrProfession);
      break;
    case eAddrColNickname:
      text = fieldText(record, eAddrNickname);
      break;
    case eAddrColAssistantName:
      text = fieldText(record, eAddrAssistantName);
      break;
    case eAddrColAssistantPhone:
      text = fieldText(record, eAddrAssistantPhone);
      break;
    case eAddrColBirthday:
      text = dateText(record, eAddrBirthday);
      break;
    case eAddrColAnniversary:
      text = dateText(record, eAddrAnniversary);
      break;
    case eAddrColChat1:
    case eAddrColChat2: {
      // n is 0 or 1 and picks the chat field and its label field. A non-empty handle gets "@" and
      // the label text appended.
      int n = columnId - eAddrColChat1;
      text = fieldText(record, eAddrChat1 + n);
      if (!text.IsEmpty()) {
        int label = 0;
        record->GetField(eAddrChatLabel1 + n, label);
        text += "@" + m_pAddrTable->GetChatLabelStringFromLabelID(label);
      }
      break;
    }
    case eAddrColWeb:
      text = fieldText(record, eAddrWeb);
      break;
    default:
      if (columnId >= eAddrColCustom1 && columnId <= eAddrColCustom1 + 3) {
        // Ids 8–11 give custom numbers 1–4.
        text = record->GetCustom(columnId - 7);
        RemoveLeadingSpacesEx(text);
      } else if (columnId >= eAddrColPhone0 &&
                 columnId < eAddrColPhone0 + m_pAddrTable->GetPhoneLabelCount()) {
        const int label = columnId - eAddrColPhone0;
        // Only the newer format with an empty phone order reads one number from each label's
        // field.
        if (!earlier && record->IsStringFieldEmpty(eAddrPhoneOrder)) {
          // Each number in the field of its label.
          text = fieldText(record, eAddrPhoneFirst + label);
        } else {
          // The first number the record shows under that label.
          for (const CAddrRecord::LabelledPhone& number : record->GetLabelledPhones())
            if (number.label == label) {
              text = number.text;
              RemoveLeadingSpacesEx(text);
              break;
            }
        }
      }
      break;
  }
  return text;
}

void CDetailViewAddrList::DrawColumn(CDC* pDC, int nColumn, DWORD_PTR dwItemData, CRect& rcCell,
                                     UINT nItemState, int, BOOL bLast) {
  // Marker items, a missing DC, an empty cell or a missing table draw nothing.
  if (IsNoAddrRecord(dwItemData) || !pDC || rcCell.IsRectEmpty() || !m_pAddrTable) return;
  auto* record = reinterpret_cast<CAddrRecord*>(dwItemData);
  // One line, left-aligned and centred vertically; the last column ends in an ellipsis.
  UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | (bLast ? DT_END_ELLIPSIS : 0);
  int id = SubItemFromIndex(nColumn);
  auto icon = [&](CBitmap& bitmap) {
    // Example: in a 20-pixel cell, a 16-pixel icon is drawn 2 pixels below the top.
    DrawListBitmap(pDC->GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), rcCell.left,
                   rcCell.top + (rcCell.Height() - m_nIconHeight) / 2, 255);
  };
  // The note and private columns show only an icon, never text.
  if (id == eAddrColNote) {
    if (!record->IsStringFieldEmpty(eAddrNote)) icon(m_bmpNote);
    return;
  }
  if (id == eAddrColPrivate) {
    if (record->IsTrue(eAddrPrivate)) icon(m_bmpPrivate);
    return;
  }
  CString text = GetCellText(record, id);
  if (text.IsEmpty()) return;
  CRect textRect = rcCell;
  textRect.left += 3;  // the text keeps off the column's edge
  // The category column and the last column use the Ex drawing call, and all other columns use the
  // plain one.
  if (bLast || id == eAddrColCategory)
    DrawListCellTextEx(pDC->GetSafeHdc(), text, &textRect, format, 0, nItemState);
  else
    DrawListCellText(pDC->GetSafeHdc(), text, &textRect, format, 0, nItemState);
}

BOOL CDetailViewAddrList::FormatPhone(CAddrRecord* record, LONG phone, LONG label, CString& out) {
  out.Empty();
  if (!record || !m_pAddrTable) return FALSE;
  bool earlier = m_pAddrTable->IsPreTundrel();
  // Label index 18 selects the assistant phone string. In the newer format it is chosen when the
  // phone is the assistant field, and in the older format when that label is passed in.
  int labelIndex = earlier ? label : (phone == eAddrAssistantPhone ? 18 : record->GetPhoneFieldLabel(phone));
  CString labelText;
  {
    CResourceSwitch use(skarn::sharekit::library().resourceModule());
    labelText = labelIndex == 18 ? skarn::sharekit::loadString(IDS_ADDR_COL_ASSISTANT_PHONE)
                                 : m_pAddrTable->GetPhoneLabelStringFromLabelID(labelIndex);
  }
  CString abbreviation;
  // Example: "Work Fax:" gives "W", then "F" because the rest of the label is "Fax", upper-cased
  // to "WF". "Home" gives "H".
  if (!labelText.IsEmpty()) {
    // Whole characters, whatever their length in bytes.
    abbreviation = firstCharacter(labelText);
    int blank = labelText.Find(' ');
    if (blank > 0) {
      CString rest = labelText.Mid(blank + 1);
      rest.Trim();
      rest.Remove(':');
      if (rest.CompareNoCase("fax") == 0 || rest.CompareNoCase("mobile") == 0 ||
          rest.CompareNoCase("e-mail") == 0)
        abbreviation += firstCharacter(rest);
    }
    abbreviation = CString(skarn::Utf::toUpper(abbreviation.str()).c_str());
  }
  CString value;
  // The number comes from the assistant field, from the phone's own field in the newer format, or
  // from the phone string in the older format.
  if (labelIndex == 18)
    value = fieldText(record, eAddrAssistantPhone);
  else if (!earlier)
    value = fieldText(record, phone);
  else {
    value = record->GetPhoneString(phone);
    RemoveLeadingSpacesEx(value);
  }
  // The result reads like "555 1234 (WF)". Nothing is produced when the number or the abbreviation
  // is empty.
  if (!value.IsEmpty() && !abbreviation.IsEmpty()) out = value + " (" + abbreviation + ")";
  return !out.IsEmpty();
}

void CDetailViewAddrList::TrimToSingleLine(CString& text) {
  // Multi-line text is replaced by its first line.
  if (!IsMultiline(text)) return;
  CString line;
  GetFirstLine(text, line);
  text = line;
}

BOOL CDetailViewAddrList::FormatAddress(CAddrRecord* record, CString& out, int which) {
  out.Empty();
  if (!record) return FALSE;
  // A which other than 0, 1 or 2 leaves all five parts empty.
  int first = which == 1 ? eAddrAddress1 : which == 0 ? eAddrAddress2 : which == 2 ? eAddrAddress3 : -1;
  CString part[5];
  // Each group is five consecutive fields (street, city, state, postal code and country), each
  // reduced to its first line.
  for (int i = 0; i < 5 && first >= 0; ++i) {
    record->GetField(first + i, part[i]);
    TrimToSingleLine(part[i]);
  }
  const CString &street = part[0], &city = part[1], &state = part[2], &code = part[3], &country = part[4];
  CString format;
  {
    CResourceSwitch use(skarn::sharekit::library().resourceModule());
    format = skarn::sharekit::loadString(IDS_ADDR_ADDRESS_FORMAT);
  }
  bool western = true;
  // Japanese passes code, state, city, street and country to the format in that order. Chinese
  // text is joined without separators unless it is all Roman letters and digits, in which case the
  // western order is used.
  if (IsLanguageJapanese()) {
    out.Format(format, code.GetString(), state.GetString(), city.GetString(), street.GetString(),
               country.GetString());
    western = false;
  } else if (IsLanguageChinese()) {
    CString joined = country + state + city + street + code;
    if (!IsStringAllRomanOrDigit(joined)) {
      out = joined;
      western = false;
    }
  }
  if (western)
    out.Format(format, street.GetString(), city.GetString(), state.GetString(), code.GetString(),
               country.GetString());
  // Removes the space-comma pairs and trailing separators that empty parts leave, then any leading
  // whitespace.
  out.Replace(" ,", "");
  out.TrimRight(" ,");
  out.TrimLeft();
  return !out.IsEmpty();
}

void CDetailViewAddrList::TruncateName(CString& text, CAddrRecord* record, CDC* pDC, int width) {
  // Text that already fits the width is left as it is.
  if (!pDC || GetTextWidth(text, pDC->GetSafeHdc()) <= width) return;
  CString primary, secondary;
  skarn::sharekit::AddrDisplayParts(record, m_nListBy, primary, secondary);
  if (primary.IsEmpty()) {
    text = skarn::sharekit::loadString(IDS_NO_NAME);
    TruncateText(text, pDC->GetSafeHdc(), width, 1);
    return;
  }
  HDC dc = pDC->GetSafeHdc();
  // half is each part's share of the width after the ", " separator. Example: width 200 and a
  // separator of 10 give half 95. If primary is 170 and secondary 40, only primary is cut, to 200
  // - 40 - 10 = 150. If both exceed 95, each is cut to 95.
  int s = GetTextWidth(", ", dc), half = (width - s) / 2;
  int p = GetTextWidth(primary, dc), q = GetTextWidth(secondary, dc);
  if (p > half && q > half) {
    TruncateText(primary, dc, half, 1);
    TruncateText(secondary, dc, half, 1);
  } else if (p > half) {
    TruncateText(primary, dc, width - q - s, 1);
  } else if (q > half) {
    TruncateText(secondary, dc, width - p - s, 1);
  }
  text = skarn::sharekit::AddrJoinParts(primary, secondary);
}

CString CDetailViewAddrList::GetNoteTitle(CAddrRecord* record) {
  if (!record) return CString();
  // Keeps the text up to the first CR or LF.
  auto firstLine = [](CString text) {
    int end = text.FindOneOf("\r\n");
    return end >= 0 ? text.Left(end) : text;
  };
  CString first, last;
  record->GetField(eAddrFirstName, first);
  record->GetField(eAddrLastName, last);
  CString title = firstLine(first);
  // A space is added only after a non-empty first name.
  if (!title.IsEmpty()) title += " ";
  return title + firstLine(last);
}
