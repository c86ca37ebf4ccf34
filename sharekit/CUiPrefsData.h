// Base of the modules' view-state records ("UiPrefs.dat" in a module's data folder of the current
// handheld user). The file holds exactly what the record's Serialize writes, with no header;
// every derived record follows one rule:
//   1. it calls the base Serialize first;
//   2. storing, it writes the 32-bit version number 1, then its fields as 32-bit values (the
//      category id first), then embedded objects through their own Serialize;
//   3. loading, it reads the version number; when it is not 1 it calls InitializeDefault and
//      reads nothing more, else it reads the fields in the order they were written.
#pragma once

#include "platform/base/Base.h"

class CUiPrefsData : public CObject {
  DECLARE_SERIAL(CUiPrefsData)

 public:
  CUiPrefsData() = default;
  ~CUiPrefsData() override = default;

  LONG GetCategoryID() const { return m_lCategoryID; }
  void SetCategoryID(LONG id) { m_lCategoryID = id; }

  // TRUE when the record's Serialize ran to the end; FALSE when the file could not be opened or
  // read, and the defaults of InitializeDefault were set instead.
  BOOL Load(const char* path);
  // Replaces the file atomically: TRUE when all of it was written; FALSE leaves the old file.
  BOOL Save(const char* path);

  // The base reads and writes nothing and sets no defaults; derived records override both.
  void Serialize(CArchive& ar) override;
  virtual void InitializeDefault() {}

 protected:
  LONG m_lCategoryID = -3;  // all categories until a derived record sets its own default
};
