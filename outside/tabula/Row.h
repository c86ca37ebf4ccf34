// One record of a table: the header fields (id, status, placement, archive bit) and the other
// fields packed into one byte string, in ascending field order, only the fields that hold a value:
//
//   data  := field*
//   field := number:u8 payload        (payload by the field's type, see README.md)
//
// Keeping a record as one string keeps a large table close to its file size in memory.
// RowCodec reads and writes single fields of that string; it trusts data that validate() passed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula/RowData.h"
#include "outside/tabula/Schema.h"

namespace skarn::tabula {

enum Status : uint8_t { kStatusNew = 1, kStatusModified = 2, kStatusDeleted = 4 };

struct Row {
  uint32_t id = 0;
  uint8_t status = 0;
  bool archived = false;
  int32_t placement = -1;
  RowData data;

  bool operator==(const Row&) const = default;
};

using CategoryIds = std::vector<uint8_t>;

class RowCodec {
 public:
  // Integer, Time and Boolean fields (a Boolean answers 0 or 1); nullopt when absent.
  static std::optional<int64_t> getNumber(const Schema& s, const Row& r, int field);
  // String and Blob fields; nullopt when absent. The view lives as long as the row is unchanged.
  static std::optional<std::string_view> getBytes(const Schema& s, const Row& r, int field);
  static CategoryIds getCategories(const Schema& s, const Row& r, int field);
  static std::optional<RepeatRule> getRepeat(const Schema& s, const Row& r, int field);
  static bool has(const Schema& s, const Row& r, int field);
  // Several fields in one pass over the row, for readers that need much of a record at once:
  // out[i] is the payload of fields[i] (fields in ascending order), nullopt when absent. Read the
  // payloads with numberIn, bytesIn and repeatIn.
  static void payloads(const Schema& s, const Row& r, std::initializer_list<int> fields,
                       std::optional<std::string_view>* out);
  static int64_t numberIn(const Schema& s, int field, std::string_view payload);
  static std::string_view bytesIn(std::string_view payload);
  static RepeatRule repeatIn(std::string_view payload);

  // Setters answer kOk, kBadField or kWrongType. An empty text, an empty category list and a rule
  // of kind None remove the field; an empty blob is kept as an empty blob.
  static int setNumber(const Schema& s, Row& r, int field, int64_t value);
  static int setBytes(const Schema& s, Row& r, int field, std::string_view value);
  static int setCategories(const Schema& s, Row& r, int field, const CategoryIds& ids);
  static int setRepeat(const Schema& s, Row& r, int field, const RepeatRule& rule);
  static void reset(const Schema& s, Row& r, int field);

  // True when data is a well-formed field string for the schema (ascending known fields, payloads
  // within bounds).
  static bool validate(const Schema& s, std::string_view data);

 private:
  static int checkType(const Schema& s, int field, std::initializer_list<FieldType> allowed);
  static void replace(const Schema& s, Row& r, int field, const std::string* payload);
};

}  // namespace skarn::tabula
