/*
 * Implements BSTR allocation on malloc blocks, plus the UTF-8/UTF-16 helpers. Every allocator goes
 * through AllocBytes, which writes the byte length in front of the characters and two zero bytes
 * after them. The BSTR handed out points just past that prefix, so BlockOf steps back kPrefix
 * bytes to read the length or free the block. The reallocating functions allocate the new string
 * before freeing the old one.
 */
#include "platform/com/Bstr.h"

#include "platform/base/Unicode.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Layout: [uint32 byte length][bytes][two zero bytes]. The prefix keeps the characters 4-byte
// aligned because malloc returns suitably aligned blocks.
constexpr size_t kPrefix = sizeof(uint32_t);

BSTR AllocBytes(const void* bytes, size_t byteLen) {
  // Keeps prefix, payload and terminator within 32 bits so the length fits the prefix: for
  // example, byteLen 4294967290 is over the limit of 4294967289 and gives null.
  if (byteLen > std::numeric_limits<uint32_t>::max() - kPrefix - 2) return nullptr;
  auto* block = static_cast<char*>(std::malloc(kPrefix + byteLen + 2));
  if (!block) return nullptr;
  uint32_t len32 = static_cast<uint32_t>(byteLen);
  std::memcpy(block, &len32, kPrefix);
  // A null source leaves the payload uninitialised, but the terminator below is still written.
  if (bytes) std::memcpy(block + kPrefix, bytes, byteLen);
  block[kPrefix + byteLen] = 0;
  block[kPrefix + byteLen + 1] = 0;
  // Example: "hi" is 4 bytes, so the block holds 10 bytes (4 of length, 4 of text, 2 of zeros),
  // and the result is block + 4.
  return reinterpret_cast<BSTR>(block + kPrefix);
}

char* BlockOf(BSTR b) {
  return reinterpret_cast<char*>(b) - kPrefix;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return AllocBytes(psz, skarn::com::OleStrLen(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  // The AllocBytes limit in characters, tested before multiplying so the byte count cannot
  // overflow.
  if (ui > (std::numeric_limits<uint32_t>::max() - kPrefix - 2) / sizeof(OLECHAR)) return nullptr;
  BSTR b = AllocBytes(strIn, size_t{ui} * sizeof(OLECHAR));
  // With no source, the characters are zeroed, unlike in SysAllocStringByteLen.
  if (b && !strIn) std::memset(b, 0, size_t{ui} * sizeof(OLECHAR));
  return b;
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  return AllocBytes(psz, len);
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  // A null psz yields an empty but non-null BSTR.
  BSTR fresh = psz ? SysAllocString(psz) : SysAllocStringLen(nullptr, 0);
  if (!fresh) return FALSE;
  // Copying before freeing lets psz point into *pbstr.
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  uint32_t len;
  std::memcpy(&len, BlockOf(bstr), kPrefix);
  return len;
}

UINT SysStringLen(BSTR pbstr) {
  // An odd byte length rounds down: 5 bytes give 2 characters.
  return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}

namespace skarn::com {

size_t OleStrLen(const OLECHAR* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  return skarn::utf8ToUtf16(text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  return skarn::utf16ToUtf8(text);
}

BSTR AllocBstr(std::u16string_view text) {
  if (text.size() > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR AllocBstr(std::string_view utf8) {
  // The temporary UTF-16 string lives to the end of the full expression, so the view stays valid
  // while it is copied.
  return AllocBstr(std::u16string_view(Utf8ToUtf16(utf8)));
}

std::string BstrToUtf8(BSTR bstr) {
  return Utf16ToUtf8(BstrView(bstr));
}

}  // namespace skarn::com
