// The record of one application table: equality, copying and comparison over the application's
// fields, from the category up to the last field of its layout (FieldCount positions in all).
#pragma once

#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseSchema.h"

template <int FieldCount>
class CQvAppRecord : public CQvBaseRecord {
 public:
  using CQvBaseRecord::CQvBaseRecord;

  // Equal when every application field compares equal; a detached record equals nothing.
  BOOL operator==(const CBaseRecord& other) const override {
    if (!IsAttached()) return FALSE;
    for (int p = eQvCategory; p < FieldCount; ++p) {
      CBaseField* mine = GetFieldPtr(p);
      CBaseField* theirs = other.GetFieldPtr(p);
      if (!mine || !theirs || mine->Compare(*theirs) != 0) return FALSE;
    }
    return TRUE;
  }
  int Assign(const CBaseRecord& source) override {
    return AssignFields(static_cast<const CQvBaseRecord&>(source), 1);
  }
  // The ids (record id, status) too when withIds is set.
  int AssignFields(const CQvBaseRecord& source, int withIds) override {
    return AssignRecordFields(source, withIds ? 0 : eQvCategory, FieldCount - 1);
  }
  int CompareByDevice(const CQvBaseRecord& other, DWORD device) const override {
    return CompareFieldsByDeviceHelper(other, device, eQvCategory, FieldCount - 1);
  }
};
