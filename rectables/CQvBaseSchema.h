// The field layout of a record table: the older schema's types and positions, and the positions
// of the primary key, base index and device blob.
#pragma once

#include "outside/tabula22/CBaseSchema.h"

// Positions of the 13 base fields every application record starts with.
enum eQvBasePos {
  eQvRecordId = 0,
  eQvPrimaryKey = 1,
  eQvStatus = 2,
  eQvBaseIndex = 3,
  eQvPlacement = 4,
  eQvCategory = 5,
  eQvPrivate = 6,
  eQvDeviceBlob = 7,
  eQvNamedStrings = 8,
  eQvNamedDwords = 9,
  eQvNamedBlobs = 10,
  eQvBaseFieldCount = 13,
};

class CQvBaseSchema : public CBaseSchema {
  DECLARE_SERIAL(CQvBaseSchema)

 public:
  CQvBaseSchema() = default;
  explicit CQvBaseSchema(int schemaId) : CBaseSchema(schemaId) {}

  int GetPrimaryKeyPos() const { return m_primaryKeyPos; }
  int GetBaseIndexPos() const { return m_baseIndexPos; }
  int GetDeviceBlobPos() const { return m_deviceBlobPos; }
  void Serialize(CArchive& ar) override { CBaseSchema::Serialize(ar); }
  // Lays out the 13 base fields (application schemas then append their own).
  virtual void DiscoverSchema();

 protected:
  int m_primaryKeyPos = -1;
  int m_baseIndexPos = -1;
  int m_deviceBlobPos = -1;
};
