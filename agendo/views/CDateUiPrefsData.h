// The Date Book view's record in "UiPrefs.dat": the event category (default -3, all) and the view
// key (default 100, day), after the version number 1.
#pragma once

#include "sharekit/CUiPrefsData.h"

class CDateUiPrefsData : public CUiPrefsData {
  DECLARE_SERIAL(CDateUiPrefsData)

 public:
  CDateUiPrefsData() { InitializeDefault(); }

  LONG GetViewKey() const { return m_lViewKey; }
  void SetViewKey(LONG key) { m_lViewKey = key; }

  void Serialize(CArchive& ar) override;
  void InitializeDefault() override {
    m_lCategoryID = -3;
    m_lViewKey = 100;
  }

 private:
  LONG m_lViewKey = 100;
};
