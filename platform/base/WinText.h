// Small Windows helpers for numbers and text: MulDiv and wsprintf.
#pragma once

#include <cstdarg>

#include "platform/base/WinTypes.h"

// number * numerator / denominator with a 64-bit intermediate, rounded to the nearest integer
// (halves away from zero); -1 when the denominator is 0 or the result does not fit 32 bits.
int MulDiv(int number, int numerator, int denominator);

// printf formatting into a buffer of at most 1024 bytes (the Windows limit; longer results are
// cut). Returns the characters written without the NUL. Wide-string conversions (%S, %ls) are not
// translated: pass UTF-8 text.
int wsprintfA(LPSTR buffer, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) __attribute__((format(printf, 2, 0)));
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA
