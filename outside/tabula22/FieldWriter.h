// The writer of a table's field slots: the plain fields' byte forms go to the archive in large
// pieces. Defined here whole: it is the inner loop of saving a table.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "outside/tabula22/CBaseField.h"
#include "platform/base/CArchive.h"

namespace skarn::tabula22 {

// Collects the byte forms of the library's own plain fields (exactly those classes, whose form is
// known here) and hands them to the archive in large pieces; any other field writes itself
// after what was collected, so the order of the bytes is that of the slots.
class FieldWriter {
 public:
  explicit FieldWriter(CArchive& ar) : m_ar(ar) {}
  ~FieldWriter() = default;
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // A form of at most eight bytes, kept in a word (in byte order) so that it is copied in one
  // move.
  struct ShortForm {
    uint64_t bytes = 0;
    size_t length = 0;  // 0: not a short form
  };
  static ShortForm shortForm(const std::string& bytes) {
    ShortForm form;
    if (bytes.empty() || bytes.size() > sizeof form.bytes) return form;
    for (size_t i = 0; i < bytes.size(); ++i) form.bytes |= uint64_t(BYTE(bytes[i])) << (8 * i);
    form.length = bytes.size();
    return form;
  }
  void writeShort(const ShortForm& form) {
    room();
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(m_bytes.data() + m_used, &form.bytes, sizeof form.bytes);  // the slack takes the rest
    m_used += form.length;
  }
  void writeBytes(const std::string& bytes) {
    const size_t n = bytes.size();
    if (m_used + n > kPiece) flush();
    if (n > kPiece) {
      m_ar.Write(bytes.data(), UINT(n));
      return;
    }
    // Byte by byte: the forms written here are a few bytes long.
    BYTE* out = m_bytes.data() + m_used;
    for (size_t k = 0; k < n; ++k) out[k] = BYTE(bytes[k]);
    m_used += n;
  }
  void write(CBaseField& f) {
    if (!collect(f)) {
      flush();
      f.Serialize(m_ar);
    }
  }
  void flush() {
    if (m_used) m_ar.Write(m_bytes.data(), UINT(m_used));
    m_used = 0;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  static constexpr size_t kLargest = 3 + 1 + 254;  // base part, short string
  static constexpr size_t kSlack = 8;              // a short form's word may reach past the piece

  bool collect(const CBaseField& f) {
    // The kind picks the one class to test for, so that other classes cost no type comparison.
    switch (f.GetMyKind()) {
      case TD_INTEGER:
        return typeid(f) == typeid(CIntegerField) &&
               put(f, static_cast<const CIntegerField&>(f).GetValue(), 4);
      case TD_DATE:
        return typeid(f) == typeid(CDateField) && put(f, static_cast<const CDateField&>(f).GetValue(), 4);
      case TD_BOOLEAN:
        return typeid(f) == typeid(CBoolField) &&
               put(f, static_cast<const CBoolField&>(f).IsTrue() ? 1 : 0, 1);
      case TD_STRING:
        return typeid(f) == typeid(CStringField) && putString(static_cast<const CStringField&>(f));
      default:
        return false;
    }
  }
  void room() {
    if (m_used + kLargest > kPiece) flush();
  }
  void base(const CBaseField& f) {
    const WORD kind = f.GetMyKind();
    m_bytes[m_used++] = BYTE(kind);
    m_bytes[m_used++] = BYTE(kind >> 8);
    m_bytes[m_used++] = f.IsEmpty() ? 1 : 0;
  }
  bool put(const CBaseField& f, int64_t value, size_t width) {
    room();
    base(f);
    if (!f.IsEmpty())
      for (size_t i = 0; i < width; ++i) m_bytes[m_used++] = BYTE(uint64_t(value) >> (8 * i));
    return true;
  }
  bool putString(const CStringField& f) {
    const std::string& text = f.GetValue().str();
    if (!f.IsEmpty() && text.size() >= 0xFF) return false;  // long form: the field writes itself
    room();
    base(f);
    if (f.IsEmpty()) return true;
    m_bytes[m_used++] = BYTE(text.size());
    std::memcpy(m_bytes.data() + m_used, text.data(), text.size());
    m_used += text.size();
    return true;
  }

  CArchive& m_ar;
  std::vector<BYTE> m_bytes = std::vector<BYTE>(kPiece + kSlack);
  size_t m_used = 0;
};

}  // namespace skarn::tabula22
