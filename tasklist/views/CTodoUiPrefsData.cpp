/*
 * Stores and loads the To Do view's settings after the base class's data, with a version stamp. On
 * load, fields are copied into members only after every check passes.
 */
#include "tasklist/views/CTodoUiPrefsData.h"

IMPLEMENT_SERIAL(CTodoUiPrefsData, CUiPrefsData, 1)

namespace {
constexpr LONG kVersion = 1;
constexpr int kSortOrders = 4;
}  // namespace

CTodoUiPrefsData::CTodoUiPrefsData() {
  InitializeDefault();
}

void CTodoUiPrefsData::InitializeDefault() {
  m_nCategoryId = -3;
  m_lCategoryID = -3;
  m_bShowDueOnly = 0;
  m_bHideCompleted = 0;
  m_bRecordCompletionDate = 0;
  m_nSortOrder = 0;
  m_selection.Initialize(0);
}

void CTodoUiPrefsData::Serialize(CArchive& ar) {
  CUiPrefsData::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kVersion << LONG(m_nCategoryId) << LONG(m_bShowDueOnly) << LONG(m_bHideCompleted)
       << LONG(m_bRecordCompletionDate) << LONG(m_nSortOrder);
    m_selection.Serialize(ar);
    return;
  }
  LONG version = 0;
  ar >> version;
  // A different version stops reading at once and resets every member to its default.
  if (version != kVersion) {
    InitializeDefault();
    return;
  }
  LONG category = 0, dueOnly = 0, hideCompleted = 0, completionDate = 0, order = 0;
  ar >> category >> dueOnly >> hideCompleted >> completionDate >> order;
  // A damaged record throws, and the caller's load falls back to the defaults.
  if (order < 0 || order >= kSortOrders) AfxThrowArchiveException(CArchiveException::badIndex);
  m_selection.Serialize(ar);
  const ULONGLONG bits = m_selection.GetNofElements();
  // The byte count must equal the bit count rounded up to whole bytes: 10 bits need 2 bytes, and
  // 16 bits need 2.
  if (m_selection.GetArraySize() != (bits + 7) / 8) {
    m_selection.Initialize(0);
    AfxThrowArchiveException(CArchiveException::badIndex);
  }
  // Members are assigned only now, so a throw above leaves the earlier values unchanged, apart
  // from a selection reset on a size mismatch.
  m_nCategoryId = category;
  m_lCategoryID = category;
  // Nonzero stored flags are normalised to 1.
  m_bShowDueOnly = dueOnly != 0;
  m_bHideCompleted = hideCompleted != 0;
  m_bRecordCompletionDate = completionDate != 0;
  m_nSortOrder = order;
}
