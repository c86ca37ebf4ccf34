// The reader's tasks of components: a recipe's list, structures and their references.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "objmodel/IManufacturable.h"
#include "objmodel/IRepresentable.h"
#include "objmodel/ITraversable.h"
#include "objserial/CFieldList.h"
#include "objserial/CInlineNumber.h"
#include "objserial/CSerializerStack.h"

// The component a structure of a component list is read into: a representable, or a field of a
// field list recorded in place, which acts as its representative would.
class CComponentTarget {
 public:
  CComponentTarget() = default;
  explicit CComponentTarget(IRepresentable* component);
  explicit CComponentTarget(const CFieldList::Field& field);

  // A number read into the component: the object it fills, or null for none; false when the
  // component is not an object.
  bool Manufacturable(SmartPtr<IManufacturable>& target) const;
  // A list read into the component: the traversable it fills, or null for none; false when the
  // component is not a traversable.
  bool Traversable(SmartPtr<ITraversable>& target) const;

 private:
  enum class Shape : uint8_t { None, Representable, Manufacturable, Traversable, Value };
  Shape shape = Shape::None;
  SmartPtr<IRepresentable> representable;
  SmartPtr<IManufacturable> manufacturable;
  SmartPtr<ITraversable> traversable;
};

// Reads components into a recipe's (or a traversable's) component iterator.
class CTaskRecipe : public CUnserializerTask {
 public:
  // Makes the recipe for n with the factory defined as f and stores it as n. push: above the
  // task that reads the definition's end, else in place of the definition task.
  CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f, bool push = false);
  CTaskRecipe(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  ~CTaskRecipe() override;
  // Takes up a task made by the first constructor again, pushed, for the recipe n.
  void Restart(CManufacturableUnserializer* u, unsigned int n, unsigned int f);
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* run, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override;
  // Takes a value field's, a string's and an object field's number primitives whole.
  bool TakePrimitive(const unsigned char* run, size_t count, bool& ok) override;

 private:
  // A string's bytes whole, once its length was read; false when the stream is refused.
  bool takeText(const unsigned char* run, size_t count);
  // An object field's (or object component's) structure `{ P(number) }` with the number defined
  // before is read by the recipe itself; its states stand for the structure tasks of the general
  // path: Open for the structure's content task, Reading for the number task above it, Numbered
  // for the structure's reference task with the reference task above it.
  enum class Structure : uint8_t { None, Open, Reading, Numbered };
  bool structureMarkBegin();
  bool structureMarkEnd();
  bool structurePrimitiveBegin();
  bool structureBytes(const unsigned char* run, size_t count);
  bool structurePrimitiveEnd();
  // Hands the structure over to the structure tasks as they stand; the new top task, or null.
  CSerializerTask* handOverStructure();
  // A string field is read in place too: its length (Length, for the number task of a
  // variable-length primitive task), then its bytes (Bytes, for that primitive task).
  enum class Text : uint8_t { None, Length, Bytes };
  bool textPrimitiveBegin();
  bool textBytes(const unsigned char* run, size_t count);
  bool textPrimitiveEnd();

  // spare: an empty field list to list the fields in, or null for one from the reader.
  void makeRecipe(unsigned int n, unsigned int f, SmartPtr<CFieldList> spare = {});
  // Lists the recipe's fields in place when it composes them (and has no nested lists).
  bool takeFields(IRecipe* recipe, SmartPtr<CFieldList> spare);
  // The next component, or null; false when an array size asks for more than the budget.
  bool next(SmartPtr<IRepresentable>& component);
  bool primitiveBegin(IRepresentable* component);
  bool primitiveFieldBegin();

  // Either the recipe's fields, read in place, or an iterator of its components.
  SmartPtr<CFieldList> fields;
  size_t cursor = 0;
  // A fixed-length value field whose primitive is being read: the recipe takes its bytes itself,
  // as a primitive task over the field would.
  const CFieldList::Field* open = nullptr;
  unsigned int openIndex = 0;
  unsigned int openLength = 0;
  SmartPtr<IRecipe> fieldsOwner;
  SmartPtr<IRepresentableIterator> components;
  uint64_t slotCost = 0;  // per element of an array being read; 0 for other lists
  unsigned int taken = 0;
  SmartPtr<IRepresentable> sizeComponent;
  Structure structure = Structure::None;
  const CFieldList::Field* structureField = nullptr;  // null: no field left
  SmartPtr<IRepresentable> structureComponent;        // the object component, when not a field
  CInlineNumber structureNumber;
  Text text = Text::None;
  std::string* textField = nullptr;
  CInlineNumber textLength;
  unsigned int textExpected = 0;
  unsigned int textIndex = 0;
};

class CTaskStructureContent : public CUnserializerTask {
 public:
  CTaskStructureContent(CManufacturableUnserializer* u, CComponentTarget component)
      : CUnserializerTask(u, true), component(std::move(component)) {}
  bool OnPrimitiveBegin() override;
  bool OnPop() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override { return pop(); }

 private:
  CComponentTarget component;
  unsigned int number = 0;
};

class CTaskStructure : public CUnserializerTask {
 public:
  CTaskStructure(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  bool OnPop() override;
};

class CTaskStructureEnd : public CUnserializerTask {
 public:
  explicit CTaskStructureEnd(CManufacturableUnserializer* u) : CUnserializerTask(u, false) {}
  bool OnMarkEnd() override { return pop(); }
};

class CTaskStructureReference : public CUnserializerTask {
 public:
  CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number, CComponentTarget component,
                          bool push = false);
  bool OnPop() override;

 private:
  CComponentTarget component;
  unsigned int number;
};
