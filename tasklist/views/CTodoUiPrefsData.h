// The To Do view's record in "UiPrefs.dat": the category shown, the list's filters, its sort order
// and which items were selected. Stored form (little-endian, 32-bit values, after the base's
// nothing):
//
//   record := version(1) category showDueOnly hideCompleted recordCompletionDate sortOrder selection
//   selection := CBitArrayHelper (bit count, byte count, bytes)
//
// Loading checks what it read: a version other than 1, a sort order outside 0..3 or a selection
// whose byte count does not fit its bit count leaves the defaults, as a missing file does.
#pragma once

#include "sharekit/CBitArrayHelper.h"
#include "sharekit/CUiPrefsData.h"

class CTodoUiPrefsData : public CUiPrefsData {
  DECLARE_SERIAL(CTodoUiPrefsData)

 public:
  CTodoUiPrefsData();
  ~CTodoUiPrefsData() override = default;

  void Serialize(CArchive& ar) override;
  void InitializeDefault() override;

  int m_nCategoryId = -3;
  int m_bShowDueOnly = 0;
  int m_bHideCompleted = 0;
  int m_bRecordCompletionDate = 0;
  int m_nSortOrder = 0;
  CBitArrayHelper m_selection;
};
