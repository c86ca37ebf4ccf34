#include "outside/tabula/TableFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "outside/tabula/Bytes.h"
#include "outside/tabula/Crc32.h"
#include "outside/tabula/Result.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FaultInjection.h"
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

// The body of a large file, read a window at a time (so that opening a file never needs a fresh
// whole-file buffer) with the reading interface of ByteReader. The checksum runs over every byte
// as it arrives. A string view it hands out stays valid until its next call.
class StreamedBody {
 public:
  StreamedBody(std::istream& file, uint64_t begin, uint64_t end, uint32_t crc)
      : m_file(file), m_start(begin), m_end(end), m_crc(crc) {}

  bool ok() const { return m_ok; }
  bool readFailed() const { return m_readFailed; }
  uint32_t crc() const { return m_crc; }
  bool atEnd() const { return remaining() == 0; }
  uint64_t remaining() const { return m_end - (m_start + m_pos); }

  uint8_t u8() { return uint8_t(fixed(1)); }
  uint16_t u16() { return uint16_t(fixed(2)); }
  uint32_t u32() { return uint32_t(fixed(4)); }
  int32_t i32() { return int32_t(uint32_t(fixed(4))); }
  uint64_t varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!ensure(1)) return fail();
      const auto b = uint8_t(m_window[m_pos++]);
      v |= uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return fail();
  }
  std::string_view str() {
    const uint64_t n = varint();
    if (!m_ok || n > remaining() || !ensure(size_t(n))) {
      fail();
      return {};
    }
    std::string_view b(m_window.get() + m_pos, size_t(n));
    m_pos += size_t(n);
    return b;
  }

 private:
  static constexpr size_t kWindow = size_t(TableFile::kWholeImageLimit);

  uint64_t fail() {
    m_ok = false;
    return 0;
  }
  uint64_t fixed(int n) {
    if (!ensure(size_t(n))) return fail();
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(uint8_t(m_window[m_pos + size_t(i)])) << (8 * i);
    m_pos += size_t(n);
    return v;
  }
  // Makes the next n bytes of the body contiguous in the window; false past the body's end.
  bool ensure(size_t n) {
    if (m_have - m_pos >= n) return true;
    if (!m_ok || n > remaining()) return false;
    const size_t keep = m_have - m_pos;
    const size_t capacity = std::max(kWindow, n);
    if (capacity > m_capacity) {
      auto wider = std::make_unique_for_overwrite<char[]>(capacity);
      if (keep) std::memcpy(wider.get(), m_window.get() + m_pos, keep);
      m_window = std::move(wider);
      m_capacity = capacity;
    } else if (keep) {
      std::memmove(m_window.get(), m_window.get() + m_pos, keep);
    }
    m_start += m_pos;
    m_pos = 0;
    m_have = keep;
    const uint64_t unread = m_end - (m_start + m_have);
    const auto want = size_t(std::min<uint64_t>(m_capacity - m_have, unread));
    if (!m_file.read(m_window.get() + m_have, std::streamsize(want))) {
      m_readFailed = true;
      return m_ok = false;
    }
    m_crc = Crc32::update(m_crc, std::string_view(m_window.get() + m_have, want));
    m_have += want;
    return true;
  }

  std::istream& m_file;
  uint64_t m_start;  // file offset of the window's first byte
  uint64_t m_end;    // file offset where the body ends
  uint32_t m_crc;
  std::unique_ptr<char[]> m_window;
  size_t m_capacity = 0;
  size_t m_pos = 0;
  size_t m_have = 0;
  bool m_ok = true;
  bool m_readFailed = false;
};

// Reads the part between header and trailer into a fresh store; false on any inconsistency.
template <class Reader>
bool decodeBody(Reader& in, const Schema& expected, RecordStore& fresh) {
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
  // The rows' field strings go side by side into one block: at most what the rows' other bytes
  // leave of the body.
  size_t room = size_t(in.remaining() - rowCount * 11);
  char* text = fresh.addTextBlock(room);
  uint32_t maxId = 0;
  for (uint64_t i = 0; i < rowCount; ++i) {
    Row r;
    r.id = in.u32();
    r.status = in.u8();
    uint8_t attributes = in.u8();
    r.archived = attributes & 1;
    r.placement = in.i32();
    std::string_view data = in.str();
    if (!in.ok() || (attributes & ~1u) || data.size() > room || !RowCodec::validate(fileSchema, data))
      return false;
    if (!data.empty()) {
      std::memcpy(text, data.data(), data.size());
      r.data = RowData::inBlock(text, data.size());
      text += data.size();
      room -= data.size();
    }
    maxId = std::max(maxId, r.id);
    rows.push_back(std::move(r));
  }
  if (maxId >= fresh.nextId()) fresh.setNextId(maxId + 1);
  return in.ok() && in.atEnd();
}

}  // namespace

namespace {

// Writes a store's file image through a buffer of about kPiece bytes, handing each full piece to
// `put`; the checksum and the size in the trailer run over the pieces already handed on. Answers
// false as soon as `put` does.
template <class Put>
bool encodeInPieces(const RecordStore& store, size_t piece, Put&& put) {
  std::string image;
  image.reserve(piece + 256);
  uint64_t handed = 0;
  uint32_t crc = 0;
  auto handOn = [&] {
    crc = Crc32::update(crc, image);
    handed += image.size();
    const bool ok = put(std::string_view(image));
    image.clear();
    return ok;
  };
  ByteWriter out(image);
  putKind(out, store.schema().kind());
  out.bytes(kMagic);
  out.u16(TableFile::kVersion);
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
    if (image.size() >= piece && !handOn()) return false;
  }
  out.bytes(kEndMagic);
  out.u64(handed + image.size() + 12);  // the size field and the checksum follow
  out.u32(Crc32::update(crc, image));
  return handOn();
}

// A save writes the image a megabyte at a time: a large table needs no buffer of its own size.
constexpr size_t kSavePiece = size_t(1) << 20;

}  // namespace

std::string TableFile::encode(const RecordStore& store) {
  size_t estimate = 256;
  for (const Row& r : store.rows()) estimate += r.data.size() + 16;
  std::string image;
  image.reserve(estimate);
  encodeInPieces(store, estimate, [&](std::string_view piece) {
    image.append(piece);
    return true;
  });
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
  std::error_code sizeError;
  const uint64_t size = std::filesystem::file_size(path, sizeError);
  if (!sizeError && size > kWholeImageLimit) {
    // Large tables are read a window at a time instead of as one image.
    if (FaultInjection::shouldFail(FaultInjection::Op::Open, path)) return kReadError;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kReadError;
    return readStreamed(in, size, store, path);
  }
  std::optional<std::string> image = WholeFile::read(path);
  if (!image) return kReadError;
  return decode(*image, store);
}

// The checks of decode in the same order, on the header and the trailer read alone; then the body
// a window at a time, its checksum compared once all of it has been read.
int TableFile::readStreamed(std::istream& in, uint64_t size, RecordStore& store,
                            const std::filesystem::path& path) {
  char head[kHeaderSize];
  char tail[kTrailerSize];
  if (!in.read(head, kHeaderSize) || !in.seekg(std::streamoff(size - kTrailerSize)) ||
      !in.read(tail, kTrailerSize) || !in.seekg(kHeaderSize) ||
      FaultInjection::shouldFail(FaultInjection::Op::Read, path))
    return kReadError;
  const std::string_view header(head, kHeaderSize);
  if (header.substr(4, 4) != kMagic) return kNotATable;
  ByteReader fields(header);
  fields.u32();
  fields.u32();
  if (fields.u16() > kVersion) return kNewerVersion;
  if (getKind(header) != store.schema().kind()) return kWrongKind;

  ByteReader trailer(std::string_view(tail, kTrailerSize));
  bool endMark = trailer.bytes(4) == kEndMagic;
  uint64_t recordedSize = trailer.u64();
  uint32_t recordedCrc = trailer.u32();
  if (!endMark || recordedSize != size) return recordedSize > size || !endMark ? kTruncated : kDamaged;

  RecordStore fresh(store.schema());
  fresh.setMaxRecords(store.maxRecords());
  StreamedBody body(in, kHeaderSize, size - kTrailerSize, Crc32::of(header));
  const bool decoded = decodeBody(body, store.schema(), fresh);
  if (body.readFailed()) return kReadError;
  if (!decoded) return kDamaged;
  if (Crc32::update(body.crc(), std::string_view(tail, kTrailerSize - 4)) != recordedCrc) return kDamaged;
  fresh.setDirty(false);
  store = std::move(fresh);
  return kOk;
}

int TableFile::write(const std::filesystem::path& path, RecordStore& store) {
  const bool written = AtomicFile::writeStreamed(
      path, [&](const AtomicFile::Sink& sink) { return encodeInPieces(store, kSavePiece, sink); });
  if (!written) return kWriteError;
  store.setDirty(false);
  return kOk;
}

uint32_t TableFile::peekKind(const std::filesystem::path& path) {
  std::optional<std::string> image = WholeFile::read(path);
  if (!image || image->size() < 4) return 0;
  return getKind(std::string_view(*image).substr(0, 4));
}

}  // namespace skarn::tabula
