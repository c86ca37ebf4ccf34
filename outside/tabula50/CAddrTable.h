// The address table and its records (fields: eAddrField).
//
// Two formats: a table of the earlier format (IsPreTundrel) keeps seven phone slots (fields 34-40)
// each with a label id (fields 53-59) and a display phone that is a slot number 1-7; a table of
// the later format keeps one phone field per label (field 34 + label id, 34-47) and a display
// phone that is a field number (0 for none). Label texts live in the table and are saved with it.
// The handheld keeps phones in slots with the earlier format's eight labels; GetHandheldPhones and
// SetHandheldPhones give and take a record's phones in that form whatever the table's format.
#pragma once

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

  explicit CAddrRecord(CDbTable* table, int mode = 1) : CDbRecord(table, mode) {}

  // The record's phones in `slots` (1-7) handheld slots. Earlier format: the slots themselves.
  // Later format: the phone fields holding a number in field order (the display phone among them
  // even when more fields hold one than there are slots), each with its field's handheld label;
  // the slots left over are empty with label 0.
  // The display slot is the display phone's, else the first slot holding a number, else 1.
  HandheldPhones GetHandheldPhones(int slots) const;
  // Stores phones given in handheld slots 1 to `slots`. Earlier format: slots, labels and display
  // slot as given. Later format: the phone fields are replaced; a number goes to the field of its
  // label (HandheldLabelOfPhoneField's reverse; a Fax, Mobile or E-mail label already used takes
  // its next field of that kind, and any other use of a taken field the first free one), and the
  // display phone becomes the display slot's field (0 when that slot is empty).
  int SetHandheldPhones(const HandheldPhones& phones, int slots);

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
  bool earlierFormat() const;
  static int customField(int n);
};
