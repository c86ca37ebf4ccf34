/*
 * Implements a byte blob, an OLE date and three named-value map fields on CQvFieldBase. Every
 * mutator recomputes m_bEmpty from the content, and Compare and Assign check GetMyKind before
 * casting the other field. Serialize always writes the base part first, then a 32-bit count and
 * the body. Loading reads counts without trusting them for allocation: blob bytes arrive in
 * bounded chunks, and map loops stop at the archive's end-of-data exception. The blob map stores
 * and serializes each value as a nested CQvBlobField, so its entries use the blob's own format.
 */
#include "rectables/QvFields.h"

#include <cmath>
#include <cstring>

#ifdef SKARN_RECTABLES_CLASSIC
// The runtime base named to IMPLEMENT_SERIAL depends on SKARN_RECTABLES_CLASSIC.
#define QV_FIELD_RUNTIME_BASE CBaseField
#else
#define QV_FIELD_RUNTIME_BASE CObject
#endif

// Schema 1 for every field class; stored objects carry this number.
IMPLEMENT_SERIAL(CQvBlobField, QV_FIELD_RUNTIME_BASE, 1)
IMPLEMENT_SERIAL(CQvOleDateField, QV_FIELD_RUNTIME_BASE, 1)
IMPLEMENT_SERIAL(CQvStringMapField, QV_FIELD_RUNTIME_BASE, 1)
IMPLEMENT_SERIAL(CQvDwordMapField, QV_FIELD_RUNTIME_BASE, 1)
IMPLEMENT_SERIAL(CQvBlobMapField, QV_FIELD_RUNTIME_BASE, 1)

namespace {

// Bytes read at a time: a count read from a file is never trusted with one large allocation;
// the archive reports the end of its data first.
constexpr DWORD kReadChunk = 64 * 1024;

// The count is returned unchecked; readBytes and the map loops bound its use.
DWORD readCount(CArchive& ar) {
  uint32_t count = 0;
  ar >> count;
  return count;
}

// Grows the vector one step at a time, so a count of 150000 reads 65536, 65536 and then 18928
// bytes; a count of 0 leaves it empty, and a short read throws endOfFile.
void readBytes(CArchive& ar, DWORD count, std::vector<BYTE>& bytes) {
  bytes.clear();
  while (bytes.size() < count) {
    const DWORD step = std::min<DWORD>(kReadChunk, count - static_cast<DWORD>(bytes.size()));
    const size_t at = bytes.size();
    bytes.resize(at + step);
    if (ar.Read(bytes.data() + at, step) != step) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

CString readKey(CArchive& ar) {
  CString key;
  ar >> key;
  return key;
}

}  // namespace

// ---- blob

CQvBlobField::CQvBlobField(DWORD size, const BYTE* data) : CQvFieldBase(kFieldBlob) {
  // A size of 0 or null data gives an empty field.
  SetData(size, data);
}

int CQvBlobField::GetData(DWORD* size, BYTE** data) {
  if (size) *size = GetSize();
  // The pointer stays valid only until SetData, Assign or a load changes the vector.
  if (data) *data = m_bytes.empty() ? nullptr : m_bytes.data();
  return 0;
}

int CQvBlobField::SetData(DWORD size, const BYTE* data) {
  // Either a zero size or null data clears the field, so m_bEmpty is TRUE exactly when no bytes
  // are held.
  if (size == 0 || !data) {
    m_bytes.clear();
  } else {
    m_bytes.assign(data, data + size);
  }
  m_bEmpty = m_bytes.empty();
  return 0;
}

int CQvBlobField::CompareBytes(DWORD size, const BYTE* data) const {
  // A length difference gives 1 in both directions: 3 bytes against 5 and 5 against 3 both return
  // 1, so this is not an ordering across sizes.
  if (size != GetSize()) return 1;
  // Returning here keeps memcmp away from data that may be null when the size is 0.
  if (size == 0) return 0;
  const int order = std::memcmp(m_bytes.data(), data, size);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CQvBlobField::Compare(const CQvFieldBase& other) const {
  // Another kind counts as different (1), never as smaller.
  if (other.GetMyKind() != GetMyKind()) return 1;
  const auto& blob = static_cast<const CQvBlobField&>(other);
  return CompareBytes(blob.GetSize(), blob.m_bytes.data());
}

int CQvBlobField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind()) return -1;
  // Self-assignment skips the copy but still refreshes m_bEmpty.
  if (&other != this) m_bytes = static_cast<const CQvBlobField&>(other).m_bytes;
  m_bEmpty = m_bytes.empty();
  return 0;
}

void CQvBlobField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    // A 32-bit count followed by the raw bytes, with no per-byte encoding.
    ar << static_cast<uint32_t>(m_bytes.size());
    if (!m_bytes.empty()) ar.Write(m_bytes.data(), GetSize());
  } else {
    readBytes(ar, readCount(ar), m_bytes);
    m_bEmpty = m_bytes.empty();
  }
}

// ---- OLE date

int CQvOleDateField::Compare(const CQvFieldBase& other) const {
  if (other.GetMyKind() != GetMyKind()) return 1;
  const double theirs = static_cast<const CQvOleDateField&>(other).m_value;
  // NaN on either side makes both tests false, so the result falls through to 1.
  if (m_value < theirs) return -1;
  if (m_value == theirs) return 0;
  return 1;  // greater, or not a number
}

int CQvOleDateField::Assign(const CQvFieldBase& other) {
  // A field of another kind leaves the value unchanged and still returns 0, unlike the map fields,
  // which return -1.
  if (other.GetMyKind() == GetMyKind()) SetValue(static_cast<const CQvOleDateField&>(other).m_value);
  return 0;
}

void CQvOleDateField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    // The double goes into the archive as 8 raw bytes.
    ar << m_value;
  } else {
    ar >> m_value;
  }
}

// ---- string map

int CQvStringMapField::SetData(LPCTSTR name, LPCTSTR value) {
  // Null name and null value both become empty strings; any call, even with an empty value, marks
  // the field non-empty.
  m_map[name ? name : ""] = value ? value : "";
  m_bEmpty = FALSE;
  return 0;
}

int CQvStringMapField::GetData(LPCTSTR name, CString& value) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  value = it->second;
  return 0;
}

int CQvStringMapField::RemoveData(LPCTSTR name) {
  // A name that is not present returns -1 and leaves m_bEmpty untouched.
  if (!m_map.erase(name ? name : "")) return -1;
  m_bEmpty = m_map.empty();
  return 0;
}

int CQvStringMapField::IsDataDifferent(LPCTSTR name, LPCTSTR value) const {
  auto it = m_map.find(name ? name : "");
  // A name that is not present counts as different (1).
  return it == m_map.end() || it->second != (value ? value : "");
}

int CQvStringMapField::Assign(const CQvFieldBase& other) {
  // Self-assignment returns -1 here, while the blob field returns 0.
  if (other.GetMyKind() != GetMyKind() || &other == this) return -1;
  m_map = static_cast<const CQvStringMapField&>(other).m_map;
  m_bEmpty = m_map.empty();
  return 0;
}

void CQvStringMapField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_map.size());
    // std::map iteration writes the entries in key order.
    for (const auto& [key, value] : m_map) ar << CString(key) << CString(value);
    return;
  }
  m_map.clear();
  // Every entry takes at least two bytes, so a false count ends at the end of the data.
  for (DWORD n = readCount(ar); n > 0; --n) {
    CString key = readKey(ar);
    CString value;
    ar >> value;
    // A key repeated in the data keeps its last value.
    m_map[key.str()] = value.str();
  }
  m_bEmpty = m_map.empty();
}

// ---- dword map

int CQvDwordMapField::SetData(LPCTSTR name, DWORD value) {
  // Setting any name marks the field non-empty, even when the value is 0.
  m_map[name ? name : ""] = value;
  m_bEmpty = FALSE;
  return 0;
}

int CQvDwordMapField::GetData(LPCTSTR name, DWORD* value) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  if (value) *value = it->second;
  return 0;
}

int CQvDwordMapField::RemoveData(LPCTSTR name) {
  if (!m_map.erase(name ? name : "")) return -1;
  m_bEmpty = m_map.empty();
  return 0;
}

int CQvDwordMapField::IsDataDifferent(LPCTSTR name, DWORD value) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() || it->second != value;
}

int CQvDwordMapField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind() || &other == this) return -1;
  m_map = static_cast<const CQvDwordMapField&>(other).m_map;
  m_bEmpty = m_map.empty();
  return 0;
}

void CQvDwordMapField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_map.size());
    // Each value is written as 32 bits, the width the loader reads back.
    for (const auto& [key, value] : m_map) ar << CString(key) << static_cast<uint32_t>(value);
    return;
  }
  m_map.clear();
  for (DWORD n = readCount(ar); n > 0; --n) {
    CString key = readKey(ar);
    uint32_t value = 0;
    ar >> value;
    m_map[key.str()] = value;
  }
  m_bEmpty = m_map.empty();
}

// ---- blob map

int CQvBlobMapField::SetData(LPCTSTR name, DWORD size, const BYTE* data) {
  const std::string key = name ? name : "";
  // Erasing first lets a zero size or null data act as removal of the name.
  m_map.erase(key);
  // Only non-empty blobs are stored through this call, each as a new owned copy of the bytes.
  if (size > 0 && data) m_map[key] = std::make_unique<CQvBlobField>(size, data);
  m_bEmpty = m_map.empty();
  return 0;
}

int CQvBlobMapField::GetData(LPCTSTR name, DWORD* size, BYTE** data) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  // The size and pointer come from the stored blob, so the pointer lives only as long as its
  // entry.
  return it->second->GetData(size, data);
}

int CQvBlobMapField::RemoveData(LPCTSTR name) {
  if (!m_map.erase(name ? name : "")) return -1;
  m_bEmpty = m_map.empty();
  return 0;
}

int CQvBlobMapField::IsDataDifferent(LPCTSTR name, DWORD size, const BYTE* data) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() || it->second->CompareBytes(size, data) != 0;
}

int CQvBlobMapField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind()) return -1;
  if (&other == this) return 0;
  // Clear resets m_bEmpty to TRUE; each SetData below copies the bytes into a new blob and
  // recomputes it, and an entry with an empty blob is dropped by SetData.
  Clear();
  for (const auto& [key, blob] : static_cast<const CQvBlobMapField&>(other).m_map) {
    DWORD size = 0;
    BYTE* data = nullptr;
    blob->GetData(&size, &data);
    SetData(key.c_str(), size, data);
  }
  return 0;
}

void CQvBlobMapField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_map.size());
    for (const auto& [key, blob] : m_map) {
      ar << CString(key);
      // Each value is written as a whole blob field, base part included, after its key.
      blob->Serialize(ar);
    }
    return;
  }
  m_map.clear();
  for (DWORD n = readCount(ar); n > 0; --n) {
    CString key = readKey(ar);
    auto blob = std::make_unique<CQvBlobField>();
    // The nested blob reads the same form its Serialize wrote, throwing on short data.
    blob->Serialize(ar);
    // A repeated key replaces the earlier blob, which its unique_ptr frees.
    m_map[key.str()] = std::move(blob);
  }
  m_bEmpty = m_map.empty();
}

// Map fields compare by content: 0 when both hold the same entries, else 1.
int CQvStringMapField::Compare(const CQvFieldBase& other) const {
  if (other.GetMyKind() != GetMyKind()) return 1;
  // std::map equality compares the sizes and then each key-value pair in order.
  return m_map == static_cast<const CQvStringMapField&>(other).m_map ? 0 : 1;
}

int CQvDwordMapField::Compare(const CQvFieldBase& other) const {
  if (other.GetMyKind() != GetMyKind()) return 1;
  return m_map == static_cast<const CQvDwordMapField&>(other).m_map ? 0 : 1;
}

int CQvBlobMapField::Compare(const CQvFieldBase& other) const {
  if (other.GetMyKind() != GetMyKind()) return 1;
  const auto& theirs = static_cast<const CQvBlobMapField&>(other).m_map;
  if (theirs.size() != m_map.size()) return 1;
  for (const auto& [key, blob] : m_map) {
    auto it = theirs.find(key);
    // Each blob is matched by key and compared by kind and bytes.
    if (it == theirs.end() || blob->Compare(*it->second) != 0) return 1;
  }
  return 0;
}
