#include "rectables/CQvFieldBase.h"

void CQvFieldBase::Serialize(CArchive& /*ar*/) {}

int CQvFieldBase::Compare(const CQvFieldBase* other) const {
  return other == this ? 0 : 1;
}
