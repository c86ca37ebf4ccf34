// Field readers and writers of comma- and tab-separated files, and the conversion of imported
// text from its source character set.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Base.h"
#include "xferkit/TextStream.h"

// Source character sets of an import.
enum : int { kCharsetWindows = 0, kCharsetDos = 1, kCharsetMacintosh = 2 };

// Converts text from the given source character set to the system's text, in place: 0 on
// success, 1 for an unknown character set (text unchanged). Windows text is taken as it stands
// when it is valid UTF-8 and decoded as Windows-1252 when it is not; DOS text goes through the
// OEM code page; Macintosh text is read as Mac OS Roman. The result is always valid UTF-8.
int ConvertToANSI(int charset, CString& text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 character the bytes start with; 0 when they start with none.
size_t Utf8SequenceLength(std::string_view bytes);
// Windows-1252 text as UTF-8 (the five bytes that code page leaves undefined become U+FFFD).
std::string Windows1252ToUtf8(std::string_view bytes);

// Macintosh (Mac OS Roman) text as UTF-8: every byte is a character of its own.
std::string MacintoshToUtf8(std::string_view bytes);

// Whether a spreadsheet program would run a cell as a formula: it starts with "=" or "@", or with
// "+" or "-" followed by something other than a digit, a blank or a bracket (so phone numbers and
// negative numbers are plain values).
bool IsSpreadsheetFormula(std::string_view value);
// The formula guard of exported cells: a value that would run as a formula once its leading
// apostrophes are passed over gets one more apostrophe in front; UnguardFormula takes exactly that
// one away again, so every value reads back as it was written.
std::string GuardFormula(std::string_view value);
std::string UnguardFormula(std::string_view cell);

// Reads one field: -1 at the end of the file, 0 at the end of a line (field empty), 1 a field. A
// formula guard (GuardFormula) is taken away. A quoted field whose quote is never closed takes the
// rest of the text; *unclosedQuoteLine (when given) then receives the line the quote opened on.
int SVGetField(skarn::TextReader& in, CString& field, char separator, int* unclosedQuoteLine = nullptr);

// Write one field without separator; the caller writes separators and line ends. Always 0.
int CSVSetField(skarn::TextWriter& out, CString& value);
// Leaves the rewritten text (CR LF to CR, quotes doubled, TAB to space, LF to CR) in value.
int TSVSetField(skarn::TextWriter& out, CString& value);
