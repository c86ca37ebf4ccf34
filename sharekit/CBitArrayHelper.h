// A serialisable array of bits: bit i lives in byte i / 8 at bit i % 8 from the least
// significant. Stored form (little-endian):
//
//   DWORD element count, DWORD byte size (= (count + 7) / 8), then the bytes (none when 0)
#pragma once

#include <memory>

#include "platform/base/Base.h"

class CBitArrayHelper : public CObject {
  DECLARE_SERIAL(CBitArrayHelper)

 public:
  CBitArrayHelper() = default;
  ~CBitArrayHelper() override = default;

  // count bits, all clear. Always TRUE (an allocation failure raises CMemoryException).
  BOOL Initialize(DWORD count);
  // FALSE when index is not below the element count.
  BOOL SetValue(DWORD index, BOOL value);
  // The bit as 0 or 1; 0 with *outOfRange set to 1 for an index beyond the array.
  BOOL GetValue(DWORD index, BOOL* outOfRange);
  // Copies GetArraySize() bytes into out; FALSE when no bytes are allocated.
  BOOL GetByteArray(BYTE* out);
  DWORD GetArraySize() const { return m_nByteSize; }
  DWORD GetNofElements() const { return m_nElements; }

  // Loading refuses a byte size too small for the element count (CArchiveException
  // genericException) and reads the bytes only as far as the file holds them.
  void Serialize(CArchive& ar) override;

 private:
  static DWORD bytesFor(DWORD count) { return static_cast<DWORD>((static_cast<ULONGLONG>(count) + 7) / 8); }

  std::unique_ptr<BYTE[]> m_pBytes;  // null while no bytes are allocated
  DWORD m_nElements = 0;
  DWORD m_nByteSize = 0;
};
