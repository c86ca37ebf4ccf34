/*
 * Implements the archive as one buffer with two cursors: storing copies values into m_buffer at
 * m_cur and writes it to the file when full or flushed, while loading refills it from the file and
 * consumes bytes from m_cur up to m_max. Every value goes through writeLittle/readLittle or
 * writeBytes/Read, so every integer is little-endian whatever type it came from. Object graphs
 * share a single index sequence for classes and objects: storing maps each pointer to the next
 * index, and loading pushes entries in the same order, so an index read back means what it meant
 * when written.
 */
#include "platform/base/CArchive.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/Utf.h"

namespace {

// Tag values of object and class records: a WORD with the 0x8000 bit is a class reference, 0xFFFF
// starts a new class record, 0x7FFF escapes to a DWORD in which 0x80000000 marks a class, and
// index counts stop at kMaxMapCount.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr WORD kWideStringMarker = 0xFFFE;
// Class names longer than this are no class of ours: the record is refused as malformed.
constexpr WORD kMaxClassNameLength = 64;
// Objects nested deeper than this are refused rather than risking the stack.
constexpr int kMaxObjectDepth = 2000;

}  // namespace

// The buffer is at least 128 bytes, which covers the eight-byte reads and writes of single values.
// Index 0 is reserved for the null object in both directions, so writing a null pointer finds
// index 0 and reading tag 0 yields null.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*) : m_pFile(file), m_nMode(mode) {
  if (!file) AfxThrowInvalidArgException();
  m_buffer.resize(static_cast<size_t>(std::max(bufferSize, 128)));
  m_strFileName = file->GetFilePath();
  if (IsStoring()) {
    m_storeMap.emplace(nullptr, kNullTag);
  } else {
    m_loadArray.push_back({nullptr, nullptr});
  }
}

// Close may throw from the file's Write; the exception is deleted here because a destructor must
// not throw, and Abort then drops anything still buffered.
CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
}

void CArchive::raise(int cause) const {
  AfxThrowArchiveException(cause, m_strFileName);
}

void CArchive::requireLoading() const {
  if (!IsLoading()) raise(CArchiveException::writeOnly);
}

void CArchive::requireStoring() const {
  if (!IsStoring()) raise(CArchiveException::readOnly);
}

// Storing resets m_cur before writing, so a Write that throws leaves the buffer empty and a later
// Close does not write the same bytes again. Loading seeks back over the unread bytes: with 4096
// buffered and 100 consumed, the file moves back 3996.
void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (m_cur > 0) {
      size_t n = m_cur;
      m_cur = 0;
      m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
    }
  } else {
    if (m_max > m_cur) m_pFile->Seek(-static_cast<LONGLONG>(m_max - m_cur), CFile::current);
    m_cur = m_max = 0;
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Anything still buffered is lost and the file is not touched.
void CArchive::Abort() {
  m_cur = m_max = 0;
  m_pFile = nullptr;
}

// ---- buffering

void CArchive::writeBytes(const void* data, size_t n) {
  requireStoring();
  if (!m_pFile) raise(CArchiveException::genericException);
  const auto* p = static_cast<const BYTE*>(data);
  // When n does not fit in the room left, the buffer is flushed first. Data at least as large as
  // the whole buffer then goes straight to the file; smaller data lands at the start of the
  // emptied buffer, e.g. buffer 4096, m_cur 4000, n 200: flush, then copy 200 bytes at offset 0.
  if (n > m_buffer.size() - m_cur) {
    Flush();
    if (n >= m_buffer.size()) {
      m_pFile->Write(p, static_cast<UINT>(n));
      return;
    }
  }
  std::memcpy(m_buffer.data() + m_cur, p, n);
  m_cur += n;
}

void CArchive::fill(size_t n) {
  // Keep the unread bytes, then read until n are there.
  if (!fillUpTo(n)) raise(CArchiveException::endOfFile);
}

void CArchive::readExactly(void* data, size_t n) {
  if (Read(data, static_cast<UINT>(n)) != n) raise(CArchiveException::endOfFile);
}

// Moves the unread bytes to the front, then appends file reads until n bytes are buffered. Callers
// keep n within the buffer size: single values need at most eight bytes, and skipIfNextSlow checks
// count first.
bool CArchive::fillUpTo(size_t n) {
  if (m_cur > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_cur, m_max - m_cur);
    m_max -= m_cur;
    m_cur = 0;
  }
  while (m_max < n) {
    UINT got = m_pFile->Read(m_buffer.data() + m_max, static_cast<UINT>(m_buffer.size() - m_max));
    if (got == 0) return false;
    m_max += got;
  }
  return true;
}

void CArchive::prepareRead(size_t n) {
  requireLoading();
  if (!m_pFile) raise(CArchiveException::genericException);
  // Reads from the file only when fewer than n bytes are buffered.
  if (m_max - m_cur < n) fill(n);
}

BOOL CArchive::skipIfNextSlow(const void* bytes, UINT count) {
  requireLoading();
  if (!m_pFile) raise(CArchiveException::genericException);
  // Filling does not consume anything, so on a mismatch or a short file the bytes stay buffered
  // and the next read sees them.
  if (count > m_buffer.size() || !fillUpTo(count)) return FALSE;
  if (std::memcmp(m_buffer.data() + m_cur, bytes, count) != 0) return FALSE;
  m_cur += count;
  return TRUE;
}

UINT CArchive::readSlow(void* buffer, UINT count) {
  requireLoading();
  if (!m_pFile) raise(CArchiveException::genericException);
  if (count == 0) return 0;
  if (!buffer) AfxThrowInvalidArgException();
  auto* out = static_cast<BYTE*>(buffer);
  // The buffered bytes are used first. Remainders at least the buffer's size are read straight
  // into the caller's memory; smaller ones refill the buffer. Example: buffer 4096, 10 buffered,
  // count 5000: copy 10, then read 4990 directly. At the end of the file fewer than count are
  // returned.
  size_t done = std::min<size_t>(count, m_max - m_cur);
  std::memcpy(out, m_buffer.data() + m_cur, done);
  m_cur += done;
  while (done < count) {
    size_t want = count - done;
    if (want >= m_buffer.size()) {
      UINT got = m_pFile->Read(out + done, static_cast<UINT>(want));
      if (got == 0) break;
      done += got;
      continue;
    }
    m_cur = 0;
    m_max = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    if (m_max == 0) break;
    size_t take = std::min(want, m_max);
    std::memcpy(out + done, m_buffer.data(), take);
    m_cur = take;
    done += take;
  }
  return static_cast<UINT>(done);
}

void CArchive::writeSlow(const void* buffer, UINT count) {
  // A zero count returns before any mode or file check.
  if (count == 0) return;
  if (!buffer) AfxThrowInvalidArgException();
  writeBytes(buffer, count);
}

ULONGLONG CArchive::remaining() const {
  ULONGLONG length = m_pFile->GetLength(), position = m_pFile->GetPosition();
  // A position past the file's length counts as nothing left in the file.
  return (m_max - m_cur) + (length > position ? length - position : 0);
}

// ---- values

CArchive& CArchive::operator<<(BYTE value) {
  // Signed values are cast to the unsigned type of the same width, so they are stored as their
  // two's-complement bytes.
  writeLittle<uint8_t>(value);
  return *this;
}
CArchive& CArchive::operator<<(WORD value) {
  writeLittle<uint16_t>(value);
  return *this;
}
CArchive& CArchive::operator<<(short value) {
  writeLittle<uint16_t>(static_cast<uint16_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(char value) {
  writeLittle<uint8_t>(static_cast<uint8_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(signed char value) {
  writeLittle<uint8_t>(static_cast<uint8_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(bool value) {
  // A bool takes one byte, 0 or 1; reading treats any nonzero byte as true.
  writeLittle<uint8_t>(value ? 1 : 0);
  return *this;
}
CArchive& CArchive::operator<<(int32_t value) {
  writeLittle<uint32_t>(static_cast<uint32_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(uint32_t value) {
  writeLittle<uint32_t>(value);
  return *this;
}
CArchive& CArchive::operator<<(long long value) {
  writeLittle<uint64_t>(static_cast<uint64_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(unsigned long long value) {
  writeLittle<uint64_t>(value);
  return *this;
}
CArchive& CArchive::operator<<(float value) {
  // The float's bit pattern is copied unchanged, so NaN and signed zero round-trip exactly.
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeLittle<uint32_t>(bits);
  return *this;
}
CArchive& CArchive::operator<<(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeLittle<uint64_t>(bits);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& value) {
  value = readLittle<uint8_t>();
  return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
  value = readLittle<uint16_t>();
  return *this;
}
CArchive& CArchive::operator>>(short& value) {
  value = static_cast<short>(readLittle<uint16_t>());
  return *this;
}
CArchive& CArchive::operator>>(char& value) {
  value = static_cast<char>(readLittle<uint8_t>());
  return *this;
}
CArchive& CArchive::operator>>(signed char& value) {
  value = static_cast<signed char>(readLittle<uint8_t>());
  return *this;
}
CArchive& CArchive::operator>>(bool& value) {
  value = readLittle<uint8_t>() != 0;
  return *this;
}
CArchive& CArchive::operator>>(int32_t& value) {
  value = static_cast<int32_t>(readLittle<uint32_t>());
  return *this;
}
CArchive& CArchive::operator>>(uint32_t& value) {
  value = readLittle<uint32_t>();
  return *this;
}
CArchive& CArchive::operator>>(long long& value) {
  value = static_cast<long long>(readLittle<uint64_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned long long& value) {
  value = readLittle<uint64_t>();
  return *this;
}
CArchive& CArchive::operator>>(float& value) {
  uint32_t bits = readLittle<uint32_t>();
  std::memcpy(&value, &bits, sizeof bits);
  return *this;
}
CArchive& CArchive::operator>>(double& value) {
  uint64_t bits = readLittle<uint64_t>();
  std::memcpy(&value, &bits, sizeof bits);
  return *this;
}

// ---- strings

void CArchive::writeStringLength(ULONGLONG length) {
  // Lengths grow in steps: a BYTE below 0xFF, else 0xFF and a WORD below 0xFFFE, else 0xFFFF and a
  // DWORD, else 0xFFFFFFFF and a 64-bit value. 300 becomes FF 2C 01. 0xFFFE itself takes the DWORD
  // form, since readers take that WORD as the UTF-16 marker.
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
    return;
  }
  *this << static_cast<BYTE>(0xFF);
  if (length < 0xFFFE) {
    *this << static_cast<WORD>(length);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (length < 0xFFFFFFFF) {
    *this << static_cast<DWORD>(length);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFF) << static_cast<unsigned long long>(length);
}

ULONGLONG CArchive::readStringLength(bool& wide) {
  wide = false;
  // Mirrors writeStringLength. After the UTF-16 marker the length starts again from a BYTE, and a
  // second marker is refused.
  BYTE b = readLittle<uint8_t>();
  if (b < 0xFF) return b;
  WORD w = readLittle<uint16_t>();
  if (w == kWideStringMarker) {
    // UTF-16 text follows: its length in the same scheme, counted in code units.
    wide = true;
    b = readLittle<uint8_t>();
    if (b < 0xFF) return b;
    w = readLittle<uint16_t>();
    if (w == kWideStringMarker) raise(CArchiveException::genericException);
  }
  if (w < 0xFFFF) return w;
  DWORD d = readLittle<uint32_t>();
  if (d < 0xFFFFFFFF) return d;
  return readLittle<uint64_t>();
}

CArchive& CArchive::operator<<(const CString& text) {
  // Always the narrow form: the length, then the string's bytes without a terminator.
  writeStringLength(static_cast<ULONGLONG>(text.GetLength()));
  writeBytes(text.GetString(), static_cast<size_t>(text.GetLength()));
  return *this;
}

CArchive& CArchive::operator<<(const char* text) {
  return *this << CString(text);
}

CArchive& CArchive::operator>>(CString& text) {
  bool wide;
  ULONGLONG length = readStringLength(wide);
  // A UTF-16 length counts code units, two bytes each: a length of 3 needs 6 bytes.
  ULONGLONG bytes = wide ? length * 2 : length;
  // Refuse a length the file cannot hold before allocating anything for it.
  if (length > 0x7FFFFFFF || bytes > remaining()) raise(CArchiveException::endOfFile);
  if (wide) {
    std::u16string units(static_cast<size_t>(length), u'\0');
    for (char16_t& u : units) u = readLittle<uint16_t>();
    // UTF-16 text is converted to UTF-8 for the CString.
    text = skarn::Utf::utf16ToUtf8(units);
  } else {
    std::string s(static_cast<size_t>(length), '\0');
    readExactly(s.data(), s.size());
    text = s;
  }
  return *this;
}

void CArchive::WriteString(LPCTSTR text) {
  if (text) writeBytes(text, std::strlen(text));
}

// Reads one byte at a time. It answers FALSE only when no byte at all was left; an empty line
// answers TRUE, and a last line without "\n" is still returned.
BOOL CArchive::ReadString(CString& line) {
  std::string s;
  bool any = false;
  char c;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    s += c;
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = s;
  return any ? TRUE : FALSE;
}

// Stores at most maxChars - 1 characters and always terminates. A longer line is cut and its rest
// is left for the next call. Null is returned only when nothing was read.
LPTSTR CArchive::ReadString(LPTSTR buffer, UINT maxChars) {
  if (!buffer || maxChars == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  bool any = false;
  char c;
  while (n + 1 < maxChars && Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    buffer[n++] = c;
  }
  if (n > 0 && buffer[n - 1] == '\r') --n;
  buffer[n] = '\0';
  return any ? buffer : nullptr;
}

void CArchive::WriteCount(DWORD_PTR count) {
  // 70000 is written as FF FF, then 70 11 01 00.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = readLittle<uint16_t>();
  if (w != 0xFFFF) return w;
  return readLittle<uint32_t>();
}

// ---- objects and classes

void CArchive::mapStored(const void* key) {
  // Indices are handed out in order of first write (1, 2, 3, ...) across classes and objects
  // alike, matching the order in which the loader pushes its entries.
  if (m_storeMap.size() >= kMaxMapCount) raise(CArchiveException::badIndex);
  m_storeMap.emplace(key, static_cast<DWORD>(m_storeMap.size()));
}

void CRuntimeClass::Store(CArchive& ar) const {
  // The record is the schema as a WORD, the name length as a WORD, then the name without a
  // terminator.
  auto length = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << length;
  ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schemaNumber) {
  WORD schema, length;
  ar >> schema >> length;
  // A name of at least 64 characters returns null, which ReadClass turns into badClass. A shorter
  // length leaves room for the terminator in name.
  if (length >= kMaxClassNameLength) return nullptr;
  char name[kMaxClassNameLength];
  if (ar.Read(name, length) != length)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  name[length] = '\0';
  if (schemaNumber) *schemaNumber = schema;
  return FromName(name);
}

void CArchive::WriteClass(const CRuntimeClass* classRef) {
  requireStoring();
  if (!classRef) AfxThrowInvalidArgException();
  if (classRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();  // not serialisable
  // A class already written is sent as a reference: index 5 becomes WORD 0x8005, and indices from
  // 0x7FFF on take the 0x7FFF escape and a DWORD with the top bit set.
  auto it = m_storeMap.find(classRef);
  if (it != m_storeMap.end()) {
    DWORD index = it->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    }
    return;
  }
  *this << kNewClassTag;
  classRef->Store(*this);
  // The index is assigned after the record, in the same place where ReadClass pushes its entry.
  mapStored(classRef);
}

void CArchive::WriteObject(const CObject* object) {
  requireStoring();
  // Known objects, the null object included, are written as their index alone.
  auto it = m_storeMap.find(object);
  if (it != m_storeMap.end()) {
    DWORD index = it->second;  // the null object is index 0
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag << static_cast<DWORD>(index);
    }
    return;
  }
  // The class goes first so that its index precedes the object's, as in ReadObject. The object is
  // mapped before Serialize, so a reference back to it from inside its own Serialize is written as
  // an index.
  WriteClass(object->GetRuntimeClass());
  mapStored(object);
  const_cast<CObject*>(object)->Serialize(*this);
}

void CArchive::SerializeClass(const CRuntimeClass* classRef) {
  if (IsStoring())
    WriteClass(classRef);
  else
    ReadClass(classRef);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requestedClass, UINT* schema, DWORD* objectTag) {
  requireLoading();
  WORD tag = readLittle<uint16_t>();
  DWORD obTag;
  if (tag == kBigObjectTag) {
    obTag = readLittle<uint32_t>();
  } else {
    // The WORD form moves the class bit up to the top bit of the DWORD and keeps the low 15 bits:
    // 0x8005 gives 0x80000005, 0x0003 gives 3. The 0xFFFF tag also sets the class bit and is told
    // apart by tag below.
    obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }
  if (!(obTag & kBigClassTag)) {
    // An object reference (or the null object), not a class record.
    if (!objectTag) raise(CArchiveException::badIndex);
    *objectTag = obTag;
    return nullptr;
  }

  const CRuntimeClass* classRef;
  UINT stored;
  if (tag == kNewClassTag) {
    classRef = CRuntimeClass::Load(*this, &stored);
    if (!classRef) raise(CArchiveException::badClass);
    // A stored schema that differs from the class's own is accepted only for versionable classes.
    // It is kept in m_schemaMap so that later references to the class report the same schema.
    UINT own = classRef->m_wSchema & ~VERSIONABLE_SCHEMA;
    if (stored != own) {
      if (!(classRef->m_wSchema & VERSIONABLE_SCHEMA)) raise(CArchiveException::badSchema);
      m_schemaMap[classRef] = stored;
    }
    if (m_loadArray.size() >= kMaxMapCount) raise(CArchiveException::badIndex);
    m_loadArray.push_back({classRef, nullptr});
  } else {
    // A class reference must name an entry pushed as a class, never index 0 or an object.
    DWORD index = obTag & ~kBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].classRef)
      raise(CArchiveException::badIndex);
    classRef = m_loadArray[index].classRef;
    auto found = m_schemaMap.find(classRef);
    stored = found != m_schemaMap.end() ? found->second : (classRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }
  if (requestedClass && !classRef->IsDerivedFrom(requestedClass)) raise(CArchiveException::badClass);
  if (schema) *schema = stored;
  return const_cast<CRuntimeClass*>(classRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requestedClass) {
  requireLoading();
  UINT schema;
  DWORD obTag;
  CRuntimeClass* classRef = ReadClass(requestedClass, &schema, &obTag);
  if (!classRef) {
    // A reference must name an object entry: index 0 gives the null object, and a class entry is
    // refused.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].classRef) raise(CArchiveException::badIndex);
    CObject* object = m_loadArray[obTag].object;
    if (object && requestedClass && !object->IsKindOf(requestedClass)) raise(CArchiveException::badClass);
    return object;
  }
  // The depth limit counts objects being read inside the Serialize of other objects.
  if (m_depth >= kMaxObjectDepth) raise(CArchiveException::genericException);
  std::unique_ptr<CObject> object(classRef->CreateObject());
  if (!object) raise(CArchiveException::badClass);
  // The slot is pushed before Serialize, so references back to this object from inside its own
  // data resolve to it. The outer object's schema is saved so that nested reads do not overwrite
  // it.
  size_t slot = m_loadArray.size();
  m_loadArray.push_back({nullptr, object.get()});
  UINT savedSchema = m_nObjectSchema;
  m_nObjectSchema = schema;
  ++m_depth;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object is freed; the archive forgets it.
    --m_depth;
    // The slot is cleared because the unique_ptr frees the object, so later references to it yield
    // null.
    m_loadArray[slot].object = nullptr;
    m_nObjectSchema = savedSchema;
    throw;
  }
  --m_depth;
  m_nObjectSchema = savedSchema;
  // On success the caller owns the new object.
  return object.release();
}

void CArchive::MapObject(const CObject* object) {
  if (IsStoring()) {
    // Storing maps an object only once. Loading always pushes a new entry, so MapObject must be
    // called at the same points when loading as when storing, or the indices drift apart.
    if (!m_storeMap.contains(object)) mapStored(object);
  } else {
    if (m_loadArray.size() >= kMaxMapCount) raise(CArchiveException::badIndex);
    m_loadArray.push_back({nullptr, const_cast<CObject*>(object)});
  }
}

UINT CArchive::GetObjectSchema() {
  UINT schema = m_nObjectSchema;
  // The schema can be read only once; a second call returns (UINT)-1.
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

CArchive& CArchive::operator<<(const CObject* object) {
  WriteObject(object);
  return *this;
}

CArchive& CArchive::operator>>(CObject*& object) {
  // Any class is accepted.
  object = ReadObject(nullptr);
  return *this;
}
