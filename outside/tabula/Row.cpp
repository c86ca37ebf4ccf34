/*
 * Reads and writes the single fields of a record's packed byte string. locate walks the string
 * field by field, stepping over each payload by its schema type with skipPayload. It answers the
 * payload and the byte range the field takes, or the place it would be inserted. Getters check the
 * field's type, locate the payload and decode it. Setters encode a payload and splice it in with
 * replace, which keeps the fields ascending because locate stops at the first larger number.
 * validate applies the same skipping to reject unknown, out-of-order or malformed fields, and the
 * readers rely on data having passed it.
 */
#include "outside/tabula/Row.h"

#include "outside/tabula/Bytes.h"
#include "outside/tabula/Result.h"

namespace skarn::tabula {

namespace {

// Skips one payload of the given type; false when it does not fit.
bool skipPayload(FieldType t, ByteReader& in) {
  switch (t) {
    case FieldType::Integer:
      in.u32();
      break;
    case FieldType::Time:
      in.u64();
      break;
    case FieldType::Boolean:
      // A Boolean byte above 1 makes the data malformed.
      if (in.u8() > 1) return false;
      break;
    case FieldType::String:
    case FieldType::Blob:
      in.str();
      break;
    case FieldType::Categories: {
      // A count byte followed by that many category ids, as setCategories writes them.
      size_t n = in.u8();
      in.bytes(n);
      break;
    }
    case FieldType::Repeat: {
      // The layout is kind, interval u16, end i64, dayMask, weekIndex, weekStart, a varint count,
      // then 8 bytes for each exception; only kind and weekStart are range-checked here.
      if (in.u8() > uint8_t(RepeatKind::YearlyByDay)) return false;
      in.u16();
      in.u64();
      in.u8();
      in.u8();
      if (in.u8() > 6) return false;
      uint64_t n = in.varint();
      // Dividing the remaining bytes, instead of multiplying n by 8, keeps a huge count from
      // overflowing.
      if (n > in.remaining() / 8) return false;
      in.bytes(size_t(n) * 8);
      break;
    }
    case FieldType::None:
      return false;
  }
  // A read past the end shows up in in.ok().
  return in.ok();
}

// The payload of field in data, or nullopt; with *begin and *end the byte range the whole field
// (number included) takes, or where it would be inserted.
std::optional<std::string_view> locate(const Schema& s, std::string_view data, int field,
                                       size_t* begin = nullptr, size_t* end = nullptr) {
  ByteReader in(data);
  while (!in.atEnd()) {
    size_t start = in.position();
    int f = in.u8();
    // Fields are ascending, so a larger number means the field is absent and belongs here. begin
    // and end are written together, so callers pass both or neither.
    if (f > field) {
      if (begin) *begin = *end = start;
      return std::nullopt;
    }
    size_t payloadStart = in.position();
    // The result is ignored; data is taken to have passed validate.
    skipPayload(s.type(f), in);
    if (f == field) {
      if (begin) *begin = start, *end = in.position();
      return data.substr(payloadStart, in.position() - payloadStart);
    }
  }
  // Absent and above every stored field: it would be appended at the end.
  if (begin) *begin = *end = data.size();
  return std::nullopt;
}

}  // namespace

bool RepeatRule::valid() const {
  if (kind == RepeatKind::None) return true;
  // The interval is stored as a u16.
  if (interval < 1 || interval > 0xFFFF) return false;
  if (kind == RepeatKind::Weekly && (dayMask & 0x7F) == 0) return false;
  // Bit 7 of the mask is rejected for every kind, not only weekly.
  if (dayMask & 0x80) return false;
  // The kind check depends on the enum's numeric order.
  return weekIndex <= 4 && weekStart <= 6 && kind <= RepeatKind::YearlyByDay;
}

int RowCodec::checkType(const Schema& s, int field, std::initializer_list<FieldType> allowed) {
  FieldType t = s.type(field);
  if (t == FieldType::None) return kBadField;
  for (FieldType a : allowed)
    if (a == t) return kOk;
  return kWrongType;
}

std::optional<int64_t> RowCodec::getNumber(const Schema& s, const Row& r, int field) {
  // Header fields live in Row members, not in data, so they need no type check.
  if (field == kRecordIdField) return r.id;
  if (field == kStatusField) return r.status;
  if (field == kPlacementField) return r.placement;
  if (checkType(s, field, {FieldType::Integer, FieldType::Time, FieldType::Boolean}) != kOk)
    return std::nullopt;
  auto p = locate(s, r.data, field);
  if (!p) return std::nullopt;
  return numberIn(s, field, *p);
}

int64_t RowCodec::numberIn(const Schema& s, int field, std::string_view payload) {
  ByteReader in(payload);
  switch (s.type(field)) {
    case FieldType::Integer:
      return in.i32();
    case FieldType::Time:
      return in.i64();
    default:
      return in.u8();
  }
}

std::optional<std::string_view> RowCodec::getBytes(const Schema& s, const Row& r, int field) {
  if (checkType(s, field, {FieldType::String, FieldType::Blob}) != kOk) return std::nullopt;
  auto p = locate(s, r.data, field);
  if (!p) return std::nullopt;
  return bytesIn(*p);
}

std::string_view RowCodec::bytesIn(std::string_view payload) {
  ByteReader in(payload);
  return in.str();
}

CategoryIds RowCodec::getCategories(const Schema& s, const Row& r, int field) {
  if (checkType(s, field, {FieldType::Categories}) != kOk) return {};
  auto p = locate(s, r.data, field);
  if (!p) return {};
  // Skips the count byte; the ids are taken from the payload's length.
  return CategoryIds(p->begin() + 1, p->end());
}

std::optional<RepeatRule> RowCodec::getRepeat(const Schema& s, const Row& r, int field) {
  if (checkType(s, field, {FieldType::Repeat}) != kOk) return std::nullopt;
  auto p = locate(s, r.data, field);
  if (!p) return std::nullopt;
  return repeatIn(*p);
}

RepeatRule RowCodec::repeatIn(std::string_view payload) {
  ByteReader in(payload);
  RepeatRule rule;
  // No range checks; the payload comes from validated data.
  rule.kind = RepeatKind(in.u8());
  rule.interval = in.u16();
  rule.end = in.i64();
  rule.dayMask = in.u8();
  rule.weekIndex = in.u8();
  rule.weekStart = in.u8();
  size_t n = size_t(in.varint());
  rule.exceptions.reserve(n);
  for (size_t i = 0; i < n; ++i) rule.exceptions.push_back(in.i64());
  return rule;
}

bool RowCodec::has(const Schema& s, const Row& r, int field) {
  if (field >= 0 && field < kHeaderFields) return true;
  return locate(s, r.data, field).has_value();
}

void RowCodec::payloads(const Schema& s, const Row& r, std::initializer_list<int> fields,
                        std::optional<std::string_view>* out) {
  const int* wanted = fields.begin();
  const size_t count = fields.size();
  // out must hold fields.size() entries; each is reset first, so absent fields stay nullopt.
  for (size_t i = 0; i < count; ++i) out[i].reset();
  const std::string_view data = r.data;
  ByteReader in(data);
  size_t i = 0;
  while (i < count && !in.atEnd()) {
    const int f = in.u8();
    while (i < count && wanted[i] < f) ++i;
    if (i == count) break;
    const size_t payloadStart = in.position();
    skipPayload(s.type(f), in);
    // An unwanted f leaves i as it is; its payload has been skipped either way.
    if (f == wanted[i]) out[i++] = data.substr(payloadStart, in.position() - payloadStart);
  }
}

void RowCodec::replace(const Schema& s, Row& r, int field, const std::string* payload) {
  size_t begin = 0, end = 0;
  // For an absent field begin equals end, so the replace inserts at its sorted place.
  locate(s, r.data, field, &begin, &end);
  std::string whole;
  if (payload) {
    whole.reserve(payload->size() + 1);
    whole.push_back(char(field));
    whole += *payload;
  }
  // A null payload leaves whole empty, which erases the field.
  r.data.replace(begin, end - begin, whole);
}

int RowCodec::setNumber(const Schema& s, Row& r, int field, int64_t value) {
  // The comma operator assigns the header member, truncated to its width, and returns kOk.
  if (field == kRecordIdField) return r.id = uint32_t(value), kOk;
  if (field == kStatusField) return r.status = uint8_t(value), kOk;
  if (field == kPlacementField) return r.placement = int32_t(value), kOk;
  if (int rc = checkType(s, field, {FieldType::Integer, FieldType::Time, FieldType::Boolean}); rc != kOk)
    return rc;
  std::string p;
  ByteWriter out(p);
  switch (s.type(field)) {
    case FieldType::Integer:
      out.i32(int32_t(value));
      break;
    case FieldType::Time:
      out.i64(value);
      break;
    default:
      // Any nonzero value is stored as 1.
      out.u8(value ? 1 : 0);
      break;
  }
  replace(s, r, field, &p);
  return kOk;
}

int RowCodec::setBytes(const Schema& s, Row& r, int field, std::string_view value) {
  if (int rc = checkType(s, field, {FieldType::String, FieldType::Blob}); rc != kOk) return rc;
  // An empty String is removed, while an empty Blob is written as an empty length-prefixed
  // payload.
  if (value.empty() && s.type(field) == FieldType::String) {
    replace(s, r, field, nullptr);
    return kOk;
  }
  std::string p;
  ByteWriter(p).str(value);
  replace(s, r, field, &p);
  return kOk;
}

int RowCodec::setCategories(const Schema& s, Row& r, int field, const CategoryIds& ids) {
  if (int rc = checkType(s, field, {FieldType::Categories}); rc != kOk) return rc;
  // The count must fit the payload's single count byte.
  if (ids.size() > 255) return kBadArgument;
  if (ids.empty()) {
    replace(s, r, field, nullptr);
    return kOk;
  }
  std::string p;
  ByteWriter out(p);
  out.u8(uint8_t(ids.size()));
  for (uint8_t id : ids) out.u8(id);
  replace(s, r, field, &p);
  return kOk;
}

int RowCodec::setRepeat(const Schema& s, Row& r, int field, const RepeatRule& rule) {
  if (int rc = checkType(s, field, {FieldType::Repeat}); rc != kOk) return rc;
  if (!rule.valid()) return kBadArgument;
  if (rule.kind == RepeatKind::None) {
    replace(s, r, field, nullptr);
    return kOk;
  }
  std::string p;
  ByteWriter out(p);
  out.u8(uint8_t(rule.kind));
  // valid() limits the interval to 0xFFFF, so the cast loses nothing.
  out.u16(uint16_t(rule.interval));
  out.i64(rule.end);
  out.u8(rule.dayMask);
  out.u8(rule.weekIndex);
  out.u8(rule.weekStart);
  // The order must match skipPayload and repeatIn.
  out.varint(rule.exceptions.size());
  for (int64_t e : rule.exceptions) out.i64(e);
  replace(s, r, field, &p);
  return kOk;
}

void RowCodec::reset(const Schema& s, Row& r, int field) {
  // Header fields and fields the schema doesn't know are left alone.
  if (field >= kHeaderFields && s.type(field) != FieldType::None) replace(s, r, field, nullptr);
}

bool RowCodec::validate(const Schema& s, std::string_view data) {
  ByteReader in(data);
  // last starts below the first data field, and f <= last rejects header numbers, duplicates and
  // descending order alike.
  int last = kHeaderFields - 1;
  while (!in.atEnd()) {
    int f = in.u8();
    if (f <= last || s.type(f) == FieldType::None) return false;
    if (!skipPayload(s.type(f), in)) return false;
    last = f;
  }
  return in.ok();
}

}  // namespace skarn::tabula
