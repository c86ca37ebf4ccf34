// Component lists: CRepList collects one object's components in 16 inline slots;
// CRepresentableList is an unbounded linked list for lists of unknown length.
#pragma once

#include "objmodel/IComponent.h"
#include "objmodel/IRepresentable.h"

class CRepList : public ICompose, public IRepresentableIterator, public virtual ITraversable {
 public:
  static constexpr unsigned int kSlots = 16;

  // Stores the item in the next slot. A list that is full refuses the item and remembers that
  // it did: the object then cannot be written completely (see Overflowed).
  void AddItem(IRepresentable* item) override;
  SmartPtr<ICompose> SubComponent(const char* name) override;

  // The first call hands out the list itself as the iterator; later calls a new iterator.
  SmartPtr<IRepresentableIterator> GetComponents() override;
  bool HasMoreElements() override { return cursor < count; }
  SmartPtr<IRepresentable> GetNextElement() override;

  unsigned int GetCount() const { return count; }
  SmartPtr<IRepresentable> GetItem(unsigned int index) const;
  // True when a Composition added more components than the list has slots.
  bool Overflowed() const { return overflowed; }
  // Counts the lists that ever refused a component, so that a writer can tell cheaply whether
  // an object it wrote was complete.
  static unsigned int OverflowCount() { return s_overflows; }

 private:
  unsigned int cursor = 0;
  bool fresh = true;
  unsigned int count = 0;
  bool overflowed = false;
  SmartPtr<IRepresentable> items[kSlots];

  static unsigned int s_overflows;
};

class CRepListIter : public IRepresentableIterator {
 public:
  explicit CRepListIter(CRepList* list) : list(list) {}
  bool HasMoreElements() override { return cursor < list->GetCount(); }
  SmartPtr<IRepresentable> GetNextElement() override { return list->GetItem(cursor++); }
  CRepList* GetList() const { return list; }

 private:
  SmartPtr<CRepList> list;
  unsigned int cursor = 0;
};

class CRepresentableLink : public CRefCount {
 public:
  SmartPtr<CRepresentableLink> next;
  SmartPtr<IRepresentable> item;
};

class CRepresentableList : public ICompose, public virtual ITraversable {
 public:
  CRepresentableList() : tail(&head) {}
  ~CRepresentableList() override;
  void AddItem(IRepresentable* item) override;
  SmartPtr<ICompose> SubComponent(const char* name) override;
  SmartPtr<IRepresentableIterator> GetComponents() override;

 private:
  SmartPtr<CRepresentableLink> head;
  SmartPtr<CRepresentableLink>* tail;
};

class CRepresentableLinkIterator : public IRepresentableIterator {
 public:
  explicit CRepresentableLinkIterator(CRepresentableLink* first) : current(first) {}
  bool HasMoreElements() override { return current.Exists(); }
  SmartPtr<IRepresentable> GetNextElement() override;

 private:
  SmartPtr<CRepresentableLink> current;
};

class CEmptyRepresentableIterator : public IRepresentableIterator {
 public:
  bool HasMoreElements() override { return false; }
  SmartPtr<IRepresentable> GetNextElement() override { return {}; }
};
