#include "outside/tabula22/CBaseField.h"

#include <algorithm>

#include "outside/tabula/Zone.h"
#include "platform/base/CArchiveException.h"

using namespace skarn::tabula;

IMPLEMENT_SERIAL(CBaseField, CObject, 1)
IMPLEMENT_SERIAL(CIntegerField, CBaseField, 1)
IMPLEMENT_SERIAL(CDateField, CBaseField, 1)
IMPLEMENT_SERIAL(CStringField, CBaseField, 1)
IMPLEMENT_SERIAL(CBoolField, CBaseField, 1)
IMPLEMENT_SERIAL(CRepeateEvtField, CBaseField, 1)

namespace {

template <typename T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

void CBaseField::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(m_kind) << BYTE(m_bEmpty ? 1 : 0);
    return;
  }
  WORD kind = 0;
  BYTE empty = 0;
  ar >> kind >> empty;
  if (m_kind != 0 && kind != m_kind) AfxThrowArchiveException(CArchiveException::badSchema);
  m_kind = kind;
  m_bEmpty = empty != 0;
}

int CBaseField::Assign(const CBaseField& other) {
  if (other.m_kind != m_kind) return TD_FIELD_UNAVAILABLE;
  m_bEmpty = other.m_bEmpty;
  return 0;
}

int CBaseField::Compare(const CBaseField& other) const {
  if (m_bEmpty || other.m_bEmpty) return compareValues(!m_bEmpty, !other.m_bEmpty);
  return compareValues(m_kind, other.m_kind);
}

// Each typed field: the base part, then its value when not empty.
#define SKARN_TD_SIMPLE_FIELD(Class, Stored)                                                           \
  void Class::Serialize(CArchive& ar) {                                                                \
    CBaseField::Serialize(ar);                                                                         \
    if (m_bEmpty) return;                                                                              \
    if (ar.IsStoring()) {                                                                              \
      ar << Stored(m_value);                                                                           \
    } else {                                                                                           \
      Stored v{};                                                                                      \
      ar >> v;                                                                                         \
      m_value = decltype(m_value)(v);                                                                  \
    }                                                                                                  \
  }                                                                                                    \
  int Class::Assign(const CBaseField& other) {                                                         \
    if (int rc = CBaseField::Assign(other); rc != 0) return rc;                                        \
    m_value = static_cast<const Class&>(other).m_value;                                                \
    return 0;                                                                                          \
  }                                                                                                    \
  int Class::Compare(const CBaseField& other) const {                                                  \
    if (other.GetMyKind() != m_kind || m_bEmpty || other.IsEmpty()) return CBaseField::Compare(other); \
    return compareValues(m_value, static_cast<const Class&>(other).m_value);                           \
  }

SKARN_TD_SIMPLE_FIELD(CIntegerField, int32_t)
SKARN_TD_SIMPLE_FIELD(CDateField, int32_t)
SKARN_TD_SIMPLE_FIELD(CStringField, CString)
SKARN_TD_SIMPLE_FIELD(CBoolField, BYTE)

#undef SKARN_TD_SIMPLE_FIELD

int CRepeateEvtField::GetRepeateInfo(const CRepeateDayInfo*& info) const {
  if (!m_info) return TD_FIELD_UNAVAILABLE;
  info = m_info.get();
  return 0;
}

int CRepeateEvtField::setRule(const CRepeateDayInfo& rule) {
  if (!rule.rule().valid()) return TD_FIELD_UNAVAILABLE;
  m_info = rule.Clone();
  m_bEmpty = FALSE;
  return 0;
}

int CRepeateEvtField::StopRepeating() {
  SetEmpty();
  return 0;
}

void CRepeateEvtField::SetEmpty() {
  m_info.reset();
  m_exceptions.clear();
  m_bEmpty = TRUE;
}

namespace {
int localDay(TdDateType t) {
  return Zone::local()->dayOf(t);
}
}  // namespace

int CRepeateEvtField::AddException(TdDateType date) {
  if (IsException(date)) return 0;
  m_exceptions.insert(std::upper_bound(m_exceptions.begin(), m_exceptions.end(), date), date);
  return 0;
}

int CRepeateEvtField::RemoveException(TdDateType date) {
  auto it = std::find_if(m_exceptions.begin(), m_exceptions.end(),
                         [&](TdDateType e) { return localDay(e) == localDay(date); });
  if (it == m_exceptions.end()) return TD_NOT_FOUND;
  m_exceptions.erase(it);
  return 0;
}

BOOL CRepeateEvtField::IsException(TdDateType date) const {
  return std::any_of(m_exceptions.begin(), m_exceptions.end(),
                     [&](TdDateType e) { return localDay(e) == localDay(date); });
}

int CRepeateEvtField::FindFirstException(CDateException& out) {
  m_cursor = 0;
  return FindNextException(out);
}

int CRepeateEvtField::FindNextException(CDateException& out) {
  if (m_cursor >= m_exceptions.size()) return TD_END;
  out.SetDate(m_exceptions[m_cursor++]);
  return 0;
}

RepeatRule CRepeateEvtField::toRule() const {
  RepeatRule rule = m_info ? m_info->rule() : RepeatRule{};
  rule.exceptions.assign(m_exceptions.begin(), m_exceptions.end());
  return rule;
}

void CRepeateEvtField::fromRule(const RepeatRule& rule) {
  SetEmpty();
  if (rule.kind == RepeatKind::None) return;
  m_info = std::make_unique<CRepeateDayInfo>(rule);
  for (int64_t e : rule.exceptions) m_exceptions.push_back(TdDateType(e));
  m_bEmpty = FALSE;
}

void CRepeateEvtField::Serialize(CArchive& ar) {
  CBaseField::Serialize(ar);
  if (ar.IsStoring()) {
    if (m_bEmpty) return;
    RepeatRule r = toRule();
    ar << BYTE(r.kind) << WORD(r.interval) << int32_t(r.end) << r.dayMask << r.weekIndex << r.weekStart;
    ar << uint32_t(r.exceptions.size());
    for (int64_t e : r.exceptions) ar << int32_t(e);
    return;
  }
  if (m_bEmpty) {
    SetEmpty();
    return;
  }
  RepeatRule r;
  BYTE kind = 0;
  WORD interval = 0;
  int32_t end = 0;
  uint32_t count = 0;
  ar >> kind >> interval >> end >> r.dayMask >> r.weekIndex >> r.weekStart >> count;
  r.kind = RepeatKind(kind);
  r.interval = interval;
  r.end = end;
  if (!r.valid() || count > 100000) AfxThrowArchiveException(CArchiveException::badSchema);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t e = 0;
    ar >> e;
    r.exceptions.push_back(e);
  }
  fromRule(r);
}

int CRepeateEvtField::Assign(const CBaseField& other) {
  if (int rc = CBaseField::Assign(other); rc != 0) return rc;
  fromRule(static_cast<const CRepeateEvtField&>(other).toRule());
  m_bEmpty = other.IsEmpty();
  return 0;
}

int CRepeateEvtField::Compare(const CBaseField& other) const {
  if (other.GetMyKind() != m_kind || m_bEmpty || other.IsEmpty()) return CBaseField::Compare(other);
  return toRule() == static_cast<const CRepeateEvtField&>(other).toRule() ? 0 : 1;
}
