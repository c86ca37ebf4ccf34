// The class library's archive: a buffered, one-direction stream of values, strings and object
// graphs over a CFile, in the class library's exact binary forms (README.md, "Archive byte
// forms"). Integers are little-endian. There are no overloads for long and unsigned long (on
// this system 64 bits wide, where the files hold 32): write LONG/DWORD, or long long for 64
// bits, so a wrong width cannot be written by mistake.
//
// Reading never trusts the data: a short file raises CArchiveException::endOfFile, a length
// larger than what is left in the file raises endOfFile before anything is allocated, and
// malformed class or object records raise badClass, badIndex or badSchema.
#pragma once

#include <bit>
#include <concepts>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/base/CArchiveException.h"
#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // bufferSize is the size of the archive's own buffer; a caller's buffer is not used.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsBufferEmpty() const { return m_cur == m_max; }
  CFile* GetFile() const { return m_pFile; }

  // Storing: writes the buffer to the file. Loading: gives unread buffered bytes back to the
  // file (its position is then just after what was read).
  void Flush();
  // Flush, then let go of the file (which stays open).
  void Close();
  // Let go of the file without writing anything still buffered.
  void Abort();

  // Raw bytes: Read returns how many were read (fewer only at the end of the file). Small reads
  // and writes that the buffer can take are served inline.
  UINT Read(void* buffer, UINT count) {
    if (count != 0 && buffer && IsLoading() && m_pFile && count <= m_max - m_cur) {
      std::memcpy(buffer, m_buffer.data() + m_cur, count);
      m_cur += count;
      return count;
    }
    return readSlow(buffer, count);
  }
  void Write(const void* buffer, UINT count) {
    if (count != 0 && buffer && IsStoring() && m_pFile && count <= m_buffer.size() - m_cur) {
      std::memcpy(m_buffer.data() + m_cur, buffer, count);
      m_cur += count;
      return;
    }
    writeSlow(buffer, count);
  }
  // Loading: when the next bytes are exactly those given, reads past them and answers TRUE;
  // otherwise (also when fewer bytes are left) reads nothing and answers FALSE.
  BOOL SkipIfNext(const void* bytes, UINT count) {
    if (IsLoading() && m_pFile && count <= m_max - m_cur) {
      const BYTE* next = m_buffer.data() + m_cur;
      if (count <= 8 && m_max - m_cur >= 8) {
        // Short patterns (the usual case) in one comparison of eight bytes.
        static_assert(std::endian::native == std::endian::little);
        ULONGLONG have = 0, want = 0;
        std::memcpy(&have, next, 8);
        const auto* pattern = static_cast<const BYTE*>(bytes);
        for (UINT i = 0; i < count; ++i) want |= ULONGLONG(pattern[i]) << (8 * i);
        const ULONGLONG mask = count == 8 ? ~0ULL : (1ULL << (8 * count)) - 1;
        if (((have ^ want) & mask) != 0) return FALSE;
        m_cur += count;
        return TRUE;
      }
      const auto* want = static_cast<const BYTE*>(bytes);
      for (UINT i = 0; i < count; ++i)
        if (next[i] != want[i]) return FALSE;
      m_cur += count;
      return TRUE;
    }
    return skipIfNextSlow(bytes, count);
  }
  // Loading: the next count bytes where they lie in the archive's buffer, or null when fewer are
  // buffered (Read still gets them from the file). SkipBuffered(n) then reads past n (at most
  // count) of them. Reads the buffer holds can so be parsed in place.
  const BYTE* PeekBuffered(UINT count) const {
    return IsLoading() && m_pFile && count <= m_max - m_cur ? m_buffer.data() + m_cur : nullptr;
  }
  void SkipBuffered(UINT count) {
    if (!PeekBuffered(count)) raise(CArchiveException::endOfFile);
    m_cur += count;
  }
  // Text lines: WriteString writes the text as it stands (no terminator, no length);
  // ReadString reads up to a "\n" and drops the line end ("\r\n" or "\n").
  void WriteString(LPCTSTR text);
  BOOL ReadString(CString& line);
  LPTSTR ReadString(LPTSTR buffer, UINT maxChars);

  // Counts of collections: WORD, or 0xFFFF and a DWORD.
  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount();

  // Objects and classes (see README.md).
  void WriteObject(const CObject* object);
  CObject* ReadObject(const CRuntimeClass* requestedClass);
  void WriteClass(const CRuntimeClass* classRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* requestedClass = nullptr, UINT* schema = nullptr,
                           DWORD* objectTag = nullptr);
  void SerializeClass(const CRuntimeClass* classRef);
  // Makes an object known to the archive without writing it, so later references to it are
  // written (or read) as references.
  void MapObject(const CObject* object);
  // The schema stored for the object being read (then reset to -1); (UINT)-1 when none.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  CArchive& operator<<(BYTE value);
  CArchive& operator<<(WORD value);
  CArchive& operator<<(short value);
  CArchive& operator<<(char value);
  CArchive& operator<<(signed char value);
  CArchive& operator<<(bool value);
  CArchive& operator<<(int32_t value);
  CArchive& operator<<(uint32_t value);
  CArchive& operator<<(long long value);
  CArchive& operator<<(unsigned long long value);
  CArchive& operator<<(float value);
  CArchive& operator<<(double value);
  CArchive& operator<<(const CString& text);
  CArchive& operator<<(const char* text);
  CArchive& operator<<(const CObject* object);
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;
  template <class T>
  requires(!std::is_base_of_v<CObject, T> && !std::same_as<std::remove_cv_t<T>, char>) CArchive& operator<<(
      T*) = delete;  // any other pointer would be written as a bool

  CArchive& operator>>(BYTE& value);
  CArchive& operator>>(WORD& value);
  CArchive& operator>>(short& value);
  CArchive& operator>>(char& value);
  CArchive& operator>>(signed char& value);
  CArchive& operator>>(bool& value);
  CArchive& operator>>(int32_t& value);
  CArchive& operator>>(uint32_t& value);
  CArchive& operator>>(long long& value);
  CArchive& operator>>(unsigned long long& value);
  CArchive& operator>>(float& value);
  CArchive& operator>>(double& value);
  CArchive& operator>>(CString& text);
  CArchive& operator>>(CObject*& object);
  CArchive& operator>>(long&) = delete;
  CArchive& operator>>(unsigned long&) = delete;

  CDocument* m_pDocument = nullptr;
  CString m_strFileName;

 private:
  [[noreturn]] void raise(int cause) const;
  UINT readSlow(void* buffer, UINT count);
  void writeSlow(const void* buffer, UINT count);
  BOOL skipIfNextSlow(const void* bytes, UINT count);
  // Loading: raises unless at least n bytes are buffered afterwards.
  void prepareRead(size_t n);
  // Loading: reads until n bytes are buffered or the file ends; whether they are.
  bool fillUpTo(size_t n);
  void requireLoading() const;
  void requireStoring() const;
  // Storing: room for at least n bytes in the buffer. Loading: at least n unread bytes.
  void ensureRoom(size_t n);
  void fill(size_t n);
  void writeBytes(const void* data, size_t n);
  void readExactly(void* data, size_t n);
  template <class U>
  void writeLittle(U value) {
    if (IsStoring() && m_pFile && m_buffer.size() - m_cur >= sizeof(U)) {
      for (size_t i = 0; i < sizeof(U); ++i)
        m_buffer[m_cur + i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
      m_cur += sizeof(U);
      return;
    }
    BYTE bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i)
      bytes[i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
    writeBytes(bytes, sizeof bytes);
  }
  template <class U>
  U readLittle() {
    if (!IsLoading() || !m_pFile || m_max - m_cur < sizeof(U)) prepareRead(sizeof(U));
    ULONGLONG v = 0;
    for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<ULONGLONG>(m_buffer[m_cur + i]) << (8 * i);
    m_cur += sizeof(U);
    return static_cast<U>(v);
  }
  // Bytes left to read: buffered plus the rest of the file.
  ULONGLONG remaining() const;
  void writeStringLength(ULONGLONG length);
  ULONGLONG readStringLength(bool& wide);
  void mapStored(const void* key);

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  size_t m_cur = 0;  // next byte to read or write
  size_t m_max = 0;  // loading: end of the valid bytes
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  int m_depth = 0;

  // Storing: index of every object and class written so far (0 is the null object).
  std::unordered_map<const void*, DWORD> m_storeMap;
  // Loading: what each index stands for.
  struct Loaded {
    const CRuntimeClass* classRef;  // set for a class record
    CObject* object;                // set for an object
  };
  std::vector<Loaded> m_loadArray;
  // Loading: the schema stored for versionable classes.
  std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};
