/*
 * Gives the address table its field layout and its label texts, and gives each address record its
 * phone numbers in two shapes. Labels are read from the table's store under keys like
 * "FieldLabel.3", with built-in names as the fallback. In the earlier format a record has seven
 * phone slots, each with a label id. In the later format each of the fourteen fields 34-47 has a
 * label of its own, and an optional eAddrPhoneOrder text keeps any order or labels that differ
 * from that. phonePlaces reads the later form and placePhones writes it; TakeHandheldPhones merges
 * a handheld's seven-slot view back in, using what the handheld was last given.
 */
#include "outside/tabula50/CAddrTable.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace skarn::tabula;

namespace {

// Index i of kPhoneLabels is an earlier-format label id; index i of kFieldLabels is the label of
// field 34 + i.
const char* const kPhoneLabels[] = {"Work", "Home", "Fax", "Other", "E-mail", "Main", "Pager", "Mobile"};
const char* const kFieldLabels[] = {"Work",     "Work Fax", "Work Mobile", "Home",         "Home Fax",
                                    "Mobile",   "Other",    "Other Fax",   "Other Mobile", "E-mail",
                                    "E-mail 2", "E-mail 3", "Main",        "Pager"};
// The handheld's label id (the earlier format's) of each later-format phone field, 34-47.
constexpr int kHandheldLabelOfField[] = {0, 2, 7, 1, 2, 7, 3, 2, 7, 4, 4, 4, 5, 6};
// Handheld id 3 is the fallback for any label id or field out of range.
constexpr int kHandheldOther = 3;
// The later-format fields a phone with a handheld label id goes to, first choice first.
const std::vector<int>& fieldsOfHandheldLabel(int label) {
  // Each handheld label id 0-7 lists its later-format fields; an id outside 0-7 falls back to
  // Other, so 9 yields {40}.
  static const std::vector<int> fields[] = {{34},         {37}, {35, 38, 41}, {40},
                                            {43, 44, 45}, {46}, {47},         {39, 36, 42}};
  return fields[label >= 0 && label < 8 ? label : kHandheldOther];
}
const char* const kChatLabels[] = {"Instant Message", "Chat", "Messenger", "Text Message", "Other"};
const char* const kAddressLabels[] = {"Work", "Home", "Other"};

// For example, key("CustomLabel", 2) is "CustomLabel.2".
std::string key(const char* group, int id) {
  return std::string(group) + "." + std::to_string(id);
}

}  // namespace

const Schema& CAddrTable::Layout() {
  // Each entry gives a range of field ids, first to last, and the type the fields in it hold; the
  // schema is built on the first call and shared by every table.
  static const Schema s = Schema::build(KIND, eAddrFieldCount,
                                        {{eAddrPrivate, eAddrPrivate, FieldType::Boolean},
                                         {eAddrCategories, eAddrCategories, FieldType::Categories},
                                         {eAddrNote, eAddrNickname, FieldType::String},
                                         {eAddrAnniversary, eAddrBirthday, FieldType::Time},
                                         {eAddrProfession, 51, FieldType::String},
                                         {eAddrDisplayPhone, 59, FieldType::Integer},
                                         {60, 64, FieldType::String},
                                         {eAddrChatLabel1, eAddrChatLabel2, FieldType::Integer},
                                         {eAddrWeb, 77, FieldType::String},
                                         {eAddrReminder, eAddrReminder, FieldType::Boolean},
                                         {eAddrReminderValue, eAddrReminderValue, FieldType::Integer},
                                         {80, 80, FieldType::String},
                                         {eAddrPicture, eAddrExtra, FieldType::Blob},
                                         {eAddrAddressLabel1, 87, FieldType::Integer},
                                         {88, eAddrAdditionalName, FieldType::String}});
  return s;
}

CAddrTable::CAddrTable() : CDbTable(Layout()) {}

CAddrTable::CAddrTable(const CAddrTable& layout) : CDbTable(layout, 0) {}

CDbRecord* CAddrTable::ConstructRecord() {
  return new CAddrRecord(this);
}

CString CAddrTable::label(const char* group, int id, int count, const char* const* defaults) const {
  // Ids outside 0..count-1 give an empty string; otherwise a text kept in the store wins over
  // defaults[id], so defaults needs count entries.
  if (id < 0 || id >= count) return CString();
  auto it = store().values().find(key(group, id));
  return it != store().values().end() ? CString(it->second) : CString(defaults[id]);
}

int CAddrTable::GetPhoneLabelCount() const {
  // Later-format label ids are phone-field offsets (0 is field 34), so there are as many ids as
  // phone fields.
  return IsPreTundrel() ? PHONE_LABEL_COUNT : LATER_PHONE_LABEL_COUNT;
}

CString CAddrTable::GetPhoneLabelStringFromLabelID(int id) const {
  // In the later format id 1 reads the label of field 35.
  if (!IsPreTundrel()) return GetPhoneLabelStringFromFieldID(eAddrPhoneFirst + id);
  return label("PhoneLabel", id, PHONE_LABEL_COUNT, kPhoneLabels);
}

int CAddrTable::SetPhoneLabelString(int id, LPCTSTR text) {
  if (id < 0 || id >= GetPhoneLabelCount()) return kBadArgument;
  // Earlier-format ids are kept as PhoneLabel keys; later-format ids as FieldLabel keys, which
  // GetPhoneLabelStringFromFieldID reads.
  store().setValue(key(IsPreTundrel() ? "PhoneLabel" : "FieldLabel", id), text ? text : "");
  return 0;
}

int CAddrTable::HandheldLabelOfPhoneField(int field) {
  if (field < eAddrPhoneFirst || field > eAddrPhoneLast) return kHandheldOther;
  // Field 35 (Work Fax) gives 2, the handheld's Fax id.
  return kHandheldLabelOfField[field - eAddrPhoneFirst];
}

CString CAddrTable::GetPhoneLabelStringFromFieldID(int field) const {
  // The assistant phone has a fixed label; every other field is looked up by its offset from field
  // 34 and is empty outside 34-47.
  if (field == eAddrAssistantPhone) return "Assistant";
  return label("FieldLabel", field - eAddrPhoneFirst, eAddrPhoneLast - eAddrPhoneFirst + 1, kFieldLabels);
}

CString CAddrTable::GetChatLabelStringFromLabelID(int id) const {
  return label("ChatLabel", id, CHAT_LABEL_COUNT, kChatLabels);
}

CString CAddrTable::GetAddressLabelStringFromLabelID(int id) const {
  return label("AddressLabel", id, ADDRESS_LABEL_COUNT, kAddressLabels);
}

CString CAddrTable::GetCustomLabel(int n) const {
  if (n < 1 || n > CUSTOM_COUNT) return CString();
  auto it = store().values().find(key("CustomLabel", n));
  if (it != store().values().end()) return CString(it->second);
  return CString("Custom " + std::to_string(n));
}

int CAddrTable::SetCustomLabel(int n, LPCTSTR text) {
  if (n < 1 || n > CUSTOM_COUNT) return kBadArgument;
  // An unchanged text neither writes the store nor marks the label dirty; a changed one is stored
  // and flagged.
  if (GetCustomLabel(n) == (text ? text : "")) return 0;
  store().setValue(key("CustomLabel", n), text ? text : "");
  return SetCustomDirtyFlag(n, TRUE);
}

BOOL CAddrTable::GetCustomDirtyFlag(int n) const {
  // Only the stored text "1" counts as dirty, so an absent key and the "" written when clearing
  // both read as clean.
  return store().value(key("CustomDirty", n)) == "1";
}

int CAddrTable::SetCustomDirtyFlag(int n, BOOL dirty) {
  if (n < 1 || n > CUSTOM_COUNT) return kBadArgument;
  store().setValue(key("CustomDirty", n), dirty ? "1" : "");
  return 0;
}

bool CAddrRecord::earlierFormat() const {
  return GetTable()->IsPreTundrel();
}

CString CAddrRecord::GetPhoneString(int slot) const {
  CString text;
  // Earlier-format slots 1-7 sit in the first seven phone fields; any other slot gives an empty
  // string.
  if (slot >= 1 && slot <= 7) GetField(eAddrPhoneFirst + slot - 1, text);
  return text;
}

int CAddrRecord::SetPhoneString(int slot, LPCTSTR text) {
  if (slot < 1 || slot > 7) return kBadArgument;
  return SetField(eAddrPhoneFirst + slot - 1, text);
}

int CAddrRecord::GetPhoneLabelID(int slot) const {
  if (slot < 1 || slot > 7) return 0;
  int id = slot - 1;
  // id is preset to slot - 1, the slot's default label, before the field is read into it.
  GetField(eAddrPhoneLabel1 + slot - 1, id);
  return id;
}

int CAddrRecord::SetPhoneLabelID(int slot, int labelId) {
  if (slot < 1 || slot > 7) return kBadArgument;
  return SetField(eAddrPhoneLabel1 + slot - 1, labelId);
}

int CAddrRecord::GetDisplayPhone() const {
  // The display phone is a slot number 1-7 in the earlier format (preset 1) and a field id 34-47
  // in the later one (preset 0, no field).
  int phone = earlierFormat() ? 1 : 0;
  GetField(eAddrDisplayPhone, phone);
  return phone;
}

int CAddrRecord::GetDisplayPhone(int& phone, BOOL fallBack) const {
  phone = GetDisplayPhone();
  if (!fallBack) return 0;
  bool earlier = earlierFormat();
  int first = earlier ? 1 : eAddrPhoneFirst, last = earlier ? 7 : eAddrPhoneLast;
  auto filled = [&](int p) {
    return p >= first && p <= last && !IsStringFieldEmpty(earlier ? eAddrPhoneFirst + p - 1 : p);
  };
  if (filled(phone)) return 0;
  // The stored choice is kept when it names a filled phone; otherwise the first filled one is
  // used. With none filled, phone keeps the stored value, and the record itself is not changed.
  for (int p = first; p <= last; ++p)
    if (filled(p)) {
      phone = p;
      break;
    }
  return 0;
}

int CAddrRecord::SetDisplayPhone(int phone) {
  return SetField(eAddrDisplayPhone, phone);
}

int CAddrRecord::AdjustDisplayPhone() {
  bool earlier = earlierFormat();
  int current = GetDisplayPhone();
  int first = earlier ? 1 : eAddrPhoneFirst, last = earlier ? 7 : eAddrPhoneLast;
  auto fieldOf = [&](int p) { return earlier ? eAddrPhoneFirst + p - 1 : p; };
  if (current >= first && current <= last && !IsStringFieldEmpty(fieldOf(current))) return 0;
  // Unlike GetDisplayPhone's fallback, the earlier format picks only from slots 1-5 here; when
  // nothing qualifies, the stored value stays.
  int lastCandidate = earlier ? 5 : eAddrPhoneLast;
  for (int p = first; p <= lastCandidate; ++p)
    if (!IsStringFieldEmpty(fieldOf(p))) return SetDisplayPhone(p);
  return 0;
}

namespace {

constexpr int kLaterPhoneFields = eAddrPhoneLast - eAddrPhoneFirst + 1;

bool isPhoneField(int field) {
  return field >= eAddrPhoneFirst && field <= eAddrPhoneLast;
}

// The label of the first field of a handheld label's kind (Fax: Work Fax).
int laterLabelOfHandheld(int handheldLabel) {
  return fieldsOfHandheldLabel(handheldLabel).front() - eAddrPhoneFirst;
}

// eAddrPhoneOrder: the fields in the record's order, each followed by ":" and its label when that
// is not the field's own ("34 35:0 37 36:3 47").
std::string placesText(const std::vector<std::pair<int, int>>& places) {
  std::string text;
  for (const auto& [field, label] : places) {
    if (!text.empty()) text += ' ';
    text += std::to_string(field);
    // A label equal to the field's own offset is implied, so field 35 with label 1 writes "35",
    // and with label 0 writes "35:0".
    if (label != field - eAddrPhoneFirst) text += ':' + std::to_string(label);
  }
  return text;
}

// The entries of an eAddrPhoneOrder text: what cannot be a phone field and label is passed over.
std::vector<std::pair<int, int>> placesOf(std::string_view text) {
  std::vector<std::pair<int, int>> places;
  size_t at = 0;
  // Reads at most three digits at `at` and gives -1 when there are none; the rest of a longer
  // digit run then fails the space check below.
  auto number = [&text, &at]() {
    int value = -1;
    const size_t start = at;
    while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9')
      value = (value < 0 ? 0 : value * 10) + (text[at++] - '0');
    return value;
  };
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const int field = number();
    // An entry without ":" takes its field's own label.
    int label = isPhoneField(field) ? field - eAddrPhoneFirst : -1;
    if (at < text.size() && text[at] == ':') {
      ++at;
      label = number();
    }
    // Anything left before the next space drops the whole token, so "35:0x" and "1234" are both
    // skipped.
    if (at < text.size() && text[at] != ' ') {
      while (at < text.size() && text[at] != ' ') ++at;  // not an entry
      continue;
    }
    // Only fields 34-47 with labels 0-13 are kept, so "12 36:99 35" yields just (35, 1);
    // duplicates are dropped later by phonePlaces.
    if (isPhoneField(field) && label >= 0 && label < kLaterPhoneFields) places.emplace_back(field, label);
  }
  return places;
}

}  // namespace

void CAddrRecord::readPhonePayloads(std::optional<std::string_view> (&payloads)[kPhonePayloads]) const {
  // Payload i belongs to field 34 + i and the last one to the order text; an absent field leaves
  // its optional empty.
  static_assert(kPhonePayloads == kLaterPhoneFields + 1 && eAddrPhoneFirst == 34 && eAddrPhoneLast == 47);
  RowCodec::payloads(schema(), row(),
                     {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, eAddrPhoneOrder}, payloads);
}

std::vector<CAddrRecord::PhonePlace> CAddrRecord::phonePlaces() const {
  std::optional<std::string_view> payloads[kPhonePayloads];
  readPhonePayloads(payloads);
  std::string_view numbers[kLaterPhoneFields];
  // An absent payload leaves an empty view, which counts as no number.
  for (int i = 0; i < kLaterPhoneFields; ++i)
    if (payloads[i]) numbers[i] = RowCodec::bytesIn(*payloads[i]);
  // With order "37 34:2" and numbers in fields 34, 37 and 40, the result is (37, 3), (34, 2), (40,
  // 6).
  std::vector<PhonePlace> places;
  bool listed[kLaterPhoneFields] = {};
  // Listed entries come first, in the order text's order, each field once and only while it still
  // holds a number.
  if (const auto& order = payloads[kLaterPhoneFields])
    for (const auto& [field, label] : placesOf(RowCodec::bytesIn(*order))) {
      const int i = field - eAddrPhoneFirst;
      if (listed[i] || numbers[i].empty()) continue;
      listed[i] = true;
      places.push_back({field, label, numbers[i]});
    }
  // Numbers put into fields since (or without an order kept) follow in field order.
  for (int i = 0; i < kLaterPhoneFields; ++i)
    if (!listed[i] && !numbers[i].empty()) places.push_back({eAddrPhoneFirst + i, i, numbers[i]});
  return places;
}

std::vector<CAddrRecord::LabelledPhone> CAddrRecord::GetLabelledPhones() const {
  std::vector<LabelledPhone> phones;
  // The earlier format gives the filled slots in slot order with their label ids; the later format
  // gives the numbers in phonePlaces order with later-format labels.
  if (earlierFormat()) {
    for (int slot = 1; slot <= 7; ++slot) {
      CString text = GetPhoneString(slot);
      if (!text.IsEmpty()) phones.push_back({text, GetPhoneLabelID(slot)});
    }
    return phones;
  }
  for (const PhonePlace& place : phonePlaces()) phones.push_back({CString(place.number), place.label});
  return phones;
}

int CAddrRecord::GetPhoneFieldLabel(int field) const {
  // The earlier format maps field 34 + i to slot i + 1. In the later format a field without an
  // order entry, or a record with no order at all, shows the field's own label.
  if (earlierFormat()) return GetPhoneLabelID(field - eAddrPhoneFirst + 1);
  if (!isPhoneField(field)) return 0;
  if (IsStringFieldEmpty(eAddrPhoneOrder)) return field - eAddrPhoneFirst;
  for (const PhonePlace& place : phonePlaces())
    if (place.field == field) return place.label;
  return field - eAddrPhoneFirst;
}

int CAddrRecord::SetLabelledPhones(const std::vector<LabelledPhone>& phones) {
  std::vector<LabelledPhone> numbers;
  // Empty texts are dropped first, so the remaining numbers close up into the first slots or
  // fields.
  for (const LabelledPhone& phone : phones)
    if (!phone.text.IsEmpty()) numbers.push_back(phone);
  if (earlierFormat()) {
    int rc = 0;
    // keep holds the first nonzero result while every later write still runs.
    auto keep = [&rc](int result) {
      if (rc == 0) rc = result;
    };
    for (int slot = 1; slot <= 7; ++slot) {
      // Numbers past the seventh are dropped; slots beyond the numbers are cleared and get label
      // slot - 1, and a label outside the earlier ids becomes Other.
      const bool given = size_t(slot) <= numbers.size();
      const int label = given ? numbers[size_t(slot - 1)].label : slot - 1;
      keep(SetPhoneString(slot, given ? numbers[size_t(slot - 1)].text : CString()));
      keep(SetPhoneLabelID(slot,
                           label >= 0 && label < CAddrTable::PHONE_LABEL_COUNT ? label : kHandheldOther));
    }
    keep(SetDisplayPhone(1));
    return rc;
  }
  std::vector<PhoneWish> wishes;
  for (const LabelledPhone& phone : numbers) {
    // A label outside 0-13 becomes 6, the label of field 40 (Other's first field); display 1 shows
    // the first number.
    const bool known = phone.label >= 0 && phone.label < kLaterPhoneFields;
    wishes.push_back({phone.text, known ? phone.label : laterLabelOfHandheld(kHandheldOther), false});
  }
  return placePhones(wishes, false, 1);
}

int CAddrRecord::placePhones(const std::vector<PhoneWish>& wishes, bool keepOrder, int display) {
  int rc = 0;
  auto keep = [&rc](int result) {
    if (rc == 0) rc = result;
  };
  // A field named by a non-empty wish is reserved before any placing, so a wish without a field
  // never takes it.
  bool taken[kLaterPhoneFields] = {};
  auto isFree = [&taken](int field) { return !taken[field - eAddrPhoneFirst]; };
  for (const PhoneWish& wish : wishes)
    if (wish.field && !wish.text.IsEmpty()) taken[wish.field - eAddrPhoneFirst] = true;
  bool held[kPhonePayloads] = {};
  {
    std::optional<std::string_view> payloads[kPhonePayloads];
    readPhonePayloads(payloads);
    for (int i = 0; i < kPhonePayloads; ++i) held[i] = payloads[i].has_value();
  }
  // Every present phone field is reset before placing, and held[14] records whether an order text
  // exists to reset later.
  for (int i = 0; i < kLaterPhoneFields; ++i)
    if (held[i]) keep(ResetField(eAddrPhoneFirst + i));
  std::vector<std::pair<int, int>> places;  // field and label, in the order given
  bool ownLabels = true;
  int displayField = 0;
  for (size_t i = 0; i < wishes.size(); ++i) {
    const PhoneWish& wish = wishes[i];
    if (wish.text.IsEmpty()) continue;
    // wish.label must be 0-13. kind is its handheld label id, which picks the other fields a
    // displaced number may go to.
    const int kind = kHandheldLabelOfField[wish.label];
    int field = wish.field ? wish.field : eAddrPhoneFirst + wish.label;
    // Example: two wishes labelled Home (3). The first takes field 37. For the second, 37 is taken
    // and Home's only field is 37, so it falls to the first free field, 34, keeps label 3, and the
    // order text becomes "37 34:3".
    if (!wish.field && !isFree(field)) {
      const std::vector<int>& ofKind = fieldsOfHandheldLabel(kind);
      auto chosen = std::find_if(ofKind.begin(), ofKind.end(), isFree);
      field = chosen != ofKind.end() ? *chosen : 0;
    }
    for (int f = eAddrPhoneFirst; f <= eAddrPhoneLast && field == 0; ++f)
      if (isFree(f)) field = f;
    if (field == 0) break;  // every field holds a number
    taken[field - eAddrPhoneFirst] = true;
    keep(SetField(field, wish.text));
    // For a kindOnly wish, any field of the same handheld kind shows it well enough and so takes
    // that field's own label; otherwise only the exact field does.
    const bool fieldShowsIt = wish.kindOnly ? CAddrTable::HandheldLabelOfPhoneField(field) == kind
                                            : field - eAddrPhoneFirst == wish.label;
    const int label = fieldShowsIt ? field - eAddrPhoneFirst : wish.label;
    ownLabels = ownLabels && label == field - eAddrPhoneFirst;
    places.emplace_back(field, label);
    // display counts wish positions from 1, empty wishes included; a shown wish that is empty or
    // dropped leaves displayField at 0.
    if (int(i) + 1 == display) displayField = field;
  }
  // Kept only where field order and the fields' own labels would not give the numbers back as
  // they came: a number away from its label's fields, or (when asked) an order of its own.
  if (ownLabels && (!keepOrder || std::is_sorted(places.begin(), places.end()))) {
    if (held[kLaterPhoneFields]) keep(ResetField(eAddrPhoneOrder));
  } else
    keep(SetField(eAddrPhoneOrder, placesText(places).c_str()));
  // Always written, so a display wish that placed nothing stores 0.
  keep(SetDisplayPhone(displayField));
  return rc;
}

CAddrRecord::HandheldPhones CAddrRecord::GetHandheldPhones(int slots) const {
  HandheldPhones phones;
  slots = std::clamp(slots, 1, 7);
  const int shown = GetDisplayPhone();
  if (earlierFormat()) {
    for (int slot = 1; slot <= slots; ++slot) {
      phones.text[slot - 1] = GetPhoneString(slot);
      phones.label[slot - 1] = GetPhoneLabelID(slot);
    }
    phones.display = 0;
    // Earlier format: the stored slot is shown when it lies within slots; otherwise the first
    // filled slot is shown, and otherwise slot 1.
    if (shown >= 1 && shown <= slots) phones.display = shown;
    for (int slot = 1; slot <= slots && phones.display == 0; ++slot)
      if (!phones.text[slot - 1].IsEmpty()) phones.display = slot;
    if (phones.display == 0) phones.display = 1;
    return phones;
  }
  const std::vector<PhonePlace> places = phonePlaces();
  const std::vector<size_t> given = slotPlaces(places, slots);
  phones.display = 1;
  for (size_t i = 0; i < size_t(slots); ++i) {
    // A slot without a number has no label of its own.
    phones.label[i] = 0;
    if (i >= given.size()) continue;
    const PhonePlace& place = places[given[i]];
    phones.text[i] = CString(place.number);
    // The handheld gets the kind of the later label, so label 1 (Work Fax) goes out as 2 (Fax).
    phones.label[i] = kHandheldLabelOfField[place.label];
    if (place.field == shown) phones.display = int(i) + 1;
  }
  return phones;
}

std::vector<size_t> CAddrRecord::slotPlaces(const std::vector<PhonePlace>& places, int slots) const {
  // With 9 places, 7 slots and the shown number at index 8, given becomes 0-5 and 8.
  std::vector<size_t> given(std::min(places.size(), size_t(slots)));
  for (size_t i = 0; i < given.size(); ++i) given[i] = i;
  const int shown = GetDisplayPhone();
  auto isShown = [shown](const PhonePlace& place) { return place.field == shown; };
  const auto at = std::find_if(places.begin(), places.end(), isShown);
  // The number the person chose to show keeps a slot when the slots cannot take every number.
  if (at != places.end() && at - places.begin() >= slots) given.back() = size_t(at - places.begin());
  return given;
}

std::vector<int> CAddrRecord::placesOfGiven(const std::vector<PhonePlace>& places,
                                            const std::vector<PhonePlace>& given) {
  // now[j] is the index in places of given[j], or -1; each place is claimed by at most one given
  // number.
  std::vector<int> now(given.size(), -1);
  std::vector<bool> claimed(places.size(), false);
  auto pass = [&](auto same) {
    for (size_t j = 0; j < given.size(); ++j)
      for (size_t k = 0; k < places.size() && now[j] < 0; ++k)
        if (!claimed[k] && same(given[j], places[k])) {
          now[j] = int(k);
          claimed[k] = true;
        }
  };
  // Same field and number are matched first, so a number left in its field keeps it even when an
  // equal number sits elsewhere; the second pass matches the same number in any field, for a
  // number moved since.
  pass([](const PhonePlace& g, const PhonePlace& p) { return g.field == p.field && g.number == p.number; });
  pass([](const PhonePlace& g, const PhonePlace& p) { return g.number == p.number; });
  // Other digits are another number, which the handheld never held: it stays.
  return now;
}

int CAddrRecord::TakeHandheldPhones(const HandheldPhones& phones, int slots, const CAddrRecord* lastGiven) {
  slots = std::clamp(slots, 1, 7);
  // The earlier format's slots are written as they come, without merging.
  if (earlierFormat()) return SetHandheldPhones(phones, slots);
  const std::vector<PhonePlace> places = phonePlaces();
  // The numbers the handheld was given, in its slots' order: the record's as it was then.
  const CAddrRecord& then = lastGiven && !lastGiven->earlierFormat() ? *lastGiven : *this;
  const std::vector<PhonePlace> thenPlaces = &then == this ? places : then.phonePlaces();
  std::vector<PhonePlace> given;
  for (size_t j : then.slotPlaces(thenPlaces, slots)) given.push_back(thenPlaces[j]);
  // The number of the record each given number is now (-1: removed here since).
  const std::vector<int> now = placesOfGiven(places, given);
  auto kindOfSlot = [&phones](int i) {
    // Handheld labels outside 0-7 count as Other.
    return phones.label[i] >= 0 && phones.label[i] < 8 ? phones.label[i] : kHandheldOther;
  };
  auto kindOf = [](int label) { return kHandheldLabelOfField[label]; };
  // The given number each slot stands for (an index into given), or -1: first the same number
  // under a label of its kind anywhere in the slots, then a changed number of the same kind in
  // the slot the number had, then in the slots' order.
  std::vector<int> kept(size_t(slots), -1);
  std::vector<bool> taken(given.size(), false);
  // Only filled slots take a given number; each given number goes to one slot, and both must be of
  // the same kind.
  auto match = [&](auto fits) {
    for (int i = 0; i < slots; ++i) {
      if (kept[size_t(i)] >= 0 || phones.text[i].IsEmpty()) continue;
      for (size_t j = 0; j < given.size(); ++j)
        if (!taken[j] && kindOf(given[j].label) == kindOfSlot(i) && fits(i, j)) {
          kept[size_t(i)] = int(j);
          taken[j] = true;
          break;
        }
    }
  };
  // Example: "111" (Work) and "222" (Home) were given from fields 34 and 37, and "111" Work and
  // "333" Home come back. Slot 1 matches by number and slot 2 by slot index and kind, so both keep
  // fields 34 and 37, and 37 now holds "333".
  match([&](int i, size_t j) { return CString(given[j].number) == phones.text[i]; });
  match([](int i, size_t j) { return size_t(i) == j; });
  // A handheld that closes up its slots (or kept empty ones of its own) moves a number off its slot.
  match([](int, size_t) { return true; });

  // Each number with the place it takes among the record's numbers: a number the handheld was not
  // given keeps its own; a slot takes the place of the number it stood for (of the number in its
  // slot when it stands for none), a given number removed here since comes just before the next
  // given number the record still holds; a further slot comes after every number.
  struct Placed {
    size_t at;
    int order;
    size_t then;
    int slot;  // -1 for a number the handheld was not given
    PhoneWish wish;
  };
  // A given number still held sits at its own index with order 1, like an untouched number. One
  // removed since sits with order 0 before the next surviving given number, or after every number
  // when none survives.
  auto placeOfGiven = [&](size_t j) {
    for (size_t next = j; next < given.size(); ++next)
      if (now[next] >= 0) return std::pair{size_t(now[next]), next == j ? 1 : 0};
    return std::pair{places.size(), 0};
  };
  std::vector<bool> wasGiven(places.size(), false);
  for (int k : now)
    if (k >= 0) wasGiven[size_t(k)] = true;
  // A slot holding a number the desktop added since stands for it: both sides made that change.
  std::vector<int> same(size_t(slots), -1);
  for (int i = 0; i < slots; ++i)
    for (size_t k = 0; k < places.size() && !phones.text[i].IsEmpty() && same[size_t(i)] < 0; ++k)
      if (!wasGiven[k] && CString(places[k].number) == phones.text[i]) {
        same[size_t(i)] = int(k);
        wasGiven[k] = true;
      }
  std::vector<Placed> placed;
  // Numbers the handheld never had keep their field, their label and their own index.
  for (size_t k = 0; k < places.size(); ++k)
    if (!wasGiven[k])
      placed.push_back({k, 1, 0, -1, {CString(places[k].number), places[k].label, false, places[k].field}});
  for (int i = 0; i < slots; ++i) {
    if (phones.text[i].IsEmpty()) continue;
    // A slot that stands for no given number is placed by the given number of its own index; past
    // the end of given it goes after every number.
    const int j = kept[size_t(i)] >= 0 ? kept[size_t(i)] : size_t(i) < given.size() ? i : -1;
    auto [at, order] = j >= 0 ? placeOfGiven(size_t(j)) : std::pair{places.size() + 1, 0};
    // The record's own label where it is of the slot's kind, else the one the handheld was given.
    const int k = same[size_t(i)] >= 0 ? same[size_t(i)] : kept[size_t(i)] >= 0 ? now[size_t(j)] : -1;
    // The default is the first field label of the slot's kind, with kindOnly, so any field of that
    // kind keeps its own label.
    PhoneWish wish{phones.text[i], laterLabelOfHandheld(kindOfSlot(i)), true, 0};
    if (k >= 0 && kindOf(places[size_t(k)].label) == kindOfSlot(i))
      wish = {phones.text[i], places[size_t(k)].label, false, places[size_t(k)].field};
    else if (kept[size_t(i)] >= 0)
      wish = {phones.text[i], given[size_t(j)].label, false, 0};
    // A desktop number that a slot matched takes that number's place.
    if (same[size_t(i)] >= 0) std::tie(at, order) = std::pair{size_t(k), 1};
    placed.push_back({at, order, size_t(j >= 0 ? j : i), i, wish});
  }
  // Sorting by index, then order, then given index, then slot, interleaves the handheld's numbers
  // with the record's untouched ones.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.at, a.order, a.then, a.slot) < std::tie(b.at, b.order, b.then, b.slot);
  });
  std::vector<PhoneWish> wishes;
  int display = 0;
  for (const Placed& p : placed) {
    wishes.push_back(p.wish);
    // display is the 1-based position, in wishes, of the slot the handheld shows.
    if (p.slot >= 0 && p.slot + 1 == phones.display) display = int(wishes.size());
  }
  int rc = placePhones(wishes, true, display);
  // When the shown slot placed no wish, the display falls back to the first filled field.
  if (display == 0 && rc == 0) rc = AdjustDisplayPhone();
  return rc;
}

int CAddrRecord::SetHandheldPhones(const HandheldPhones& phones, int slots) {
  slots = std::clamp(slots, 1, 7);
  if (earlierFormat()) {
    int rc = 0;
    auto keep = [&rc](int result) {
      if (rc == 0) rc = result;
    };
    // Earlier format: slots past slots keep what they held, and the labels and display are written
    // as given.
    for (int slot = 1; slot <= slots; ++slot) {
      keep(SetPhoneString(slot, phones.text[slot - 1]));
      keep(SetPhoneLabelID(slot, phones.label[slot - 1]));
    }
    keep(SetDisplayPhone(phones.display));
    return rc;
  }
  std::vector<PhoneWish> wishes;
  for (int slot = 1; slot <= slots; ++slot)
    wishes.push_back({phones.text[slot - 1], laterLabelOfHandheld(phones.label[slot - 1]), true});
  return placePhones(wishes, true, phones.display);
}

int CAddrRecord::GetChatLabelID(int n) const {
  int id = 0;
  // Only chats 1 and 2 exist; any other n reads 0.
  if (n == 1 || n == 2) GetField(eAddrChatLabel1 + n - 1, id);
  return id;
}

int CAddrRecord::SetChatLabelID(int n, int labelId) {
  if (n != 1 && n != 2) return kBadArgument;
  return SetField(eAddrChatLabel1 + n - 1, labelId);
}

int CAddrRecord::customField(int n) {
  // Custom fields 1-4 and 5 onward are two separate runs of ids, starting at eAddrCustom1 and
  // eAddrCustom5.
  return n <= 4 ? eAddrCustom1 + n - 1 : eAddrCustom5 + n - 5;
}

CString CAddrRecord::GetCustom(int n) const {
  CString text;
  if (n >= 1 && n <= CAddrTable::CUSTOM_COUNT) GetField(customField(n), text);
  return text;
}

int CAddrRecord::SetCustom(int n, LPCTSTR text) {
  if (n < 1 || n > CAddrTable::CUSTOM_COUNT) return kBadArgument;
  return SetField(customField(n), text);
}
