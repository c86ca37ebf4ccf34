// Text functions of the utility library. Text is UTF-8: a rule about double-byte characters is
// the same rule about multi-byte UTF-8 sequences, and a cut never splits a character.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Keeps at most n bytes, dropping a character that would be cut (n <= 0 empties the text).
CString& LeftAndValidateDec(CString& text, int n);
// Keeps n bytes, and the rest of a character that would be cut.
CString& LeftAndValidateInc(CString& text, int n);

// The width of a text on a device context (skarn::TextMeasure).
int GetTextWidth(LPCSTR text, HDC dc);
// Shortens the text until it fits `width`, with "..." at its end when `ellipsis` is set (only
// the part of "..." that fits when even that is too wide). TRUE when the text was shortened.
BOOL TruncateText(CString& text, HDC dc, int width, BOOL ellipsis);

// A person's name from its parts, empty parts left out: first, middle and last joined by blanks
// in the western order; otherwise last, first and middle joined without blanks (Chinese order).
CString FullName(LPCSTR first, LPCSTR middle, LPCSTR last, BOOL western);
CString FullName(LPCSTR first, LPCSTR last, BOOL western);

// Takes the first line (without its CR LF, LF or CR) off `text` into `line`.
void GetFirstLine(CString& text, CString& line);
// Takes the last blank-separated word off `text` into `word`; `text` loses the blanks before it.
void GetLastWord(CString& text, CString& word);
BOOL IsMultiline(LPCSTR text);
// TRUE when every character is ASCII (Roman letters, digits, blanks and punctuation).
BOOL IsStringAllRomanOrDigit(LPCSTR text);
// ASCII becomes full-width (a blank the ideographic space) and katakana becomes hiragana, so
// texts typed either way compare equal.
CString& ToFullwidthAndHira(CString& text);
// Appends "\" unless the text already ends with one.
CString& AppendBackslash(CString& text);

// The byte offset of the first match of `pattern` in `text`, or -1. Without `matchCase` ASCII and
// Latin-1 letters match either case; with `wholeWord` a match must not touch a letter or digit
// on either side. `reserved` is not used.
int CompareStrings(LPCSTR pattern, LPCSTR text, BOOL matchCase, BOOL wholeWord, int reserved);
// Days in month 1..12 of the year (0 for another month).
int DaysInMonth(int month, int year);

// A name field holds the text, optionally followed by 0x01 and its reading.
CString& DeleteYomi(CString& field);   // keeps the text
CString& DeleteField(CString& field);  // keeps the reading ("" when none)
