#include "outside/tabula/TableFile.h"

#include <system_error>

#include "outside/tabula/Bytes.h"
#include "outside/tabula/Crc32.h"
#include "outside/tabula/Result.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"

namespace skarn::tabula {

namespace {

constexpr std::string_view kMagic = "SKTB";
constexpr std::string_view kEndMagic = "SKTE";
constexpr size_t kHeaderSize = 12;   // kind, magic, version, reserved
constexpr size_t kTrailerSize = 16;  // end magic, file size, checksum

void putKind(ByteWriter& out, uint32_t kind) {
  for (int shift = 24; shift >= 0; shift -= 8) out.u8(uint8_t(kind >> shift));
}

uint32_t getKind(std::string_view b) {
  uint32_t k = 0;
  for (int i = 0; i < 4; ++i) k = k << 8 | uint8_t(b[size_t(i)]);
  return k;
}

// Reads the part between header and trailer into a fresh store; false on any inconsistency.
bool decodeBody(ByteReader& in, const Schema& expected, RecordStore& fresh) {
  size_t fieldCount = in.u16();
  if (!in.ok() || fieldCount > size_t(expected.fieldCount())) return false;
  std::vector<FieldType> types;
  for (size_t i = 0; i < fieldCount; ++i) {
    auto t = FieldType(in.u8());
    if (t != FieldType::None && t != expected.type(int(i))) return false;
    types.push_back(t);
  }
  Schema fileSchema(expected.kind(), std::move(types));
  fresh.setNextId(in.u32());

  uint64_t valueCount = in.varint();
  if (valueCount > in.remaining()) return false;
  for (uint64_t i = 0; i < valueCount && in.ok(); ++i) {
    std::string key(in.str());
    fresh.values()[key] = std::string(in.str());
  }

  size_t categoryCount = in.u8();
  std::vector<Category> cats;
  for (size_t i = 0; i < categoryCount && in.ok(); ++i) {
    Category c;
    c.id = in.u8();
    c.flags = in.u8();
    c.colour = in.u32();
    c.name = in.str();
    cats.push_back(std::move(c));
  }
  if (!in.ok() || !fresh.categories().assign(std::move(cats))) return false;

  uint64_t rowCount = in.u32();
  // Each row takes at least 11 bytes: a bad count cannot make us reserve a huge vector.
  if (rowCount > in.remaining() / 11) return false;
  auto& rows = fresh.rows();
  rows.reserve(size_t(rowCount));
  uint32_t maxId = 0;
  for (uint64_t i = 0; i < rowCount; ++i) {
    Row r;
    r.id = in.u32();
    r.status = in.u8();
    uint8_t attributes = in.u8();
    r.archived = attributes & 1;
    r.placement = in.i32();
    std::string_view data = in.str();
    if (!in.ok() || (attributes & ~1u) || !RowCodec::validate(fileSchema, data)) return false;
    r.data = data;
    maxId = std::max(maxId, r.id);
    rows.push_back(std::move(r));
  }
  if (maxId >= fresh.nextId()) fresh.setNextId(maxId + 1);
  return in.ok() && in.atEnd();
}

}  // namespace

std::string TableFile::encode(const RecordStore& store) {
  size_t estimate = 256;
  for (const Row& r : store.rows()) estimate += r.data.size() + 16;
  std::string image;
  image.reserve(estimate);
  ByteWriter out(image);
  putKind(out, store.schema().kind());
  out.bytes(kMagic);
  out.u16(kVersion);
  out.u16(0);

  const Schema& s = store.schema();
  out.u16(uint16_t(s.fieldCount()));
  for (FieldType t : s.types()) out.u8(uint8_t(t));
  out.u32(store.nextId());
  out.varint(store.values().size());
  for (const auto& [key, value] : store.values()) {
    out.str(key);
    out.str(value);
  }
  const auto& cats = store.categories().items();
  out.u8(uint8_t(cats.size()));
  for (const Category& c : cats) {
    out.u8(c.id);
    out.u8(c.flags);
    out.u32(c.colour);
    out.str(c.name);
  }
  out.u32(uint32_t(store.size()));
  for (const Row& r : store.rows()) {
    out.u32(r.id);
    out.u8(r.status);
    out.u8(r.archived ? 1 : 0);
    out.i32(r.placement);
    out.str(r.data);
  }
  out.bytes(kEndMagic);
  out.u64(image.size() + 12);  // the size field and the checksum follow
  out.u32(Crc32::of(image));
  return image;
}

int TableFile::decode(std::string_view image, RecordStore& store) {
  if (image.size() < kHeaderSize || image.substr(4, 4) != kMagic) {
    return image.size() < kHeaderSize && kMagic.starts_with(image.substr(std::min<size_t>(4, image.size())))
               ? kTruncated
               : kNotATable;
  }
  ByteReader header(image.substr(0, kHeaderSize));
  header.u32();
  header.u32();
  if (header.u16() > kVersion) return kNewerVersion;
  if (getKind(image) != store.schema().kind()) return kWrongKind;
  if (image.size() < kHeaderSize + kTrailerSize) return kTruncated;

  ByteReader trailer(image.substr(image.size() - kTrailerSize));
  bool endMark = trailer.bytes(4) == kEndMagic;
  uint64_t recordedSize = trailer.u64();
  uint32_t recordedCrc = trailer.u32();
  if (!endMark || recordedSize != image.size())
    return recordedSize > image.size() || !endMark ? kTruncated : kDamaged;
  if (Crc32::of(image.substr(0, image.size() - 4)) != recordedCrc) return kDamaged;

  RecordStore fresh(store.schema());
  fresh.setMaxRecords(store.maxRecords());
  ByteReader body(image.substr(kHeaderSize, image.size() - kHeaderSize - kTrailerSize));
  if (!decodeBody(body, store.schema(), fresh)) return kDamaged;
  fresh.setDirty(false);
  store = std::move(fresh);
  return kOk;
}

int TableFile::read(const std::filesystem::path& path, RecordStore& store) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (ec) return kReadError;
    RecordStore fresh(store.schema());
    fresh.setMaxRecords(store.maxRecords());
    store = std::move(fresh);
    return kFileMissing;
  }
  std::optional<std::string> image = WholeFile::read(path);
  if (!image) return kReadError;
  return decode(*image, store);
}

int TableFile::write(const std::filesystem::path& path, RecordStore& store) {
  if (!AtomicFile::write(path, encode(store))) return kWriteError;
  store.setDirty(false);
  return kOk;
}

uint32_t TableFile::peekKind(const std::filesystem::path& path) {
  std::optional<std::string> image = WholeFile::read(path);
  if (!image || image->size() < 4) return 0;
  return getKind(std::string_view(*image).substr(0, 4));
}

}  // namespace skarn::tabula
