/*
 * Maps a record's display phone to the phone field the editor shows and edits: when the table's
 * IsPreTundrel is true the record keeps a slot 1-7, otherwise the field id itself.
 */
#include "addressmemo/EditorPhone.h"

int EditorPhone::FieldOf(const CAddrRecord& record) {
  const bool earlier = record.GetTable()->IsPreTundrel();
  int phone = 0;
  record.GetDisplayPhone(phone, earlier ? FALSE : TRUE);
  if (!earlier) return phone >= eAddrPhoneFirst && phone <= eAddrPhoneLast ? phone : eAddrPhoneFirst;
  // A slot of 3 gives eAddrPhoneFirst + 2, and a slot outside 1-7 counts as 1.
  return eAddrPhoneFirst + (phone >= 1 && phone <= 7 ? phone : 1) - 1;
}

CString EditorPhone::TextOf(const CAddrRecord& record) {
  CString text;
  record.GetField(FieldOf(record), text);
  return text;
}

void EditorPhone::SetTextOf(CAddrRecord& record, const CString& text) {
  const int field = FieldOf(record);
  if (TextOf(record) == text) return;
  record.SetField(field, text);
  const bool earlier = record.GetTable()->IsPreTundrel();
  const int shown = earlier ? field - eAddrPhoneFirst + 1 : field;
  if (record.GetDisplayPhone() != shown && (earlier || !text.IsEmpty())) record.SetDisplayPhone(shown);
}
