// The address table and its records (fields: eAddrField).
//
// Two formats: a table of the earlier format (IsPreTundrel) keeps seven phone slots (fields 34-40)
// each with a label id (fields 53-59) and a display phone that is a slot number 1-7; a table of
// the later format keeps one phone field per label (field 34 + label id, 34-47) and a display
// phone that is a field number (0 for none). Label texts live in the table and are saved with it.
// The handheld keeps phones in slots with the earlier format's eight labels; GetHandheldPhones and
// SetHandheldPhones give and take a record's phones in that form whatever the table's format.
//
// A later-format record may hold a number whose label has no free field of its own (two Work
// numbers from the handheld): the number takes another free field and keeps its label, and the
// record keeps the order its numbers came in (eAddrPhoneOrder), so the Address Book shows each
// number under the label it came with and the handheld gets its slots back as they were.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class CAddrTable : public CDbTable {
 public:
  static constexpr DWORD KIND = 0x61646472;  // 'addr'
  static const skarn::tabula::Schema& Layout();
  static constexpr int PHONE_LABEL_COUNT = 8;  // earlier format; the later format has 14
  static constexpr int LATER_PHONE_LABEL_COUNT = 14;
  static constexpr int CHAT_LABEL_COUNT = 5;
  static constexpr int ADDRESS_LABEL_COUNT = 3;
  static constexpr int CUSTOM_COUNT = 9;

  CAddrTable();
  explicit CAddrTable(const CAddrTable& layout);

  CDbRecord* ConstructRecord() override;

  // Phone labels of the table's format: in the earlier format the eight labels a slot's label id
  // names, in the later format the labels of the phone fields (label id n is field 34 + n).
  // Texts are empty outside their range.
  int GetPhoneLabelCount() const;
  CString GetPhoneLabelStringFromLabelID(int id) const;
  int SetPhoneLabelString(int id, LPCTSTR text);
  // Label of a later-format phone field (34-47), or of the assistant phone (18).
  CString GetPhoneLabelStringFromFieldID(int field) const;
  // The handheld's label id (the earlier format's: 0 Work ... 7 Mobile) of a later-format phone
  // field; 3 (Other) for a field that is no phone field.
  static int HandheldLabelOfPhoneField(int field);
  int GetChatLabelCount() const { return CHAT_LABEL_COUNT; }
  CString GetChatLabelStringFromLabelID(int id) const;
  int GetAddressLabelCount() const { return ADDRESS_LABEL_COUNT; }
  CString GetAddressLabelStringFromLabelID(int id) const;

  // Labels of the custom fields 1-9, each with a dirty flag set when the label changes here.
  CString GetCustomLabel(int n) const;
  int SetCustomLabel(int n, LPCTSTR text);
  BOOL GetCustomDirtyFlag(int n) const;
  int SetCustomDirtyFlag(int n, BOOL dirty);

 private:
  CString label(const char* group, int id, int count, const char* const* defaults) const;
};

class CAddrRecord : public CDbRecord {
 public:
  // Phones as the handheld keeps them: up to seven slots, each a number and a label id of the
  // earlier format, and the slot shown (1-7).
  struct HandheldPhones {
    CString text[7];
    int label[7] = {0, 1, 2, 3, 4, 5, 6};
    int display = 1;
  };

  // A number and the label it shows: a phone label id of the table's format
  // (CAddrTable::GetPhoneLabelStringFromLabelID).
  struct LabelledPhone {
    CString text;
    int label = 0;
  };

  explicit CAddrRecord(CDbTable* table, int mode = 1) : CDbRecord(table, mode) {}

  // The record's numbers with their labels, in the record's order. Earlier format: the slots 1-7
  // that hold a number. Later format: the numbers in the order they came in, when that was kept,
  // else in field order; each with its field's label, or the label it came with.
  std::vector<LabelledPhone> GetLabelledPhones() const;
  // Replaces the record's numbers; the first becomes the display phone. Earlier format: slots 1-7
  // in the order given (numbers beyond seven are left out). Later format: each number goes to the
  // field of its label, else to another free field of the same kind (a second Home Fax to Work
  // Fax), else to the first free field, where it keeps its label (the record then keeps the order
  // given); numbers beyond the fourteen fields are left out.
  int SetLabelledPhones(const std::vector<LabelledPhone>& phones);
  // The label id the number in phone field `field` (34-47) shows. Earlier format: the label id of
  // its slot (field - 33). Later format: the field's own (field - 34), or the one its number came with.
  int GetPhoneFieldLabel(int field) const;

  // The record's phones in `slots` (1-7) handheld slots. Earlier format: the slots themselves.
  // Later format: the numbers in the record's order (GetLabelledPhones; the display phone among
  // them even when there are more numbers than slots), each with the handheld label of its label;
  // the slots left over are empty with label 0.
  // The display slot is the display phone's, else the first slot holding a number, else 1.
  HandheldPhones GetHandheldPhones(int slots) const;
  // Stores phones given in handheld slots 1 to `slots`. Earlier format: slots, labels and display
  // slot as given. Later format: the phone fields are replaced; a number goes to the field of its
  // label (HandheldLabelOfPhoneField's reverse; a Fax, Mobile or E-mail label already used takes
  // its next field of that kind), and a number whose label has no free field left to the first free
  // field, keeping its label; the slots' order is kept. The display phone becomes the display
  // slot's field (0 when that slot is empty).
  int SetHandheldPhones(const HandheldPhones& phones, int slots);
  // Takes phones the handheld gives back in `slots` slots in place of those it was given: those
  // GetHandheldPhones (slots) gave of `lastGiven`, the record as the handheld last got it (null:
  // this record as it is). The record's other numbers stay as they are, those it took since
  // included (a number whose digits changed here since is one the handheld never held). Earlier
  // format: as SetHandheldPhones. Later format: the handheld's slots as it holds
  // them, empty ones in their places; a number given back unchanged under a label of its kind
  // (in any slot) keeps its field and label, as does a changed number of the same kind in the slot
  // its number had (else in the slots' order); a given number the handheld no longer holds is removed; any other number the
  // handheld gives is placed as SetHandheldPhones places it. A given number removed here since
  // comes back before the next one the record holds; the display phone becomes the display slot's.
  int TakeHandheldPhones(const HandheldPhones& phones, int slots, const CAddrRecord* lastGiven = nullptr);

  // Phone slots 1-7 (fields 34-40) with their label ids (default: slot - 1).
  CString GetPhoneString(int slot) const;
  int SetPhoneString(int slot, LPCTSTR text);
  int GetPhoneLabelID(int slot) const;
  int SetPhoneLabelID(int slot, int labelId);

  // The display phone as stored: a slot 1-7 (earlier format; 1 when unset) or a phone field
  // 34-47 (later format; 0 when unset).
  int GetDisplayPhone() const;
  // The same into phone; with fallBack an empty display phone gives the first phone holding a
  // number instead. 0.
  int GetDisplayPhone(int& phone, BOOL fallBack) const;
  int SetDisplayPhone(int phone);
  // Earlier format: when the display slot is empty (or not 1-7), moves it to the lowest of slots
  // 1-5 that holds a number; nothing changes when all five are empty. Later format: likewise
  // over the phone fields 34-47.
  int AdjustDisplayPhone();

  // Chat label ids of chat fields 1 and 2 (fields 65, 66; default 0).
  int GetChatLabelID(int n) const;
  int SetChatLabelID(int n, int labelId);

  // Custom fields 1-9 (fields 48-51 and 68-72).
  CString GetCustom(int n) const;
  int SetCustom(int n, LPCTSTR text);

  // Birthday (field 13) and anniversary (field 12) as automation dates; 0 when unset.
  int GetBirthday(DATE& date) const { return GetOleDateTime(eAddrBirthday, date); }
  int SetBirthday(DATE date) { return SetOleDateTime(eAddrBirthday, date); }
  int GetAnniversary(DATE& date) const { return GetOleDateTime(eAddrAnniversary, date); }
  int SetAnniversary(DATE date) { return SetOleDateTime(eAddrAnniversary, date); }
  int GetBirthday(COleDateTime& date) const { return GetOleDateTime(eAddrBirthday, date); }
  int GetAnniversary(COleDateTime& date) const { return GetOleDateTime(eAddrAnniversary, date); }

 private:
  // A number on its way into a later-format record: the label it shows, and whether any field of
  // that label's handheld kind shows it as well (a Fax from the handheld is at home in Home Fax).
  struct PhoneWish {
    CString text;
    int label = 0;
    bool kindOnly = false;
    int field = 0;  // the field the number keeps, when it has one already
  };
  // Where a later-format record's numbers are: each field in the record's order with its label.
  struct PhonePlace {
    int field;
    int label;
    std::string_view number;  // as long as the record is unchanged
  };
  bool earlierFormat() const;
  static int customField(int n);
  std::vector<PhonePlace> phonePlaces() const;
  // The payloads of the phone fields 34-47 and of the order (80), read in one pass.
  static constexpr int kPhonePayloads = 15;
  void readPhonePayloads(std::optional<std::string_view> (&payloads)[kPhonePayloads]) const;
  // The places (indexes into `places`) the handheld's slots get, in slot order: the first
  // `slots`, the last of them giving way to the display phone when that comes later.
  std::vector<size_t> slotPlaces(const std::vector<PhonePlace>& places, int slots) const;
  // For each number given to the handheld, the index in `places` of the same number now (in the
  // same field first); -1 for none.
  static std::vector<int> placesOfGiven(const std::vector<PhonePlace>& places,
                                        const std::vector<PhonePlace>& given);
  // Replaces a later-format record's numbers: the fields chosen; the order given is kept when
  // `keepOrder` or when a number shows a label other than its field's (else field order); the
  // display phone becomes the field of wish `display` (1 the first; 0 when none).
  int placePhones(const std::vector<PhoneWish>& wishes, bool keepOrder, int display);
};
