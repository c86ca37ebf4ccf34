/*
 * Orders two data by class identity, then by sub-class and sub-sub-class identity, and only when
 * all three match by the subclass's own CompareDatumSameClass. Comparing an object with itself
 * returns 0 early.
 */
#include "objmodel/IDatum.h"

int IDatum::CompareDatum(IDatum* other) {
  const int mine = DatumClassIdentity();
  const int theirs = other ? other->DatumClassIdentity() : 0;
  if (mine != theirs) return mine < theirs ? -1 : 1;
  if (other == this) return 0;
  const unsigned int sub = GetSubClassIdentity(), otherSub = other->GetSubClassIdentity();
  if (sub != otherSub) return sub < otherSub ? -1 : 1;
  const unsigned int subSub = GetSubSubClassIdentity(), otherSubSub = other->GetSubSubClassIdentity();
  if (subSub != otherSubSub) return subSub < otherSubSub ? -1 : 1;
  return CompareDatumSameClass(other);
}
