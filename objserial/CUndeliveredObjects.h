// The objects a read made but never handed to its sink. When they point at each other (a node
// whose link is itself, nodes holding each other in their arrays) their counts never fall to
// zero on their own: Release finds those that nothing outside the group holds and clears their
// references, so that they are freed.
#pragma once

#include <unordered_map>
#include <vector>

#include "objmodel/IManufacturable.h"

class CManufacturableArray;
class IRepresentable;

class CUndeliveredObjects {
 public:
  // Keeps an object that is its own recipe until Release; other recipes are not kept.
  void Add(IRecipe* recipe);
  bool IsEmpty() const { return objects.empty(); }
  // Clears every reference held by an object that is reachable only from other undelivered
  // objects, then lets go of all of them. Objects held from outside (by a delivered object, by
  // the caller) and what they reach are left whole.
  void Release();

 private:
  struct Entry {
    SmartPtr<IRecipe> recipe;
    int internal = 0;  // references to it from the fields of the group
    bool live = false;
  };

  // Calls onMaker(maker) for every reference field of the recipe and onArray(array) for every
  // array of references, nested lists included, without recursion.
  template <class Maker, class Array>
  static void forEachReference(IRecipe* recipe, Maker onMaker, Array onArray);
  // Calls visit(object) with a maker, or the object an array slot holds, for every reference.
  template <class Visit>
  static void forEachHeld(IRecipe* recipe, Visit visit);
  Entry* find(IManufacturable* maker);
  void markLive(Entry& entry);

  std::vector<Entry> objects;
  std::unordered_map<const void*, size_t> index;  // most derived object -> entry
};
