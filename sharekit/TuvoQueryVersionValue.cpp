/*
 * Reads one string value from a file's version resource: it loads the whole resource block, takes
 * the first language and code page pair from the translation table, and builds the
 * string-file-info query from that pair.
 */
#include "sharekit/TuvoQueryVersionValue.h"

#include <cstring>
#include <vector>

#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

BOOL TuvoQueryVersionValue(const char* file, const char* name, char* out, size_t outSize) {
  if (!file || !name || !out) return FALSE;
  if (GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) return FALSE;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &handle);
  if (size == 0) return FALSE;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(file, handle, size, block.data())) return FALSE;

  void* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), skarn::sharekit::loadString(IDS_VERSION_TRANSLATION), &translation,
                      &length) ||
      !translation || length < 2 * sizeof(WORD))
    return FALSE;
  WORD languageAndCodePage[2];
  std::memcpy(languageAndCodePage, translation, sizeof languageAndCodePage);

  CString query;
  // With language 0x0409, code page 0x04B0 and the name "ProductVersion", the query is
  // "\StringFileInfo\040904B0\ProductVersion".
  query.Format(skarn::sharekit::loadString(IDS_VERSION_STRING_FILE_INFO), languageAndCodePage[0],
               languageAndCodePage[1]);
  query += name;
  void* value = nullptr;
  if (!VerQueryValueA(block.data(), query, &value, &length) || !value || length == 0) return FALSE;
  const char* text = static_cast<const char*>(value);
  const size_t textLength = strnlen(text, length);
  if (textLength == 0) return FALSE;
  // The length is bounded by what the resource reports, and the terminator must fit too: "1.2.3"
  // needs an outSize of 6 or more.
  if (textLength + 1 > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(out, text, textLength);
  out[textLength] = '\0';
  return TRUE;
}
