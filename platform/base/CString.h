// The class library's string: a value-semantic, growable string of UTF-8 chars. Indices and
// lengths count bytes, as the class library's single-byte strings do; operations that look at
// characters (case changes, reversal, character sets for trimming, spans and searches) treat a
// multi-byte UTF-8 sequence as one character and never split it.
#pragma once

#include <concepts>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/WinFormat.h"
#include "platform/base/WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT(google-explicit-constructor); null gives an empty string
  CString(const char* text, int length);
  CString(const unsigned char* text);  // NOLINT(google-explicit-constructor)
  CString(const char16_t* text);       // NOLINT(google-explicit-constructor); UTF-16 to UTF-8
  CString(const char16_t* text, int length);
  explicit CString(char ch, int repeat = 1);
  CString(const std::string& text) : m_str(text) {}  // NOLINT(google-explicit-constructor)
  CString(std::string_view text) : m_str(text) {}    // NOLINT(google-explicit-constructor)
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(const unsigned char* text);
  CString& operator=(const char16_t* text);
  CString& operator=(char ch);
  CString& operator=(const std::string& text);

  // Size and access.
  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  template <std::integral I>
  char operator[](I index) const {
    return GetAt(static_cast<int>(index));
  }
  operator LPCTSTR() const { return m_str.c_str(); }  // NOLINT(google-explicit-constructor)
  LPCTSTR GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  // Concatenation.
  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  CString& operator+=(const char16_t* text);
  void Append(const char* text);
  void Append(const char* text, int length);
  void AppendChar(char ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Comparisons take part only when a CString does (they are found through it), so two other
  // string types never turn into CStrings just to be compared.
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.m_str == textView(b); }
  friend bool operator==(const char* a, const CString& b) { return textView(a) == b.m_str; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  friend bool operator==(const CString& a, char b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
  friend bool operator!=(const CString& a, char b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
  friend bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
  friend bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
  friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
  friend bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

  // Comparison: Compare is byte order (strcmp), CompareNoCase folds ASCII letters, Collate and
  // CollateNoCase follow the current locale's collation.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const;
  int CollateNoCase(const char* text) const;

  // Extraction. Out-of-range positions and counts are clipped, never an error.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  CString Tokenize(const char* tokens, int& start) const;

  // Searching: byte positions, -1 when not found.
  int Find(char ch) const;
  int Find(char ch, int start) const;
  int Find(const char* sub) const;
  int Find(const char* sub, int start) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Changing.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char oldChar, char newChar);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);

  // Formatting on the printf rules of the Windows C run time (see WinFormat.h). The typed forms
  // accept CString arguments directly.
  template <typename... Args>
  void Format(const char* format, const Args&... args) {
    m_str = skarn::WinFormat::formatArgs(format, formatArg(args)...);
  }
  template <typename... Args>
  void AppendFormat(const char* format, const Args&... args) {
    m_str += skarn::WinFormat::formatArgs(format, formatArg(args)...);
  }
  void FormatV(const char* format, va_list args);
  void AppendFormatV(const char* format, va_list args);
  // The same with the format taken from a string resource (see LoadString).
  template <typename... Args>
  BOOL Format(UINT formatId, const Args&... args) {
    CString format;
    if (!format.LoadString(formatId)) return FALSE;
    Format(format.m_str.c_str(), args...);
    return TRUE;
  }

  // Loads string resource `id` from the current resource module (a language library, once one is
  // set), else from the program. FALSE, and the string left as it was, when there is none.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);

  // Direct buffer access. GetBuffer(n) returns room for at least n chars plus a terminator;
  // ReleaseBuffer(-1) takes the length up to the first terminator.
  LPTSTR GetBuffer();
  LPTSTR GetBuffer(int minLength);
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength);
  LPTSTR LockBuffer();
  void UnlockBuffer() {}
  void FreeExtra() { m_str.shrink_to_fit(); }
  void Preallocate(int length);

 private:
  template <typename T>
  static const T& formatArg(const T& value) {
    return value;
  }
  static const char* formatArg(const CString& value) { return value.GetString(); }

  static std::string_view textView(const char* text) {
    return text ? std::string_view(text) : std::string_view();
  }

  std::string m_str;
};

// The narrow string of the class library is this one (all char text is UTF-8).
typedef CString CStringA;

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
