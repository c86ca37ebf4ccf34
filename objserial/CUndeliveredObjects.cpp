#include "objserial/CUndeliveredObjects.h"

#include "objmodel/CManufacturableArray.h"
#include "objmodel/CRefMaker.h"
#include "objmodel/IRepresentable.h"
#include "objmodel/ITraversable.h"

// Only objects that are their own recipes can hold each other; other recipes are let go as they
// are (what they made may share their parts).
void CUndeliveredObjects::Add(IRecipe* recipe) {
  auto* object = dynamic_cast<IManufacturable*>(recipe);
  if (!object || object->GetRecipe().get() != recipe) return;
  const void* key = dynamic_cast<const void*>(recipe);
  if (!index.emplace(key, objects.size()).second) return;
  objects.push_back(Entry{SmartPtr<IRecipe>(recipe)});
}

// An array's slots are walked in place rather than through one representative per element.
template <class Maker, class Array>
void CUndeliveredObjects::forEachReference(IRecipe* recipe, Maker onMaker, Array onArray) {
  std::vector<SmartPtr<IRepresentableIterator>> lists;
  lists.push_back(recipe->GetComponents());
  while (!lists.empty()) {
    SmartPtr<IRepresentableIterator> list = lists.back();
    if (list.IsNull() || !list->HasMoreElements()) {
      lists.pop_back();
      continue;
    }
    SmartPtr<IRepresentable> component = list->GetNextElement();
    if (component.IsNull()) continue;
    if (component->IsManufacturable()) {
      SmartPtr<IManufacturable> maker = component->GetManufacturable();
      if (maker.Exists()) onMaker(maker.get());
    } else if (component->IsTraversable()) {
      SmartPtr<ITraversable> nested = component->GetTraversable();
      if (auto* array = dynamic_cast<CManufacturableArray*>(nested.get())) {
        onArray(*array);
      } else if (nested.Exists()) {
        lists.push_back(nested->GetComponents());
      }
    }
  }
}

// A maker answers for the object its field holds, so an array slot's object stands for its maker.
template <class Visit>
void CUndeliveredObjects::forEachHeld(IRecipe* recipe, Visit visit) {
  forEachReference(recipe, visit, [&](CManufacturableArray& array) {
    for (unsigned int i = 0; i < array.GetSize(); ++i) {
      if (IManufacturable* held = array.Slot(i)->get()) visit(held);
    }
  });
}

CUndeliveredObjects::Entry* CUndeliveredObjects::find(IManufacturable* maker) {
  SmartPtr<IRecipe> held = maker->GetRecipe();
  if (held.IsNull()) return nullptr;
  auto found = index.find(dynamic_cast<const void*>(held.get()));
  return found == index.end() ? nullptr : &objects[found->second];
}

void CUndeliveredObjects::markLive(Entry& first) {
  std::vector<Entry*> reached{&first};
  first.live = true;
  while (!reached.empty()) {
    Entry* entry = reached.back();
    reached.pop_back();
    forEachHeld(entry->recipe.get(), [&](IManufacturable* maker) {
      Entry* target = find(maker);
      if (target && !target->live) {
        target->live = true;
        reached.push_back(target);
      }
    });
  }
}

void CUndeliveredObjects::Release() {
  // Counts first, while this list holds the only reference it takes.
  std::vector<int> counts;
  counts.reserve(objects.size());
  for (const Entry& entry : objects) counts.push_back(entry.recipe->ReferenceCount() - 1);
  for (Entry& entry : objects) {
    forEachHeld(entry.recipe.get(), [&](IManufacturable* maker) {
      if (Entry* target = find(maker)) ++target->internal;
    });
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i].live && counts[i] > objects[i].internal) markLive(objects[i]);
  }
  for (Entry& entry : objects) {
    if (entry.live) continue;
    forEachReference(
        entry.recipe.get(),
        [](IManufacturable* maker) {
          if (dynamic_cast<CRefMaker*>(maker)) maker->ApplyRecipe(nullptr);
        },
        [](CManufacturableArray& array) {
          for (unsigned int i = 0; i < array.GetSize(); ++i) {
            if (array.Slot(i)->Exists()) array.SetItem(i, nullptr);
          }
        });
  }
  index.clear();
  objects.clear();
}
