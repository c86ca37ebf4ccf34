/*
 * Windows number and text helpers: MulDiv rounds a 64-bit product, wsprintfA passes its arguments
 * to wvsprintfA, which formats through skarn::WinFormat::formatV and copies into a caller buffer
 * that must hold 1024 bytes, and _stricmp runs through the loop of _strnicmp.
 */
#include "platform/base/WinText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Utf.h"
#include "platform/base/WinFormat.h"

namespace {
constexpr size_t kWsprintfLimit = 1024;

int asciiLower(int c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
}  // namespace

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
  uint64_t divisor = static_cast<uint64_t>(std::llabs(denominator));
  // Rounds the magnitude half up before the sign goes back on, so MulDiv(5, 3, 2) = (15 + 1) / 2 =
  // 8 and MulDiv(-5, 3, 2) = -8.
  uint64_t q = (magnitude + divisor / 2) / divisor;
  if (q > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(q)) : static_cast<int>(q);
}

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer || !format) return 0;
  std::string text = skarn::WinFormat::formatV(format, args);
  // Shorter results are copied whole; longer ones go through Utf::floorBoundary with a limit of
  // 1023, so the NUL still fits.
  size_t length =
      text.size() < kWsprintfLimit ? text.size() : skarn::Utf::floorBoundary(text, kWsprintfLimit - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfA(buffer, format, args);
  va_end(args);
  return n;
}

int _ismbcprint(unsigned int c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F) && c <= 0x10FFFF;
}

int _stricmp(const char* a, const char* b) {
  // The largest size_t as count means the loop stops only at a differing byte or a shared NUL.
  return _strnicmp(a, b, static_cast<size_t>(-1));
}

int _strnicmp(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const int x = asciiLower(static_cast<unsigned char>(a[i]));
    const int y = asciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}
