// The field objects of the classic tables: one object per record and field position, of the
// class the schema's type code asks for. Each serialises itself: the base part (kind and empty
// flag) then its value.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "outside/tabula22/CRepeateDayInfo.h"
#include "outside/tabula22/Tabula22Types.h"
#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CBaseField : public CObject {
  DECLARE_SERIAL(CBaseField)
 public:
  CBaseField() = default;
  explicit CBaseField(WORD kind) : m_kind(kind) {}

  // Fields are many and small (one per record and position): they come from blocks of size
  // classes (FieldArena.h), those a table reads in from its table's own arena.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  WORD GetMyKind() const { return m_kind; }
  BOOL IsEmpty() const { return m_bEmpty; }
  virtual void SetEmpty() { m_bEmpty = TRUE; }
  // Writes or reads the base part: kind (16 bits) and empty flag (8 bits). A kind read back that
  // differs from this field's raises the archive exception badSchema.
  void Serialize(CArchive& ar) override;
  // Takes other's value (same kind): 0, or TD_FIELD_UNAVAILABLE for another kind.
  virtual int Assign(const CBaseField& other);
  CBaseField& operator=(const CBaseField& other) {
    Assign(other);
    return *this;
  }
  // 0 when equal, else -1 or 1 (empty before any value).
  virtual int Compare(const CBaseField& other) const;

 protected:
  // The base part as written: kind (little-endian) and empty flag.
  void putBase(BYTE* out) const {
    out[0] = BYTE(m_kind);
    out[1] = BYTE(m_kind >> 8);
    out[2] = m_bEmpty ? 1 : 0;
  }

  WORD m_kind = 0;
  bool m_bEmpty = true;  // a byte, so that a field with a 32-bit value takes 16 bytes
};

class CIntegerField : public CBaseField {
  DECLARE_SERIAL(CIntegerField)
 public:
  CIntegerField() : CBaseField(TD_INTEGER) {}
  LONG GetValue() const { return m_value; }
  void SetValue(LONG value) {
    m_value = value;
    m_bEmpty = FALSE;
  }
  void Serialize(CArchive& ar) override;
  int Assign(const CBaseField& other) override;
  int Compare(const CBaseField& other) const override;

 private:
  LONG m_value = 0;
};

class CDateField : public CBaseField {
  DECLARE_SERIAL(CDateField)
 public:
  CDateField() : CBaseField(TD_DATE) {}
  TdDateType GetValue() const { return m_value; }
  void SetValue(TdDateType value) {
    m_value = value;
    m_bEmpty = FALSE;
  }
  void Serialize(CArchive& ar) override;
  int Assign(const CBaseField& other) override;
  int Compare(const CBaseField& other) const override;

 private:
  TdDateType m_value = 0;
};

class CStringField : public CBaseField {
  DECLARE_SERIAL(CStringField)
 public:
  CStringField() : CBaseField(TD_STRING) {}
  const CString& GetValue() const { return m_value; }
  void SetValue(LPCTSTR value) {
    m_value = value;
    m_bEmpty = FALSE;
  }
  void Serialize(CArchive& ar) override;
  int Assign(const CBaseField& other) override;
  int Compare(const CBaseField& other) const override;

 private:
  friend class CBaseTable;  // reads the table's fields in bulk
  CStringField(const char* text, size_t length) : CBaseField(TD_STRING), m_value(text, int(length)) {
    m_bEmpty = false;
  }
  // A text of at most kShortText bytes, from where kShortText bytes can be read: copied in a fixed
  // length (a few moves), then cut to its own.
  static constexpr size_t kShortText = 15;
  struct ShortText {};
  CStringField(ShortText, const char* text, size_t length)
      : CBaseField(TD_STRING), m_value(std::string_view(text, kShortText)) {
    m_value.ReleaseBufferSetLength(int(length));
    m_bEmpty = false;
  }
  CString m_value;
};

class CBoolField : public CBaseField {
  DECLARE_SERIAL(CBoolField)
 public:
  CBoolField() : CBaseField(TD_BOOLEAN) {}
  BOOL IsTrue() const { return !m_bEmpty && m_value; }
  void SetValue(BOOL value) {
    m_value = value != FALSE;
    m_bEmpty = FALSE;
  }
  void Serialize(CArchive& ar) override;
  int Assign(const CBaseField& other) override;
  int Compare(const CBaseField& other) const override;

 private:
  friend class CBaseTable;  // reads the table's fields in bulk
  BOOL m_value = FALSE;
};

// A repeat rule with its exception dates.
class CRepeateEvtField : public CBaseField {
  DECLARE_SERIAL(CRepeateEvtField)
 public:
  CRepeateEvtField() : CBaseField(TD_REPEAT) {}

  // 0 and the rule, or TD_FIELD_UNAVAILABLE when there is none.
  int GetRepeateInfo(const CRepeateDayInfo*& info) const;
  int SetRepDaily(const CDayName& rule) { return setRule(rule); }
  int SetRepWeekly(const CWeekly& rule) { return setRule(rule); }
  int SetRepMonthlyByDay(const CDayOfMonth& rule) { return setRule(rule); }
  int SetRepMonthlyByDate(const CDateOfMonth& rule) { return setRule(rule); }
  int SetRepYearlyByDay(const CDayOfYear& rule) { return setRule(rule); }
  int SetRepYearlyByDate(const CDateOfYear& rule) { return setRule(rule); }
  int StopRepeating();
  BOOL IsRepeating() const { return m_info && m_info->GetMyBrand() != 0; }

  // Exception dates, kept in date order.
  int AddException(TdDateType date);
  int RemoveException(TdDateType date);  // TD_NOT_FOUND when absent
  BOOL IsException(TdDateType date) const;
  int GetNumExceptions() const { return int(m_exceptions.size()); }
  int FindFirstException(CDateException& out);
  int FindNextException(CDateException& out);  // TD_END after the last

  void SetEmpty() override;
  void Serialize(CArchive& ar) override;
  int Assign(const CBaseField& other) override;
  int Compare(const CBaseField& other) const override;

  // The rule and exceptions as the engine keeps them (kind None when not repeating).
  skarn::tabula::RepeatRule toRule() const;
  void fromRule(const skarn::tabula::RepeatRule& rule);

 private:
  int setRule(const CRepeateDayInfo& rule);
  std::unique_ptr<CRepeateDayInfo> m_info;
  std::vector<TdDateType> m_exceptions;
  size_t m_cursor = 0;
};
