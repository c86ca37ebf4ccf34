/*
 * Builds a schema with header fields 0–2 typed Integer, each run's type over its field range, and
 * every other field None.
 */
#include "outside/tabula/Schema.h"

namespace skarn::tabula {

Schema Schema::build(uint32_t kind, int fieldCount, std::initializer_list<Run> runs) {
  std::vector<FieldType> types(size_t(fieldCount), FieldType::None);
  types[kRecordIdField] = FieldType::Integer;
  types[kStatusField] = FieldType::Integer;
  types[kPlacementField] = FieldType::Integer;
  // A run reaching past fieldCount stops there; where runs overlap, the later one wins.
  for (const Run& r : runs)
    for (int f = r.first; f <= r.last && f < fieldCount; ++f) types[size_t(f)] = r.type;
  return Schema(kind, std::move(types));
}

}  // namespace skarn::tabula
