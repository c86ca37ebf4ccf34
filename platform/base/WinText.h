// Small Windows helpers for numbers and text: MulDiv, wsprintf and the character test of the
// multibyte run time.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/base/WinTypes.h"

// number * numerator / denominator with a 64-bit intermediate, rounded to the nearest integer
// (halves away from zero); -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Formatting on the printf rules of the Windows C run time (skarn::WinFormat: "%ld" is 32 bits,
// "%S" UTF-16 text) into a buffer of at most 1024 bytes, the Windows limit; longer results are cut
// at a character boundary. Returns the bytes written without the NUL.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA

// Compares two texts without regard to ASCII letter case (the C run time's case-blind compares):
// negative, zero or positive. _strnicmp compares at most `count` bytes.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// Nonzero for a printable character code: not a C0 or C1 control character nor DEL (the ANSI code
// page is UTF-8, so codes above 0xFF are Unicode characters).
int _ismbcprint(unsigned int c);
