/*
 * Maps an address table's records to and from the rows of import and export files. The constructor
 * fixes the phone columns: first the table labels of handheld labels 0-4, then every other table
 * label in table order. It then builds the field map, whose phone rows point at those label texts.
 * ValueOf reads one column of a record for export, and Store writes one imported row back. Both
 * use phoneLabelOf to get from a column index to a table label.
 */
#include "addressmemo/CAddressFields.h"

#include <algorithm>
#include <string>

#include "addressmemo/ModuleSupport.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "xferkit/FieldLabels.h"

namespace {

// The library's address fields (DeviceABMap's order) and their host string ids.
constexpr int kNameFields = 4;  // 0-3: last name, first name, title, company
constexpr int kFirstPhone = 4;  // 4-8: the phones of the handheld's first five labels
constexpr int kListedPhones = 5;
constexpr int kFirstPlace = 9;    // 9-13: address, city, state, zip code, country
constexpr int kFirstCustom = 14;  // 14-17
constexpr int kNote = 18;
constexpr int kPrivate = 19;
constexpr int kCategory = 20;
constexpr int kFurtherPhones = 21;  // one further column for each other phone label
constexpr UINT kNameLabels[kNameFields] = {192, 193, 194, 195};
constexpr UINT kPlaceLabels[5] = {201, 202, 203, 204, 205};
constexpr UINT kCustomLabels[4] = {207, 208, 209, 210};
constexpr UINT kNoteLabel = 206, kPrivateLabel = 211, kCategoryLabel = 200;
constexpr int kNameFieldIds[kNameFields] = {eAddrLastName, eAddrFirstName, eAddrJobTitle, eAddrCompany};
constexpr int kTextMax = 255;
constexpr int kHandheldOther = 3;
constexpr int kNoteMax = 4096;
// A phone cell holds every number of its label, each of at most kTextMax bytes.
constexpr int kPhoneCellMax = 7 * (kTextMax + 2);

// The table's label id for a handheld label: itself in the earlier format, else the first phone
// field of its kind (Fax: Work Fax).
int tableLabelOfHandheld(const CAddrTable& table, int handheld) {
  // Earlier-format tables use the handheld number directly. Otherwise the first table label that
  // maps back to it wins, and with none the handheld number comes back unchanged.
  if (table.IsPreTundrel()) return handheld;
  for (int label = 0; label < table.GetPhoneLabelCount(); ++label)
    if (CAddrTable::HandheldLabelOfPhoneField(eAddrPhoneFirst + label) == handheld) return label;
  return handheld;
}

CString labelText(const CAddrTable& table, int label) {
  CString text = table.GetPhoneLabelStringFromLabelID(label);
  // Only the text before the last colon is kept; a text with no colon is kept whole.
  const int colon = text.ReverseFind(':');
  return colon >= 0 ? text.Left(colon) : text;
}

std::vector<CString> linesOf(const CString& text) {
  std::vector<CString> lines;
  const std::string& s = text.str();
  // Because the loop runs while start <= size, text ending in CRLF, or empty text, yields a final
  // empty line. For example, "111\r\n222\r\n" gives 111, 222 and an empty line. Store skips empty
  // lines.
  for (size_t start = 0; start <= s.size();) {
    size_t end = s.find("\r\n", start);
    if (end == std::string::npos) end = s.size();
    lines.emplace_back(s.substr(start, end - start).c_str());
    start = end + 2;
  }
  return lines;
}

}  // namespace

CAddressFields::CAddressFields(CAddrTable& table) : m_table(table) {
  for (int handheld = 0; handheld < kListedPhones; ++handheld)
    m_phoneLabelIds.push_back(tableLabelOfHandheld(table, handheld));
  // Labels already used by the five handheld columns are not listed again, so each further table
  // label gets one column from index 21 up.
  for (int label = 0; label < table.GetPhoneLabelCount(); ++label)
    if (std::find(m_phoneLabelIds.begin(), m_phoneLabelIds.end(), label) == m_phoneLabelIds.end())
      m_phoneLabelIds.push_back(label);
  // m_phoneLabels is complete before the map stores pointers into it; growing it afterwards could
  // move the strings those rows point at.
  for (int label : m_phoneLabelIds) m_phoneLabels.push_back(labelText(table, label));

  int position = 0;
  // position counts map rows from 0, so each row's position equals the field index that ValueOf,
  // Store and phoneLabelOf use.
  auto text = [&](UINT id, int max) { m_map.push_back({position++, kMapStringId, id, max}); };
  auto phone = [&](size_t n) {
    // Phone rows name their column with a pointer to the table's label text, not with a host
    // string id.
    m_map.push_back({position++, kMapCString, reinterpret_cast<intptr_t>(&m_phoneLabels[n]), kPhoneCellMax});
  };
  for (UINT id : kNameLabels) text(id, kTextMax);
  for (size_t n = 0; n < kListedPhones; ++n) phone(n);
  for (UINT id : kPlaceLabels) text(id, kTextMax);
  for (UINT id : kCustomLabels) text(id, kTextMax);
  text(kNoteLabel, kNoteMax);
  text(kPrivateLabel, kTextMax);
  text(kCategoryLabel, kTextMax);
  // Further phone columns come after the category row, from index 21, behind the library's 21
  // fixed fields.
  for (size_t n = kListedPhones; n < m_phoneLabels.size(); ++n) phone(n);
  m_map.push_back({0, kMapEnd, 0, 0});
}

void CAddressFields::Relabel(CGetImportFields& engine, bool withCode81) const {
  // Custom fields 1-4 are engine fields 14-17. An empty table label leaves the engine's own label
  // in place.
  for (int n = 1; n <= 4; ++n) {
    const CString label = m_table.GetCustomLabel(n);
    ImportFlds* field = engine.GetField(kFirstCustom + n - 1);
    if (field && !label.IsEmpty()) field->m_label = label;
  }
  skarn::xferkit::RelabelByCountry(engine, withCode81);
}

int CAddressFields::phoneLabelOf(int index) const {
  int n = -1;
  // Example: index 6 gives n 2, the column of handheld label 2. Index 23 gives n 7, the third
  // further label. Index 20 (category) leaves n at -1.
  if (index >= kFirstPhone && index < kFirstPhone + kListedPhones) n = index - kFirstPhone;
  if (index >= kFurtherPhones) n = kListedPhones + index - kFurtherPhones;
  return n >= 0 && size_t(n) < m_phoneLabelIds.size() ? m_phoneLabelIds[size_t(n)] : -1;
}

CString CAddressFields::ValueOf(int index, CAddrRecord& record) const {
  CString text;
  if (const int label = phoneLabelOf(index); label >= 0) {
    const int labels = m_table.GetPhoneLabelCount();
    // Every number of the record that has this column's label goes into one cell, joined with
    // CRLF, in the record's order.
    for (const CAddrRecord::LabelledPhone& phone : record.GetLabelledPhones()) {
      // A label the table does not name (from a handheld) counts as Other, as on the handheld.
      const bool named = phone.label >= 0 && phone.label < labels;
      // Example: with 8 table labels, a phone labelled 12 lands in the column of the table label
      // for handheld Other.
      if ((named ? phone.label : tableLabelOfHandheld(m_table, kHandheldOther)) != label) continue;
      if (!text.IsEmpty()) text += "\r\n";
      text += phone.text;
    }
  } else if (index >= 0 && index < kNameFields) {
    record.GetField(kNameFieldIds[index], text);
  } else if (index >= kFirstPlace && index < kFirstCustom) {
    record.GetField(eAddrAddress1 + index - kFirstPlace, text);
  } else if (index >= kFirstCustom && index < kNote) {
    text = record.GetCustom(index - kFirstCustom + 1);
  } else if (index == kNote) {
    record.GetNote(text);
  } else if (index == kPrivate) {
    text = record.IsTrue(eAddrPrivate) ? "1" : "0";
  } else if (index == kCategory) {
    // The category is written as the record's category name if it has one, else the name of
    // category 0. It becomes the literal Unfiled when both lookups fail or the table has no
    // category manager.
    CDbCatMgr* categories = m_table.GetCategoryManager();
    // A category the table does not know is written as "Unfiled".
    if (!categories || (categories->GetNameByID(skarn::modules::RecordCategory(record), text) != 0 &&
                        categories->GetNameByID(0, text) != 0))
      text = "Unfiled";
  }
  return text;
}

int CAddressFields::categoryNamed(const CString& name) const {
  CDbCatMgr* categories = m_table.GetCategoryManager();
  // An empty name, a missing category manager and an unmatched name all give category 0.
  if (name.IsEmpty() || !categories) return 0;
  // The name must match exactly: the category manager's own look-up ignores letter case.
  for (CDbCategory* c = categories->GetFirst(); c; c = categories->GetNext())
    if (c->GetName().str() == name.str()) return c->GetID();
  return 0;
}

void CAddressFields::Store(const CGetImportFields::ImportValues& values, CAddrRecord& record) const {
  // Numbers from all phone columns are gathered first and set once at the end. The record's phone
  // list becomes exactly what the row held, in the order the values arrive, and is empty if the
  // row had none.
  std::vector<CAddrRecord::LabelledPhone> phones;
  for (const auto& [index, value] : values) {
    if (const int label = phoneLabelOf(index); label >= 0) {
      for (CString number : linesOf(value)) {
        if (number.IsEmpty()) continue;
        LeftAndValidateDec(number, kTextMax);
        phones.push_back({number, label});
      }
    } else if (index >= 0 && index < kNameFields) {
      record.SetField(kNameFieldIds[index], value);
    } else if (index >= kFirstPlace && index < kFirstCustom) {
      record.SetField(eAddrAddress1 + index - kFirstPlace, value);
    } else if (index >= kFirstCustom && index < kNote) {
      record.SetCustom(index - kFirstCustom + 1, value);
    } else if (index == kNote) {
      // A note that is only CRLF is stored as empty.
      record.SetNote(value.str() == "\r\n" ? CString() : value);
    } else if (index == kPrivate) {
      // Private is set only for exactly "1"; any other text clears it.
      record.SetBool(eAddrPrivate, value.str() == "1");
    } else if (index == kCategory) {
      // An unknown name, or one that differs only in letter case, gives category 0.
      skarn::modules::SetRecordCategory(record, categoryNamed(value));
    }
  }
  record.SetLabelledPhones(phones);
}
