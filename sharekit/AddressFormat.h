// Display text of address records: the contact's name on one line, and a postal address as lines
// in the layout of the user's language (English, German, Japanese or Chinese).
#pragma once

#include "outside/tabula50/Tabula50.h"
#include "platform/base/Base.h"

// The name line: first, middle and last name (the first name in the last name's place when there
// is no last name); under a Chinese interface without the middle name and with the additional
// name in brackets. A record without a name gives the no-name text when `noName` is set, else "".
void GetFormattedName(CAddrRecord* record, CString& out, int noName);
// The name line from the first lines of first and last name (and, under a Chinese interface, the
// additional name in brackets); the company when there is no name.
void FormatName(CAddrRecord* record, CString& out);

// Replaces `lines` with the address in the layout of the interface language; leaves them as they
// were when all five parts are empty. Each part may hold several lines (CR LF).
void FormatAddress(CStringArray& lines, CString street, CString city, CString state, CString code,
                   CString country);
// Each appends the lines of one layout.
void FormatAddressEnglish(CStringArray& lines, CString street, CString city, CString state, CString code,
                          CString country);
void FormatAddressGerman(CStringArray& lines, CString street, CString city, CString state, CString code,
                         CString country);
void FormatAddressJapanese(CStringArray& lines, CString street, CString city, CString state, CString code,
                           CString country);
void FormatAddressChinese(CStringArray& lines, CString street, CString city, CString state, CString code,
                          CString country);

// Every TAB becomes four blanks.
void RemoveTabs(CString& text);
// A copy without leading blanks, CR, LF and TAB, cut at its first CR or TAB and to 256 bytes
// (never inside a character). The argument is not changed.
CString RemoveLeadingSpaces(CString& text);
