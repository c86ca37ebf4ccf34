// CComBSTR: an owned BSTR.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Bstr.h"

// Holds one BSTR in m_str and frees it on destruction. Assignment and appending go through Attach,
// which frees the old string. A null m_str counts as the empty string in comparisons and lengths.
class CComBSTR {
 public:
  CComBSTR() = default;
  // Allocates nSize zero-filled characters. A negative nSize becomes a huge UINT, and the result
  // is null.
  explicit CComBSTR(int nSize) : m_str(SysAllocStringLen(nullptr, static_cast<UINT>(nSize))) {}
  CComBSTR(int nSize, LPCOLESTR sz) : m_str(SysAllocStringLen(sz, static_cast<UINT>(nSize))) {}
  CComBSTR(LPCOLESTR pSrc) : m_str(SysAllocString(pSrc)) {}  // NOLINT: implicit as in callers
  // The narrow text is read as UTF-8 and converted to UTF-16.
  CComBSTR(LPCSTR pSrc) : m_str(pSrc ? skarn::com::AllocBstr(std::string_view(pSrc)) : nullptr) {}  // NOLINT
  CComBSTR(const CComBSTR& src) : m_str(src.Copy()) {}
  CComBSTR(CComBSTR&& src) noexcept : m_str(std::exchange(src.m_str, nullptr)) {}
  ~CComBSTR() { SysFreeString(m_str); }

  CComBSTR& operator=(const CComBSTR& src) {
    if (this != std::addressof(src)) Attach(src.Copy());
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& src) noexcept {
    if (this != std::addressof(src)) Attach(std::exchange(src.m_str, nullptr));
    return *this;
  }
  CComBSTR& operator=(LPCOLESTR pSrc) {
    // The copy is made before Attach frees the old string, so pSrc may point inside it.
    if (pSrc != m_str) Attach(SysAllocString(pSrc));
    return *this;
  }
  CComBSTR& operator=(LPCSTR pSrc) {
    Attach(pSrc ? skarn::com::AllocBstr(std::string_view(pSrc)) : nullptr);
    return *this;
  }

  operator BSTR() const { return m_str; }
  // For out parameters: the string must be empty, as whatever it held would leak.
  BSTR* operator&() { return &m_str; }
  bool operator!() const { return m_str == nullptr; }
  bool operator==(const CComBSTR& other) const {
    // Compares lengths and every character, embedded zeros included; a null string equals an empty
    // one.
    return skarn::com::BstrView(m_str) == skarn::com::BstrView(other.m_str);
  }
  bool operator==(LPCOLESTR other) const {
    // other is measured up to its first zero, while m_str keeps its embedded zeros.
    return skarn::com::BstrView(m_str) == (other ? std::u16string_view(other) : std::u16string_view());
  }

  unsigned int Length() const { return SysStringLen(m_str); }
  unsigned int ByteLength() const { return SysStringByteLen(m_str); }
  BSTR Copy() const {
    // Copies by byte length so that odd lengths and embedded zeros survive.
    return m_str ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_str), SysStringByteLen(m_str)) : nullptr;
  }
  HRESULT CopyTo(BSTR* pbstr) const {
    if (!pbstr) return E_POINTER;
    *pbstr = Copy();
    // A null copy is success only when there was nothing to copy; otherwise allocation failed.
    return (*pbstr || !m_str) ? S_OK : E_OUTOFMEMORY;
  }
  void Attach(BSTR src) {
    // Without this guard, the string would be freed and then kept as a dangling pointer.
    if (src == m_str) return;
    SysFreeString(m_str);
    m_str = src;
  }
  BSTR Detach() { return std::exchange(m_str, nullptr); }
  void Empty() { Attach(nullptr); }

  HRESULT Append(LPCOLESTR lpsz, int nLen) {
    // Null or non-positive counts append nothing and still succeed.
    if (!lpsz || nLen <= 0) return S_OK;
    UINT old = Length();
    // Example: "ab" plus "cde" gives a 5-character string: "ab" is copied to index 0 and "cde" to
    // index 2. The old string is freed only afterwards, so lpsz may point into it.
    BSTR joined = SysAllocStringLen(nullptr, old + static_cast<UINT>(nLen));
    if (!joined) return E_OUTOFMEMORY;
    std::u16string_view mine = skarn::com::BstrView(m_str);
    std::copy(mine.begin(), mine.end(), joined);
    std::copy(lpsz, lpsz + nLen, joined + old);
    Attach(joined);
    return S_OK;
  }
  HRESULT Append(const CComBSTR& other) { return Append(other.m_str, static_cast<int>(other.Length())); }
  HRESULT Append(LPCOLESTR lpsz) { return Append(lpsz, static_cast<int>(skarn::com::OleStrLen(lpsz))); }
  HRESULT Append(LPCSTR lpsz) {
    // The null case stays null and so appends nothing.
    CComBSTR wide(lpsz);
    return Append(wide);
  }
  HRESULT AppendBSTR(BSTR p) { return Append(p, static_cast<int>(SysStringLen(p))); }
  CComBSTR& operator+=(const CComBSTR& other) {
    Append(other);
    return *this;
  }
  CComBSTR& operator+=(LPCOLESTR other) {
    Append(other);
    return *this;
  }
  HRESULT ToLower() {
    // Changes only ASCII letters, in place; other characters are left as they are.
    for (UINT i = 0; i < Length(); ++i)
      if (m_str[i] >= u'A' && m_str[i] <= u'Z') m_str[i] = static_cast<OLECHAR>(m_str[i] - u'A' + u'a');
    return S_OK;
  }
  HRESULT ToUpper() {
    for (UINT i = 0; i < Length(); ++i)
      if (m_str[i] >= u'a' && m_str[i] <= u'z') m_str[i] = static_cast<OLECHAR>(m_str[i] - u'a' + u'A');
    return S_OK;
  }
  // The text as UTF-8, for the system's own strings.
  std::string ToUtf8() const { return skarn::com::BstrToUtf8(m_str); }

  BSTR m_str = nullptr;
};
