// The fields one object lists in its Composition, recorded in place (a pointer to each field and
// its kind) instead of one representative object per field. The writer keeps a pool of these
// lists and reuses them for every object it writes, so a walk allocates nothing per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objmodel/IComponent.h"

class CFieldListPool;

class CFieldList : public ICompose {
 public:
  enum class Kind : uint8_t {
    Bool,
    Char,
    UINT8,
    UINT16,
    UINT32,
    UINT64,
    INT8,
    INT16,
    INT32,
    INT64,
    Float,
    String,
    CharArray,
    Manufacturable,  // held: the maker
    Primitive,       // held: the primitive
    Traversable,     // held: the traversable (null for none)
    Item,            // held: a ready-made representable
    Sub,             // sub: a nested list from the pool
  };
  struct Field {
    Kind kind;
    unsigned int length = 0;  // of a char array
    void* field = nullptr;    // the value field, or the held object as its kind's interface
    SmartPtr<CRefCount> held;
    CFieldList* sub = nullptr;
  };

  // As many components as a component list holds (CRepList::kSlots).
  static constexpr size_t kSlots = 16;

  explicit CFieldList(CFieldListPool* pool) : pool(pool) {}

  const std::vector<Field>& Fields() const { return fields; }
  // A Composition listed more than kSlots components: the object cannot be written whole.
  bool Overflowed() const { return overflowed; }
  void Clear();

  void AddItem(IRepresentable* item) override;
  SmartPtr<ICompose> SubComponent(const char* name) override;
  void AddCharArray(CRefCount* owner, char* buffer, unsigned int length, const char* name) override;
  void AddComponent(ITraversable* traversable, const char* name) override;
  void AddBool(CRefCount* owner, bool& field, const char* name) override;
  void AddUINT8(CRefCount* owner, unsigned char& field, const char* name) override;
  void AddUINT16(CRefCount* owner, unsigned short& field, const char* name) override;
  void AddUINT32(CRefCount* owner, unsigned int& field, const char* name) override;
  void AddINT8(CRefCount* owner, signed char& field, const char* name) override;
  void AddINT16(CRefCount* owner, short& field, const char* name) override;
  void AddINT32(CRefCount* owner, int& field, const char* name) override;
  void AddString(CRefCount* owner, std::string& field, const char* name) override;
  void AddManufacturable(IManufacturable* manufacturable, const char* name) override;
  void AddPrimitive(IPrimitive* primitive, const char* name) override;
  void AddTraversable(ITraversable* traversable, const char* name) override;
  void AddINT64(CRefCount* owner, int64_t& field, const char* name) override;
  void AddUINT64(CRefCount* owner, uint64_t& field, const char* name) override;
  void AddChar(CRefCount* owner, char& field, const char* name) override;
  void AddFloat(CRefCount* owner, float& field, const char* name) override;

 private:
  // False (and the held object released) when the list is full.
  bool room(CRefCount* held);
  void addValue(Kind kind, void* field, unsigned int length = 0);
  // typed: the held object as the interface its kind names.
  void addHeld(Kind kind, CRefCount* held, void* typed);

  CFieldListPool* pool;
  std::vector<Field> fields;
  bool overflowed = false;
};

// Lists handed out last-in first-out: Mark before an object's lists are taken, ReleaseTo after
// they were written.
class CFieldListPool {
 public:
  CFieldList* Take();
  size_t Mark() const { return inUse; }
  void ReleaseTo(size_t mark);
  // The number of lists that were refused a component since the pool was made.
  unsigned int Overflows() const { return overflows; }
  void CountOverflow() { ++overflows; }

 private:
  std::vector<SmartPtr<CFieldList>> lists;
  size_t inUse = 0;
  unsigned int overflows = 0;
};
