// The phone number the Address Book's editor shows for a record: the record's display phone.
#pragma once

#include "outside/tabula50/CAddrTable.h"

class EditorPhone {
 public:
  // A slot 1-7 (1 when the record names none), or in the later format a phone field (the first
  // holding a number when it names none, else Work).
  static int FieldOf(const CAddrRecord& record);
  static CString TextOf(const CAddrRecord& record);
  // Stores `text` as the display phone; an empty number in the later format leaves the display
  // phone the record names.
  static void SetTextOf(CAddrRecord& record, const CString& text);
};
