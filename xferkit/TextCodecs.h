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
// OEM code page; Macintosh text through the Macintosh table. The result is always valid UTF-8.
int ConvertToANSI(int charset, CString& text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// Windows-1252 text as UTF-8 (the five bytes that code page leaves undefined become U+FFFD).
std::string Windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 byte that the Macintosh table gives for a byte (bytes below 0x80 stay).
BYTE MacintoshToWindowsByte(BYTE b);

// Reads one field: -1 at the end of the file, 0 at the end of a line (field empty), 1 a field. A
// field of an apostrophe and then "=", "+", "-" or "@" loses the apostrophe (see CExpFlds.h).
int SVGetField(skarn::TextReader& in, CString& field, char separator);

// Write one field without separator; the caller writes separators and line ends. Always 0.
int CSVSetField(skarn::TextWriter& out, CString& value);
// Leaves the rewritten text (CR LF to CR, quotes doubled, TAB to space, LF to CR) in value.
int TSVSetField(skarn::TextWriter& out, CString& value);
