// The text checks and small text helpers of calendar reading: record text in UTF-8, the frame of
// BEGIN and END lines, and the quoted-printable values and line heads that libical's vCalendar
// lexer does not come back from.
#pragma once

#include <string>
#include <string_view>

namespace skarn::xport::vcal {

// A text value as the Date Book keeps it: UTF-8 (other bytes read as Latin-1) with "\r\n" breaks.
std::string recordText(const char* value);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string trim(std::string_view s);

// The component structure, checked before the parsers see the text: the text is one or more
// calendars, every BEGIN has its END in order, nesting stays shallow. (libical's parser does not
// come back from some unbalanced texts.)
enum class Frame { Fine, NotCalendar, Unbalanced, CutShort };
Frame checkFrame(std::string_view text);

// Quoted-printable values of a vCalendar text: every "=" starts a hex pair or is the last byte of
// its line; the hex digits are made upper case, anything else is refused.
bool quotedPrintableIsSound(std::string& owned);
// A quoted-printable value folded like any other line is joined again.
std::string unfoldQuotedPrintable(std::string_view text);
// The head of every vCalendar line in the plain form and with an encoding the parser knows.
bool headsAreSound(std::string_view text);
bool isVCalendar10(std::string_view text);

}  // namespace skarn::xport::vcal
