// The layout of one table kind: a kind word (four characters packed high byte first, such as
// 'date') and the type of each numbered field. Fields 0, 1 and 2 of every table are the record
// id, the status flags and the placement; they live in the record header, not in its field data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace skarn::tabula {

enum class FieldType : uint8_t {
  None = 0,     // a field number the table does not use
  Integer = 1,  // 32-bit signed
  Time = 3,     // 64-bit seconds since 1970, GMT
  String = 5,   // UTF-8 text; the empty text is the absent value
  Boolean = 6,
  Repeat = 8,      // a repeat rule with its exception dates
  Blob = 9,        // bytes kept as they are
  Categories = 10  // the category ids of a record
};

constexpr int kRecordIdField = 0;
constexpr int kStatusField = 1;
constexpr int kPlacementField = 2;
constexpr int kHeaderFields = 3;

class Schema {
 public:
  Schema() = default;
  Schema(uint32_t kind, std::vector<FieldType> types) : m_kind(kind), m_types(std::move(types)) {}

  uint32_t kind() const { return m_kind; }
  int fieldCount() const { return int(m_types.size()); }
  FieldType type(int field) const {
    return field >= 0 && field < fieldCount() ? m_types[size_t(field)] : FieldType::None;
  }
  const std::vector<FieldType>& types() const { return m_types; }
  bool operator==(const Schema&) const = default;

  // A schema whose fields 0..2 are the header fields and whose other fields are given as
  // (first field, last field, type) runs; unlisted numbers are None.
  struct Run {
    int first;
    int last;
    FieldType type;
  };
  static Schema build(uint32_t kind, int fieldCount, std::initializer_list<Run> runs);

 private:
  uint32_t m_kind = 0;
  std::vector<FieldType> m_types;
};

constexpr uint32_t kindWord(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

}  // namespace skarn::tabula
