/*
 * Supplies IRepresentable's default getters, which return empty pointers so that only subclasses
 * holding a primitive, object or traversable answer them. It also holds the constructors and text
 * of the named, primitive and indexed representatives.
 */
#include "objmodel/CNamedRepresentable.h"

#include "objmodel/HexText.h"

SmartPtr<IPrimitive> IRepresentable::GetPrimitive() {
  return {};
}
SmartPtr<IManufacturable> IRepresentable::GetManufacturable() {
  return {};
}
SmartPtr<ITraversable> IRepresentable::GetTraversable() {
  return {};
}

CPrimitiveRepresentable::CPrimitiveRepresentable(IPrimitive* primitive, const char* name)
    : CPrimitiveRepresentableCore(name), primitive(primitive) {}

std::string CPrimitiveRepresentable::Value(IPrimitive* primitive) {
  // A null primitive prints as empty text.
  if (!primitive) return "";
  unsigned int length = primitive->GetLength();
  const char* suffix = "";
  // Example: a 40-byte primitive prints its first 30 bytes, then "...".
  if (length > 30) {
    length = 30;
    suffix = "...";
  }
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += skarn::HexDigits(primitive->GetData(i), 2);
    text += ' ';
  }
  return text + suffix;
}

CManufacturableRepresentative::CManufacturableRepresentative(IManufacturable* manufacturable,
                                                             const char* name)
    : CNamedRepresentable(name), manufacturable(manufacturable) {}

CTraversableRepresentative::CTraversableRepresentative(ITraversable* traversable, const char* name)
    : CNamedRepresentable(name), traversable(traversable) {}

std::string CIndexedRepresentable::Name() {
  // Example: index 16 gives "[0x00000010]".
  return "[0x" + skarn::HexDigits(index, 8) + "]";
}

CIndexedManufacturableRepresentative::CIndexedManufacturableRepresentative(IManufacturable* manufacturable,
                                                                           unsigned int index)
    : CIndexedRepresentable(index), manufacturable(manufacturable) {}

void CIndexedManufacturableRepresentative::Reset(IManufacturable* newManufacturable, unsigned int newIndex) {
  // Replacing the object and then the index lets one representative stand for a different element,
  // which is how the array iterator reuses cached pairs.
  manufacturable = newManufacturable;
  CIndexedRepresentable::Reset(newIndex);
}
