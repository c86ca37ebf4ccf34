/*
 * Implements CString over a std::string of UTF-8 bytes. Lengths and indexes count bytes, but
 * character searches, spans, set-based trims, reversal and single-character replace step by whole
 * UTF-8 sequences, so a byte inside a multi-byte character never matches. Null char pointers act
 * as the empty string, and UTF-16 input is converted to UTF-8. Out-of-range indexes are clamped;
 * only GetAt, SetAt and a negative Tokenize start throw. Case changes touch ASCII letters only.
 */
#include "platform/base/CString.h"

#include "platform/base/Resources.h"
#include "platform/base/StringSearch.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CException.h"
#include "platform/base/Utf.h"

using skarn::Utf;

namespace {

// A null pointer becomes an empty view; every char* parameter below passes through here.
std::string_view view(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// Splits a character set into whole characters (UTF-8 sequences).
bool setContains(std::string_view set, std::string_view ch) {
  // Comparing whole sequences keeps the lead byte of a two-byte character in the set from matching
  // on its own.
  for (size_t i = 0; i < set.size();) {
    size_t len = Utf::sequenceLength(set, i);
    if (set.substr(i, len) == ch) return true;
    i += len;
  }
  return false;
}

// Length of the leading run of s whose characters are (or are not) in set.
size_t spanOf(std::string_view s, std::string_view set, bool including) {
  // spanOf("  ab", " ", true) is 2; with including false it returns the index of the first
  // character that is in the set, or the size if there is none.
  size_t i = 0;
  while (i < s.size()) {
    size_t len = Utf::sequenceLength(s, i);
    if (setContains(set, s.substr(i, len)) != including) break;
    i += len;
  }
  return i;
}

bool isSpace(unsigned char c) {
  // Space plus the control range 9..13: tab, newline, vertical tab, form feed and carriage return.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int compareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    // Equal bytes that are 0 mean both strings ended together; the result is always -1, 0 or 1.
    if (ca != cb || ca == 0) return sign(ca - cb);
  }
}

}  // namespace

CString::CString(const char* text) : m_str(view(text)) {}

CString::CString(const char* text, int length) {
  // Exactly length bytes are taken, embedded zero bytes included; zero or negative gives an empty
  // string.
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(const unsigned char* text) : m_str(view(reinterpret_cast<const char*>(text))) {}

CString::CString(const char16_t* text) {
  if (text) m_str = Utf::utf16ToUtf8(text);
}

CString::CString(const char16_t* text, int length) {
  if (text && length > 0) m_str = Utf::utf16ToUtf8(std::u16string_view(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  // The text may point into this string itself.
  m_str = std::string(view(text));
  return *this;
}

CString& CString::operator=(const unsigned char* text) {
  return *this = reinterpret_cast<const char*>(text);
}

CString& CString::operator=(const char16_t* text) {
  m_str = text ? Utf::utf16ToUtf8(text) : std::string();
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(const std::string& text) {
  m_str = text;
  return *this;
}

char CString::GetAt(int index) const {
  // Throws instead of clamping, unlike Mid and the other index-taking members.
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  m_str += text.m_str;
  return *this;
}

CString& CString::operator+=(const char* text) {
  m_str += std::string(view(text));
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

CString& CString::operator+=(const char16_t* text) {
  if (text) m_str += Utf::utf16ToUtf8(text);
  return *this;
}

void CString::Append(const char* text) {
  *this += text;
}

void CString::Append(const char* text, int length) {
  if (text && length > 0) m_str += std::string(text, static_cast<size_t>(length));
}

void CString::AppendChar(char ch) {
  m_str += ch;
}

CString operator+(const CString& a, const CString& b) {
  return CString(a.m_str + b.m_str);
}
CString operator+(const CString& a, const char* b) {
  return CString(a.m_str + std::string(view(b)));
}
CString operator+(const char* a, const CString& b) {
  return CString(std::string(view(a)) + b.m_str);
}
CString operator+(const CString& a, char b) {
  return CString(a.m_str + b);
}
CString operator+(char a, const CString& b) {
  return CString(a + b.m_str);
}

int CString::Compare(const char* text) const {
  // sign normalises strcmp to -1, 0 or 1.
  return sign(std::strcmp(m_str.c_str(), text ? text : ""));
}

int CString::CompareNoCase(const char* text) const {
  return compareNoCase(m_str.c_str(), text ? text : "");
}

int CString::Collate(const char* text) const {
  // strcoll orders by the current C locale.
  return sign(std::strcoll(m_str.c_str(), text ? text : ""));
}

int CString::CollateNoCase(const char* text) const {
  CString a(*this), b(text);
  a.MakeLower();
  b.MakeLower();
  return a.Collate(b);
}

CString CString::Mid(int first) const {
  return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
  int len = GetLength();
  // Clamping makes out-of-range arguments safe for the caller: on "hello", Mid(-2, 3) gives "hel"
  // and Mid(4, 10) gives "o".
  first = std::clamp(first, 0, len);
  count = std::clamp(count, 0, len - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
  return Mid(0, count);
}

CString CString::Right(int count) const {
  int len = GetLength();
  count = std::clamp(count, 0, len);
  return Mid(len - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
  return Left(static_cast<int>(spanOf(m_str, view(charSet), true)));
}

CString CString::SpanExcluding(const char* charSet) const {
  return Left(static_cast<int>(spanOf(m_str, view(charSet), false)));
}

// Trace on "a,,b" with ",": start 0 returns "a" with start 2; start 2 skips a comma and returns
// "b" with start 5; start 5 is past the end and returns empty with start -1.
CString CString::Tokenize(const char* tokens, int& start) const {
  if (start < 0) AfxThrowInvalidArgException();
  if (start < GetLength()) {
    std::string_view rest = std::string_view(m_str).substr(static_cast<size_t>(start));
    size_t skip = spanOf(rest, view(tokens), true);
    if (skip < rest.size()) {
      size_t len = spanOf(rest.substr(skip), view(tokens), false);
      int from = start + static_cast<int>(skip);
      // +1 steps over the delimiter that ended the token and can pass the end, which the next call
      // turns into -1.
      start = from + static_cast<int>(len) + 1;
      return Mid(from, static_cast<int>(len));
    }
  }
  start = -1;
  return CString();
}

int CString::Find(char ch) const {
  return Find(ch, 0);
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  // Characters are matched whole: a byte inside a multi-byte sequence is no match.
  for (size_t i = static_cast<size_t>(start); i < m_str.size(); i += Utf::sequenceLength(m_str, i)) {
    if (m_str[i] == ch && Utf::sequenceLength(m_str, i) == 1) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub) const {
  return Find(sub, 0);
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  // Unlike Find(char), this is a byte search; start equal to the length is allowed, so an empty
  // sub matches there.
  if (!sub || start > GetLength()) return -1;
  size_t pos = m_str.find(sub, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_str.size(); i += Utf::sequenceLength(m_str, i)) {
    // Keeps overwriting found, so the last whole single-byte match wins.
    if (m_str[i] == ch && Utf::sequenceLength(m_str, i) == 1) found = static_cast<int>(i);
  }
  return found;
}

int CString::FindOneOf(const char* charSet) const {
  // The first character that is in the set, or -1 if none is.
  size_t pos = spanOf(m_str, view(charSet), false);
  return pos < m_str.size() ? static_cast<int>(pos) : -1;
}

CString& CString::MakeUpper() {
  // Bytes of multi-byte sequences are 0x80 or above and are left alone.
  for (char& c : m_str)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_str)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return *this;
}

CString& CString::MakeReverse() {
  std::string out;
  out.reserve(m_str.size());
  for (size_t i = 0; i < m_str.size();) {
    size_t len = Utf::sequenceLength(m_str, i);
    // Prepending each whole sequence reverses the character order while keeping each character's
    // bytes in order.
    out.insert(0, m_str, i, len);
    i += len;
  }
  m_str = std::move(out);
  return *this;
}

int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  for (size_t i = 0; i < m_str.size(); i += Utf::sequenceLength(m_str, i)) {
    if (m_str[i] == oldChar && Utf::sequenceLength(m_str, i) == 1) {
      m_str[i] = newChar;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  std::string_view from = view(oldText), to = view(newText);
  if (from.empty()) return 0;
  std::string out;
  int count = 0;
  size_t pos = 0;
  // Matches are non-overlapping from the left: "aaa" with "aa" to "b" gives "ba" and count 1.
  for (size_t hit; (hit = m_str.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(m_str, pos, hit - pos);
    out.append(to);
    ++count;
  }
  // With no match the string is left untouched.
  if (count == 0) return 0;
  out.append(m_str, pos, std::string::npos);
  m_str = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    size_t len = Utf::sequenceLength(m_str, i);
    if (len == 1 && m_str[i] == ch) {
      ++count;
    } else {
      out.append(m_str, i, len);
    }
    i += len;
  }
  m_str = std::move(out);
  return count;
}

int CString::Insert(int index, char ch) {
  // The index is clamped, so Insert(99, 'x') appends; the new length is returned.
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<size_t>(index), std::string(view(text)));
  return GetLength();
}

int CString::Delete(int index, int count) {
  int len = GetLength();
  if (index < 0) index = 0;
  // A count of zero or less, or an index at or past the end, changes nothing.
  if (count > 0 && index < len) {
    count = std::min(count, len - index);
    m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::Trim() {
  return TrimRight().TrimLeft();
}

CString& CString::Trim(char target) {
  return TrimRight(target).TrimLeft(target);
}

CString& CString::Trim(const char* targets) {
  return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && isSpace(static_cast<unsigned char>(m_str[i]))) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char target) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == target) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* targets) {
  m_str.erase(0, spanOf(m_str, view(targets), true));
  return *this;
}

CString& CString::TrimRight() {
  size_t end = m_str.size();
  while (end > 0 && isSpace(static_cast<unsigned char>(m_str[end - 1]))) --end;
  m_str.resize(end);
  return *this;
}

CString& CString::TrimRight(char target) {
  size_t end = m_str.size();
  while (end > 0 && m_str[end - 1] == target) --end;
  m_str.resize(end);
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  // Walk forward, remembering where the trailing run of target characters starts.
  std::string_view set = view(targets);
  size_t runStart = 0;
  bool inRun = false;
  for (size_t i = 0; i < m_str.size();) {
    size_t len = Utf::sequenceLength(m_str, i);
    bool target = setContains(set, std::string_view(m_str).substr(i, len));
    // For "ab  " with set " ", the run starts at 2; a non-target character clears inRun, so a run
    // that does not reach the end is kept.
    if (target && !inRun) runStart = i;
    inRun = target;
    i += len;
  }
  if (inRun) m_str.resize(runStart);
  return *this;
}

void CString::FormatV(const char* format, va_list args) {
  m_str = skarn::WinFormat::formatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args) {
  m_str += skarn::WinFormat::formatV(format, args);
}

LPTSTR CString::GetBuffer() {
  return m_str.data();
}

LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength), '\0');
  return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<size_t>(std::max(length, 0)), '\0');
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    // A negative length means "up to the first zero byte": after GetBuffer(10) and writing
    // "abc\0", the length becomes 3.
    newLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
  }
  // Never lengthens the string; the requested length is capped at the current one.
  m_str.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

void CString::ReleaseBufferSetLength(int newLength) {
  // May grow or shrink; new bytes are zero.
  m_str.resize(static_cast<size_t>(std::max(newLength, 0)), '\0');
}

LPTSTR CString::LockBuffer() {
  return m_str.data();
}

void CString::Preallocate(int length) {
  if (length > 0) m_str.reserve(static_cast<size_t>(length));
}

BOOL CString::LoadString(HINSTANCE module, UINT id) {
  std::optional<std::string_view> text = skarn::Resources::string(module, id);
  // A missing string returns FALSE and leaves the content unchanged.
  if (!text) return FALSE;
  m_str.assign(text->data(), text->size());
  return TRUE;
}

BOOL CString::LoadString(UINT id) {
  HINSTANCE current = skarn::Resources::current();
  // Lookup order is the current module, then the module StringSearch names for the id, then the
  // null module, which is skipped when current is already null so the same lookup is not repeated.
  if (LoadString(current, id)) return TRUE;
  if (auto search = skarn::StringSearch::get())
    if (HINSTANCE holder = search(id)) return LoadString(holder, id);
  return current != nullptr && LoadString(nullptr, id);
}
