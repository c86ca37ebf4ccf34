/*
 * Builds the schemas of the four classic tables and holds the record logic that spans more than
 * one plain field: the date book's next occurrence, the address book's numbered phones, labels and
 * custom fields, and the address iterator's name sort. Each table's type list must match its
 * position enum in ClassicTables.h, because fields are read by position.
 */
#include "outside/tabula22/ClassicTables.h"

CClassicTable::CClassicTable(DWORD kind, int schemaId, std::initializer_list<WORD> ownTypes)
    : CBaseTable(kind) {
  auto* schema = new CBaseSchema(schemaId);
  schema->SetRecordIdPos(schema->AddField(TD_INTEGER));
  schema->SetRecordStatusPos(schema->AddField(TD_INTEGER));
  schema->SetCategoryPos(schema->AddField(TD_INTEGER));
  schema->SetPlacementPos(schema->AddField(TD_INTEGER));
  schema->AddField(TD_BOOLEAN);
  for (WORD t : ownTypes) schema->AddField(t);
  SetMySchema(schema);
}

CDateBkTable::CDateBkTable()
    : CClassicTable(TD_KIND_DATEBOOK, 50,
                    {TD_STRING, TD_DATE, TD_DATE, TD_STRING, TD_BOOLEAN, TD_BOOLEAN, TD_INTEGER, TD_INTEGER,
                     TD_STRING, TD_REPEAT}) {}

CToDoTable::CToDoTable()
    : CClassicTable(TD_KIND_TODO, 40,
                    {TD_STRING, TD_DATE, TD_BOOLEAN, TD_INTEGER, TD_STRING, TD_REPEAT, TD_BOOLEAN, TD_DATE,
                     TD_BOOLEAN, TD_INTEGER, TD_INTEGER, TD_DATE}) {}

CMemoTable::CMemoTable() : CClassicTable(TD_KIND_MEMO, 60, {TD_STRING}) {}

// Adds twenty-five own fields at positions 5-29. These are four name strings, five phone strings,
// five integer label ids plus the display phone, five address strings, four custom strings and the
// note.
CAddressTable::CAddressTable()
    : CClassicTable(TD_KIND_ADDRESS, 70,
                    {TD_STRING,  TD_STRING, TD_STRING,  TD_STRING,  TD_STRING,  TD_STRING,  TD_STRING,
                     TD_STRING,  TD_STRING, TD_INTEGER, TD_INTEGER, TD_INTEGER, TD_INTEGER, TD_INTEGER,
                     TD_INTEGER, TD_STRING, TD_STRING,  TD_STRING,  TD_STRING,  TD_STRING,  TD_STRING,
                     TD_STRING,  TD_STRING, TD_STRING,  TD_STRING}) {}

CRepeateEvtField* CDateBkRecord::GetRepeatEventField() const {
  return dynamic_cast<CRepeateEvtField*>(GetFieldPtr(eDateBkRepeat));
}

BOOL CDateBkRecord::IsRepeatingEvt() const {
  CRepeateEvtField* f = GetRepeatEventField();
  return f && f->IsRepeating();
}

int CDateBkRecord::CalcNextOccurrance(long from, long& next) const {
  CRepeateEvtField* f = GetRepeatEventField();
  long start = 0;
  const CRepeateDayInfo* info = nullptr;
  if (!f || GetStartTime(start) != 0) return TD_FIELD_UNAVAILABLE;
  if (f->GetRepeateInfo(info) != 0 || info->GetMyBrand() == 0) return TD_NOT_REPEATING;
  return info->CalcNextOccurrance(start, from, next);
}

int CAddressRecord::GetPhone(int n, CString& s) const {
  // Phone n is position eAddressPhone1 + n - 1, so phone 1 is 9 and phone 5 is 13.
  return n >= 1 && n <= 5 ? GetStringField(eAddressPhone1 + n - 1, s) : TD_FIELD_UNAVAILABLE;
}

int CAddressRecord::SetPhone(int n, LPCTSTR s) {
  return n >= 1 && n <= 5 ? SetStringField(eAddressPhone1 + n - 1, s) : TD_FIELD_UNAVAILABLE;
}

int CAddressRecord::GetPhoneLabelID(int n, int& id) const {
  return n >= 1 && n <= 5 ? GetIntegerField(eAddressPhoneLabel1 + n - 1, id) : TD_FIELD_UNAVAILABLE;
}

int CAddressRecord::SetPhoneLabelID(int n, int id) {
  // Unlike the getter, the setter also checks that the label id is 0-7, so an out-of-range id
  // leaves the field unchanged.
  if (n < 1 || n > 5 || id < 0 || id > 7) return TD_FIELD_UNAVAILABLE;
  return SetIntegerField(eAddressPhoneLabel1 + n - 1, id);
}

int CAddressRecord::GetCustom(int n, CString& s) const {
  return n >= 1 && n <= 4 ? GetStringField(eAddressCustom1 + n - 1, s) : TD_FIELD_UNAVAILABLE;
}

int CAddressRecord::SetCustom(int n, LPCTSTR s) {
  return n >= 1 && n <= 4 ? SetStringField(eAddressCustom1 + n - 1, s) : TD_FIELD_UNAVAILABLE;
}

namespace {

// Text fields for a name order: empty (or absent) first, then without regard to ASCII case.
int compareNames(const CBaseField* a, const CBaseField* b) {
  const auto* x = dynamic_cast<const CStringField*>(a);
  const auto* y = dynamic_cast<const CStringField*>(b);
  const bool xEmpty = !x || x->IsEmpty() || x->GetValue().IsEmpty();
  const bool yEmpty = !y || y->IsEmpty() || y->GetValue().IsEmpty();
  // A missing or non-string field counts as empty. If both sides are empty the result is 0; if
  // only a is empty it is -1, so a sorts first; if only b is empty it is 1.
  if (xEmpty || yEmpty) return int(!xEmpty) - int(!yEmpty);
  return x->GetValue().CompareNoCase(y->GetValue().GetString());
}

}  // namespace

int CAddressIterator::SubSortByLastName() {
  // On failure the method returns before sorting, so m_bSorted and the cursor keep their earlier
  // values.
  if (LoopAndAssignFieldPtrs(eAddressLastName) < 0) return -1;
  const CBaseFieldArray& fields = m_pTable->GetFieldArray();
  // The comparator adds record numbers a and b to a field position to index the table's field
  // array, and it returns a strict less-than for ReSort.
  m_sorted.ReSort([&fields](int a, int b) {
    int order = compareNames(fields.GetAt(a + eAddressLastName), fields.GetAt(b + eAddressLastName));
    // Ties on last name, including two empty last names, fall back to the first name.
    if (order == 0)
      order = compareNames(fields.GetAt(a + eAddressFirstName), fields.GetAt(b + eAddressFirstName));
    return order < 0;
  });
  // Marks the iterator sorted and restarts it at the first record of the new order.
  m_bSorted = true;
  m_cursor = 0;
  return 0;
}
