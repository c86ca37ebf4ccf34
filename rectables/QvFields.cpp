#include "rectables/QvFields.h"

#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(CQvBlobField, CObject, 1)
IMPLEMENT_SERIAL(CQvOleDateField, CObject, 1)
IMPLEMENT_SERIAL(CQvStringMapField, CObject, 1)
IMPLEMENT_SERIAL(CQvDwordMapField, CObject, 1)
IMPLEMENT_SERIAL(CQvBlobMapField, CObject, 1)

namespace {

// Bytes read at a time: a count read from a file is never trusted with one large allocation;
// the archive reports the end of its data first.
constexpr DWORD kReadChunk = 64 * 1024;

DWORD readCount(CArchive& ar) {
  uint32_t count = 0;
  ar >> count;
  return count;
}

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
  SetData(size, data);
}

int CQvBlobField::GetData(DWORD* size, BYTE** data) {
  if (size) *size = GetSize();
  if (data) *data = m_bytes.empty() ? nullptr : m_bytes.data();
  return 0;
}

int CQvBlobField::SetData(DWORD size, const BYTE* data) {
  if (size == 0 || !data) {
    m_bytes.clear();
  } else {
    m_bytes.assign(data, data + size);
  }
  return 0;
}

int CQvBlobField::CompareBytes(DWORD size, const BYTE* data) const {
  if (size != GetSize()) return 1;
  if (size == 0) return 0;
  const int order = std::memcmp(m_bytes.data(), data, size);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CQvBlobField::Compare(const CQvFieldBase* other) const {
  if (!other || other->GetMyKind() != GetMyKind()) return 1;
  const auto* blob = static_cast<const CQvBlobField*>(other);
  return CompareBytes(blob->GetSize(), blob->m_bytes.data());
}

int CQvBlobField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind()) return -1;
  if (&other != this) m_bytes = static_cast<const CQvBlobField&>(other).m_bytes;
  return 0;
}

void CQvBlobField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_bytes.size());
    if (!m_bytes.empty()) ar.Write(m_bytes.data(), GetSize());
  } else {
    readBytes(ar, readCount(ar), m_bytes);
  }
}

// ---- OLE date

int CQvOleDateField::Compare(const CQvFieldBase* other) const {
  if (!other || other->GetMyKind() != GetMyKind()) return 1;
  const double theirs = static_cast<const CQvOleDateField*>(other)->m_value;
  if (m_value < theirs) return -1;
  if (m_value == theirs) return 0;
  return 1;  // greater, or not a number
}

int CQvOleDateField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() == GetMyKind()) m_value = static_cast<const CQvOleDateField&>(other).m_value;
  return 0;
}

void CQvOleDateField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_value;
  } else {
    ar >> m_value;
  }
}

// ---- string map

int CQvStringMapField::SetData(LPCTSTR name, LPCTSTR value) {
  m_map[name ? name : ""] = value ? value : "";
  return 0;
}

int CQvStringMapField::GetData(LPCTSTR name, CString& value) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  value = it->second;
  return 0;
}

int CQvStringMapField::RemoveData(LPCTSTR name) {
  return m_map.erase(name ? name : "") ? 0 : -1;
}

int CQvStringMapField::IsDataDifferent(LPCTSTR name, LPCTSTR value) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() || it->second != (value ? value : "");
}

int CQvStringMapField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind() || &other == this) return -1;
  m_map = static_cast<const CQvStringMapField&>(other).m_map;
  return 0;
}

void CQvStringMapField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_map.size());
    for (const auto& [key, value] : m_map) ar << CString(key) << CString(value);
    return;
  }
  m_map.clear();
  // Every entry takes at least two bytes, so a false count ends at the end of the data.
  for (DWORD n = readCount(ar); n > 0; --n) {
    CString key = readKey(ar);
    CString value;
    ar >> value;
    m_map[key.str()] = value.str();
  }
}

// ---- dword map

int CQvDwordMapField::SetData(LPCTSTR name, DWORD value) {
  m_map[name ? name : ""] = value;
  return 0;
}

int CQvDwordMapField::GetData(LPCTSTR name, DWORD* value) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  if (value) *value = it->second;
  return 0;
}

int CQvDwordMapField::RemoveData(LPCTSTR name) {
  return m_map.erase(name ? name : "") ? 0 : -1;
}

int CQvDwordMapField::IsDataDifferent(LPCTSTR name, DWORD value) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() || it->second != value;
}

int CQvDwordMapField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind() || &other == this) return -1;
  m_map = static_cast<const CQvDwordMapField&>(other).m_map;
  return 0;
}

void CQvDwordMapField::Serialize(CArchive& ar) {
  CQvFieldBase::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(m_map.size());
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
}

// ---- blob map

int CQvBlobMapField::SetData(LPCTSTR name, DWORD size, const BYTE* data) {
  const std::string key = name ? name : "";
  m_map.erase(key);
  if (size > 0 && data) m_map[key] = std::make_unique<CQvBlobField>(size, data);
  return 0;
}

int CQvBlobMapField::GetData(LPCTSTR name, DWORD* size, BYTE** data) const {
  auto it = m_map.find(name ? name : "");
  if (it == m_map.end()) return -1;
  return it->second->GetData(size, data);
}

int CQvBlobMapField::RemoveData(LPCTSTR name) {
  return m_map.erase(name ? name : "") ? 0 : -1;
}

int CQvBlobMapField::IsDataDifferent(LPCTSTR name, DWORD size, const BYTE* data) const {
  auto it = m_map.find(name ? name : "");
  return it == m_map.end() || it->second->CompareBytes(size, data) != 0;
}

int CQvBlobMapField::Assign(const CQvFieldBase& other) {
  if (other.GetMyKind() != GetMyKind()) return -1;
  if (&other == this) return 0;
  m_map.clear();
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
      blob->Serialize(ar);
    }
    return;
  }
  m_map.clear();
  for (DWORD n = readCount(ar); n > 0; --n) {
    CString key = readKey(ar);
    auto blob = std::make_unique<CQvBlobField>();
    blob->Serialize(ar);
    m_map[key.str()] = std::move(blob);
  }
}
