/*
 * Implements two component lists. CRepList keeps at most kSlots items in a fixed array and serves
 * as its own first iterator. CRepresentableList appends links to a singly linked chain and hands
 * out a link iterator. Each makes nested sublists of its own type through SubComponent.
 */
#include "objmodel/CRepList.h"

#include <iostream>

unsigned int CRepList::s_overflows = 0;

void CRepList::AddItem(IRepresentable* item) {
  if (count >= kSlots) {
    SmartPtr<IRepresentable> refused(item);  // released here when nobody else holds it
    // Only a list's first refusal raises the shared count and logs; later refusals just leave
    // overflowed set.
    if (!overflowed) {
      ++s_overflows;
      std::cerr << "component list: more than " << kSlots
                << " components in one list; the object cannot be stored\n";
    }
    overflowed = true;
    return;
  }
  items[count++] = item;
}

SmartPtr<ICompose> CRepList::SubComponent(const char* name) {
  SmartPtr<CRepList> sub(new CRepList);
  AddComponent(sub.get(), name);
  return SmartPtr<ICompose>(sub.get());
}

SmartPtr<IRepresentableIterator> CRepList::GetComponents() {
  // The first call returns the list with its own cursor. Any later call gets a CRepListIter that
  // starts at index 0, so another traversal does not continue from an advanced cursor.
  if (fresh) {
    fresh = false;
    return SmartPtr<IRepresentableIterator>(this);
  }
  return SmartPtr<IRepresentableIterator>(new CRepListIter(this));
}

SmartPtr<IRepresentable> CRepList::GetNextElement() {
  if (cursor >= count) return {};
  return items[cursor++];
}

SmartPtr<IRepresentable> CRepList::GetItem(unsigned int index) const {
  return index < count ? items[index] : SmartPtr<IRepresentable>();
}

CRepresentableList::~CRepresentableList() {
  // Unlink iteratively so that a long list does not release itself recursively.
  SmartPtr<CRepresentableLink> link = head;
  head = nullptr;
  // Stops at a link still held elsewhere, for example by a live iterator; that link and the rest
  // of the chain are left to that holder.
  while (link.Exists() && link->ReferenceCount() == 1) {
    SmartPtr<CRepresentableLink> next = link->next;
    link->next = nullptr;
    link = next;
  }
}

void CRepresentableList::AddItem(IRepresentable* item) {
  SmartPtr<CRepresentableLink> link(new CRepresentableLink);
  link->item = item;
  *tail = link;
  // tail always points at the last next pointer, or at head while the list is empty, so each
  // append takes constant time.
  tail = &link->next;
}

SmartPtr<ICompose> CRepresentableList::SubComponent(const char* name) {
  SmartPtr<CRepresentableList> sub(new CRepresentableList);
  AddComponent(sub.get(), name);
  return SmartPtr<ICompose>(sub.get());
}

SmartPtr<IRepresentableIterator> CRepresentableList::GetComponents() {
  return SmartPtr<IRepresentableIterator>(new CRepresentableLinkIterator(head.get()));
}

SmartPtr<IRepresentable> CRepresentableLinkIterator::GetNextElement() {
  if (current.IsNull()) return {};
  SmartPtr<IRepresentable> item = current->item;
  current = current->next.get();
  return item;
}
