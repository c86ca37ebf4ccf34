// The order of Address Book records in the address views, the one line of text a view shows for
// a record, and the type-ahead match against it. The order and the text read the same keys: a
// name part counts as present when something other than blanks is left of it, so a record is
// found by what its line shows.
//
// List-by modes: 0 by company (company, last name, first name), any other value by name (last
// name, first name, company). In the Japanese UI the readings of the names come first.
#pragma once

#include "outside/tabula50/CAddrTable.h"
#include "platform/mfc/MFC.h"

// Sort callbacks (list-view form): -1 or 1 for different records, equal keys ordered by record
// id; 0 only for a record compared with itself (or two records of one id).
int CALLBACK AddrCompareFuncEnglish(LPARAM first, LPARAM second, LPARAM listBy);
int CALLBACK AddrCompareFuncJapanese(LPARAM first, LPARAM second, LPARAM listBy);
// The order of the UI language, asked at every call.
int CALLBACK AddrCompareFunc(LPARAM first, LPARAM second, LPARAM listBy);
PFNLVCOMPARE AddrCompareFuncOfLanguage();

namespace skarn::sharekit {

// The comparison flags of the order's keys: in the Japanese UI a reading sorts the same in
// hiragana or katakana, in full or half width, as the type-ahead (which folds both sides to
// full-width hiragana) compares it.
DWORD AddrOrderFlags(bool japanese);

// The display text of a record ("Last, First", "Company, Last" ...) and the same from the
// readings (Japanese UI); empty for no record or a record without name and company.
CString AddrDisplayText(CAddrRecord* record, int listBy);
CString AddrReadingText(CAddrRecord* record, int listBy);
// The display text of its two parts: the primary part, then ", " and the secondary part when
// there is one, so that the text begins with the key the records are ordered by.
CString AddrJoinParts(const CString& primary, const CString& secondary);
// The two parts of the display text, leading blanks removed.
void AddrDisplayParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary);
// The two parts of the reading text (Japanese UI).
void AddrReadingParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary);
// The text the type-ahead matches: the reading text in the Japanese UI, else the display text;
// and its two parts.
CString AddrLookupText(CAddrRecord* record, int listBy);
void AddrLookupParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary);
// The typed key against a record's keys, in the order the records are sorted by: the key against
// the first characters of the primary part; or, with `split` and a key holding a comma, the text
// before the comma against the whole primary part and what follows (blanks passed over) against
// the first characters of the secondary part. Below 0 when the key comes first, 0 when the record
// begins with it. Case is ignored, accents too when `ignoreAccents`.
int AddrCompareTypedKey(const CString& key, const CString& primary, const CString& secondary, bool split,
                        bool ignoreAccents);
// Whether the record's keys begin with the typed key, read either way.
bool AddrKeyMatches(const CString& key, const CString& primary, const CString& secondary, bool ignoreAccents);

}  // namespace skarn::sharekit
