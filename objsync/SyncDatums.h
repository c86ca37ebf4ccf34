// Stand-in for the outside sync library: the datum classes. Each datum holds one value of its
// type, is its own recipe (its factory is the datum factory of its type) and orders against the
// datums of its class by value.
#pragma once

#include <cstdint>
#include <type_traits>

#include "objmodel/CBaseRecipe.h"
#include "objmodel/CBlob.h"
#include "objmodel/CManufacturableArray.h"
#include "objmodel/IDatum.h"

namespace skarn::objsync {

// Lists a value field with the adder of its type.
template <class V>
void AddValueComponent(IComponent* self, ICompose* c, V& field, const char* name) {
  if constexpr (std::is_same_v<V, bool>)
    self->AddBool(c, field, name);
  else if constexpr (std::is_same_v<V, char>)
    self->AddChar(c, field, name);
  else if constexpr (std::is_same_v<V, signed char>)
    self->AddINT8(c, field, name);
  else if constexpr (std::is_same_v<V, unsigned char>)
    self->AddUINT8(c, field, name);
  else if constexpr (std::is_same_v<V, short>)
    self->AddINT16(c, field, name);
  else if constexpr (std::is_same_v<V, unsigned short>)
    self->AddUINT16(c, field, name);
  else if constexpr (std::is_same_v<V, int>)
    self->AddINT32(c, field, name);
  else if constexpr (std::is_same_v<V, unsigned int>)
    self->AddUINT32(c, field, name);
  else if constexpr (std::is_same_v<V, int64_t>)
    self->AddINT64(c, field, name);
  else if constexpr (std::is_same_v<V, uint64_t>)
    self->AddUINT64(c, field, name);
  else if constexpr (std::is_same_v<V, float>)
    self->AddFloat(c, field, name);
  else
    static_assert(std::is_same_v<V, void>, "no adder for this type");
}

}  // namespace skarn::objsync

template <class V, IDatum::EDatumClassIdentity Identity>
class TValueDatum : public IDatum, public CBaseComponent {
 public:
  V GetValue() const { return value; }

  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return Identity; }
  int CompareDatumSameClass(IDatum* other) override {
    auto* same = dynamic_cast<TValueDatum*>(other);
    if (!same) return 1;
    if (value < same->value) return -1;
    return same->value < value ? 1 : 0;
  }
  void Composition(ICompose* c) override { skarn::objsync::AddValueComponent(this, c, value, "value"); }
  void* FastCast() override { return this; }

 protected:
  TValueDatum(IFactory* factory, V value) : CBaseComponent(factory), value(value) {}

 private:
  V value;
};

#define SKARN_OBJSYNC_VALUE_DATUM(Name, Type, Identity)                                \
  class Name : public TValueDatum<Type, IDatum::Identity> {                            \
   public:                                                                             \
    explicit Name(IFactory* factory, Type value = {}) : TValueDatum(factory, value) {} \
  };

SKARN_OBJSYNC_VALUE_DATUM(CDateDatum, unsigned short, DateDatum)
SKARN_OBJSYNC_VALUE_DATUM(CTimeDatum, unsigned int, TimeDatum)
SKARN_OBJSYNC_VALUE_DATUM(CBoolDatum, bool, BoolDatum)
SKARN_OBJSYNC_VALUE_DATUM(CInt16Datum, short, Int16Datum)
SKARN_OBJSYNC_VALUE_DATUM(CInt8Datum, signed char, Int8Datum)
SKARN_OBJSYNC_VALUE_DATUM(CUInt8Datum, unsigned char, UInt8Datum)
SKARN_OBJSYNC_VALUE_DATUM(CDateTimeDatum, unsigned int, DateTimeDatum)
SKARN_OBJSYNC_VALUE_DATUM(CFloatDatum, float, FloatDatum)
SKARN_OBJSYNC_VALUE_DATUM(CCharDatum, char, CharDatum)
SKARN_OBJSYNC_VALUE_DATUM(CInt64Datum, int64_t, Int64Datum)
SKARN_OBJSYNC_VALUE_DATUM(CInt32Datum, int, Int32Datum)
SKARN_OBJSYNC_VALUE_DATUM(CUInt16Datum, unsigned short, UInt16Datum)
SKARN_OBJSYNC_VALUE_DATUM(CUInt32Datum, unsigned int, UInt32Datum)
SKARN_OBJSYNC_VALUE_DATUM(CUInt64Datum, uint64_t, UInt64Datum)

#undef SKARN_OBJSYNC_VALUE_DATUM

// A byte string; the datum keeps its own copy of the bytes it was made with.
class CDatumBlob : public IDatum, public CBaseComponent {
 public:
  // A null blob makes a datum without a blob.
  CDatumBlob(IFactory* factory, const CBlob* blob);
  // A blank datum with an empty blob, for the object stream to fill.
  explicit CDatumBlob(IFactory* factory);

  // Null when the datum was made without a blob.
  SmartPtr<CBlob> GetBlob() const;

  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return 0; }
  EDatumClassIdentity DatumClassIdentity() override { return DatumBlob; }
  int CompareDatumSameClass(IDatum* other) override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  SmartPtr<CBlobPrimitive> blob;
};

// An ordered list of datums (items may be null). The flag is kept and stored; items are always
// appended in the order given.
class CVectorDatum : public IDatum, public CBaseComponent {
 public:
  explicit CVectorDatum(IFactory* factory, bool keepOrder = false);

  unsigned int GetSize() const { return items->GetSize(); }
  SmartPtr<IDatum> GetItem(unsigned int index) const;
  void AppendItem(IDatum* item);
  bool GetKeepOrder() const { return keepOrder; }

  unsigned int GetSubClassIdentity() override { return 0; }
  unsigned int GetSubSubClassIdentity() override { return GetSize(); }
  EDatumClassIdentity DatumClassIdentity() override { return VectorDatum; }
  // Item by item; a null item comes before any datum.
  int CompareDatumSameClass(IDatum* other) override;
  void Composition(ICompose* c) override;
  void* FastCast() override { return this; }

 private:
  bool keepOrder;
  SmartPtr<CManufacturableArray> items;
};
