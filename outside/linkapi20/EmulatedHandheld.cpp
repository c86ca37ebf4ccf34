/*
 * Keeps a folder-backed model of a handheld: each database is a text file that is parsed into a
 * HandheldDatabase on first use and cached in m_open. m_written holds the text last read or
 * written, so save() rewrites only changed files. parseDatabase reads lines through LineReader,
 * splits them with Words and catches repeated record ids through RecordIds; formatDatabase writes
 * the same form back. A failed save drops the database from the cache, so the next database() call
 * reads the file again.
 */
#include "outside/linkapi20/EmulatedHandheld.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "platform/base/AtomicFile.h"
#include "platform/base/Roots.h"
#include "platform/base/WholeFile.h"

namespace skarn::linkapi {

namespace {

constexpr const char* kDbMagic = "SKARN-HANDHELD-DATABASE 1";
constexpr const char* kDeviceMagic = "SKARN-HANDHELD 1";
constexpr size_t kMaxAppInfo = 0x4000;
constexpr size_t kMaxData = 0xFFFF;

// Two lowercase digits per byte, high nibble first: the bytes 0x0A 0xFF give "0aff".
std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Inverse of toHex, accepting either case. "-" stands for no bytes, as formatDatabase writes for
// empty fields. An odd length or a non-hex digit gives nullopt.
std::optional<std::string> fromHex(std::string_view hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += char(hi << 4 | lo);
  }
  return out;
}

// The word's four bytes, most significant first, as eight hex digits: 0x12345678 gives "12345678".
std::string creatorText(uint32_t c) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += char((c >> shift) & 0xFF);
  return toHex(s);
}

// Plain decimal with no sign. At most ten digits keeps v below 10,000,000,000, well inside 64
// bits, so the check against max cannot be fooled by overflow.
std::optional<uint32_t> number(std::string_view text, uint32_t max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > max) return std::nullopt;
  return uint32_t(v);
}

// Needs exactly eight hex digits, read most significant byte first, so hexWord(creatorText(w))
// gives w back.
std::optional<uint32_t> hexWord(std::string_view text) {
  auto bytes = fromHex(text);
  if (!bytes || bytes->size() != 4) return std::nullopt;
  uint32_t v = 0;
  for (unsigned char c : *bytes) v = v << 8 | c;
  return v;
}

// The lines of a text as views into it, each without its line feed; a last line feed ends the
// last line rather than starting an empty one.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_text(text) {}
  bool next(std::string_view& line) {
    if (m_at >= m_text.size()) return false;
    // With no further line feed, find gives npos and the line runs to the end of the text.
    const size_t end = std::min(m_text.find('\n', m_at), m_text.size());
    line = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    return true;
  }
  // The lines not read yet (at most).
  size_t linesLeft() const {
    // A trailing line feed counts as one more line: for "a\nb\n" this gives 3, though next()
    // yields only 2.
    return m_at >= m_text.size() ? 0 : size_t(std::count(m_text.begin() + m_at, m_text.end(), '\n')) + 1;
  }

 private:
  std::string_view m_text;
  size_t m_at = 0;
};

// The blank-separated words of a line: the first five as views, and how many there are.
struct Words {
  static constexpr size_t kKept = 5;
  explicit Words(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t at = 0;
    while (true) {
      while (at < line.size() && blank(line[at])) ++at;
      if (at == line.size()) break;
      const size_t start = at;
      while (at < line.size() && !blank(line[at])) ++at;
      // Words past the fifth are counted but not kept. A record line with a sixth word therefore
      // has count 6 and fails the args == 4 test.
      if (count < kKept) word[count] = line.substr(start, at - start);
      ++count;
    }
  }
  std::string_view word[kKept];
  size_t count = 0;
};

// The record ids met so far. Files list them mostly in rising order, where a new id cannot repeat
// an earlier one; only from the first id out of order on are the ids kept in a set.
class RecordIds {
 public:
  // False when the id was met before.
  bool add(uint32_t id, const std::vector<HandheldRecord>& earlier) {
    // While ids strictly rise, no set is built. The first id at or below the largest leaves this
    // path for good.
    if (id > m_largest && !m_kept) {
      m_largest = id;
      return true;
    }
    if (!m_kept) {
      m_kept = true;
      // The earlier records all passed the fast path, so seeding the set with them exposes later
      // repeats of their ids. Reserving earlier's capacity, which the parser sized to the line
      // count, spares rehashing.
      m_seen.reserve(earlier.capacity());
      for (const HandheldRecord& r : earlier) m_seen.insert(r.id);
    }
    m_largest = std::max(m_largest, id);
    return m_seen.insert(id).second;
  }
  uint32_t largest() const { return m_largest; }

 private:
  uint32_t m_largest = 0;
  bool m_kept = false;
  std::unordered_set<uint32_t> m_seen;
};

}  // namespace

HandheldRecord* HandheldDatabase::find(uint32_t id) {
  auto it =
      std::find_if(records.begin(), records.end(), [id](const HandheldRecord& r) { return r.id == id; });
  return it == records.end() ? nullptr : &*it;
}

uint32_t HandheldDatabase::add(HandheldRecord record) {
  if (record.id == 0) {
    // Returns 0 when nextId is 0 or past kMaxRecordId, so no id outside 1 to kMaxRecordId is
    // handed out.
    if (nextId == 0 || nextId > EmulatedHandheld::kMaxRecordId) return 0;
    record.id = nextId++;
  } else if (record.id >= nextId) {
    nextId = record.id + 1;
  }
  records.push_back(std::move(record));
  return records.back().id;
}

// Header lines come in a fixed order, then one record line per record in vector order. Id,
// attributes and category are written in decimal and data in hex, the form parseDatabase reads
// back.
std::string formatDatabase(const HandheldDatabase& db) {
  std::ostringstream out;
  out << kDbMagic << "\n";
  out << "name " << db.name << "\n";
  out << "creator " << creatorText(db.creator) << "\n";
  out << "type " << creatorText(db.type) << "\n";
  out << "nextid " << db.nextId << "\n";
  out << "appinfo " << (db.appInfo.empty() ? "-" : toHex(db.appInfo)) << "\n";
  for (const auto& r : db.records)
    out << "record " << r.id << ' ' << unsigned(r.attributes) << ' ' << unsigned(r.category) << ' '
        << (r.data.empty() ? "-" : toHex(r.data)) << "\n";
  return out.str();
}

std::optional<HandheldDatabase> parseDatabase(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why, int line) -> std::optional<HandheldDatabase> {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  LineReader in(text);
  std::string_view line;
  // Line numbers count from 1 and include blank lines, so errors point at the file's own lines.
  int lineNo = 1;
  if (!in.next(line) || line != kDbMagic) return fail("not a handheld database", 1);
  HandheldDatabase db;
  // Room for every record at once: a list grown one by one moves its records and takes fresh
  // memory at each step, which at 65,535 records costs more than the parse.
  db.records.reserve(std::min(in.linesLeft(), EmulatedHandheld::kMaxRecords));
  RecordIds ids;
  while (in.next(line)) {
    ++lineNo;
    const Words words(line);
    if (words.count == 0) continue;
    const std::string_view key = words.word[0];
    const size_t args = words.count - 1;
    const std::string_view arg = args ? words.word[1] : std::string_view();
    // A key may repeat, and the last line wins. A name, creator, type or nextid line with a wrong
    // argument count or value fails its branch and ends as "unknown line"; appinfo and record
    // lines report their own errors.
    if (key == "name" && args == 1 && EmulatedHandheld::validName(std::string(arg))) {
      db.name = arg;
    } else if ((key == "creator" || key == "type") && args == 1 && hexWord(arg)) {
      (key == "creator" ? db.creator : db.type) = *hexWord(arg);
    } else if (key == "nextid" && args == 1 && number(arg, EmulatedHandheld::kMaxRecordId + 1) &&
               *number(arg, EmulatedHandheld::kMaxRecordId + 1) != 0) {
      // Accepts kMaxRecordId + 1, the value left once the last id is used, but never 0.
      db.nextId = *number(arg, EmulatedHandheld::kMaxRecordId + 1);
    } else if (key == "appinfo" && args == 1) {
      auto bytes = fromHex(arg);
      if (!bytes || bytes->size() > kMaxAppInfo) return fail("bad application-info block", lineNo);
      db.appInfo = *bytes;
    } else if (key == "record" && args == 4) {
      auto id = number(words.word[1], EmulatedHandheld::kMaxRecordId);
      auto attr = number(words.word[2], 0xFF);
      auto cat = number(words.word[3], 15);
      auto data = fromHex(words.word[4]);
      if (!id || *id == 0 || !attr || !cat || !data || data->size() > kMaxData)
        return fail("bad record", lineNo);
      // The repeat test runs before the count limit, and ids.add sees only the records before this
      // one.
      if (!ids.add(*id, db.records)) return fail("record id " + std::to_string(*id) + " used twice", lineNo);
      if (db.records.size() >= EmulatedHandheld::kMaxRecords)
        return fail("more than " + std::to_string(EmulatedHandheld::kMaxRecords) + " records", lineNo);
      db.records.push_back({*id, uint8_t(*attr), uint8_t(*cat), std::move(*data)});
    } else {
      return fail("unknown line", lineNo);
    }
  }
  if (db.name.empty()) return fail("no name", lineNo);
  // Ids are never reused, whichever line came first: the next one passes every record's.
  db.nextId = std::max(db.nextId, ids.largest() + 1);
  // Records 7 and 3 with nextid 4 leave nextId at 8. largest() never passes kMaxRecordId, so the
  // sum cannot overflow.
  return db;
}

EmulatedHandheld::EmulatedHandheld(std::filesystem::path folder) : m_folder(std::move(folder)) {
  Roots::createPrivateFolders(m_folder);
  // When the device file gives nothing, the text is empty and the default OS version stays. Only
  // "os" pairs after the right first line are used, and an os value that is not eight hex digits
  // is skipped.
  std::istringstream in(WholeFile::read(m_folder / "handheld.txt").value_or(std::string()));
  std::string magic, key;
  if (std::getline(in, magic) && magic == kDeviceMagic) {
    std::string value;
    while (in >> key >> value)
      if (key == "os") {
        if (auto v = hexWord(value)) m_osVersion = *v;
      }
  }
}

bool EmulatedHandheld::setOsVersion(uint32_t version) {
  // The version is kept in memory even when the file write fails; only the return value and
  // lastError() show the failure.
  m_osVersion = version;
  std::string body = std::string(kDeviceMagic) + "\nos " + creatorText(version) + "\n";
  return AtomicFile::write(m_folder / "handheld.txt", body, &m_error);
}

bool EmulatedHandheld::validName(const std::string& name) {
  // Blanks and line ends are refused because the name line must parse as one word. Separators are
  // refused because the name becomes a file name inside m_folder.
  return !name.empty() && name.size() <= 31 && name[0] != '.' &&
         name.find_first_of("/\\ \t\r\n") == std::string::npos;
}

std::filesystem::path EmulatedHandheld::fileOf(const std::string& name) const {
  return m_folder / (name + ".hdb");
}

HandheldDatabase* EmulatedHandheld::database(const std::string& name) {
  if (auto it = m_open.find(name); it != m_open.end()) return it->second.get();
  if (!validName(name)) {
    m_error = "bad database name";
    return nullptr;
  }
  bool missing = false;
  m_damaged = false;
  std::optional<std::string> text = WholeFile::read(fileOf(name), &m_error, &missing);
  if (!text) {
    if (missing) m_error = "no such database";
    // Only a file that exists but could not be read counts as damaged.
    m_damaged = !missing;
    return nullptr;
  }
  std::string why;
  auto db = parseDatabase(*text, &why);
  if (!db) {
    m_error = fileOf(name).string() + ": " + why;
    m_damaged = true;
    return nullptr;
  }
  db->name = name;
  // Keeping the text as read lets save() skip the write while nothing has changed.
  m_written[name] = std::move(*text);
  auto& slot = m_open[name];
  slot = std::make_unique<HandheldDatabase>(std::move(*db));
  return slot.get();
}

bool EmulatedHandheld::exists(const std::string& name) const {
  std::error_code ec;
  return validName(name) && std::filesystem::exists(fileOf(name), ec);
}

HandheldDatabase* EmulatedHandheld::create(const std::string& name, uint32_t creator, uint32_t type) {
  if (!validName(name)) {
    m_error = "bad database name";
    return nullptr;
  }
  if (m_open.count(name) || exists(name)) {
    m_error = "a database of that name exists";
    return nullptr;
  }
  auto db = std::make_unique<HandheldDatabase>();
  db->name = name;
  db->creator = creator;
  db->type = type;
  auto& slot = m_open[name];
  slot = std::move(db);
  // The new database is written at once. It has no m_written entry, so save() cannot skip it, and
  // on failure save() removes it from m_open again.
  if (!save(name)) return nullptr;
  return slot.get();
}

bool EmulatedHandheld::remove(const std::string& name) {
  // The cached copy goes first, so a later database() cannot return the removed data. The result
  // is false when there was no file to delete.
  discard(name);
  std::error_code ec;
  return std::filesystem::remove(fileOf(name), ec);
}

bool EmulatedHandheld::save(const std::string& name) {
  auto it = m_open.find(name);
  if (it == m_open.end()) return true;
  std::string text = formatDatabase(*it->second);
  if (auto written = m_written.find(name); written != m_written.end() && written->second == text) return true;
  if (AtomicFile::write(fileOf(name), text, &m_error)) {
    m_written[name] = std::move(text);
    return true;
  }
  // After a failed write the cache is dropped, so the next database() reads the old file rather
  // than the unsaved changes.
  discard(name);
  return false;
}

void EmulatedHandheld::discard(const std::string& name) {
  m_open.erase(name);
  m_written.erase(name);
}

bool EmulatedHandheld::saveAll() {
  bool ok = true;
  std::vector<std::string> names;
  // Names are copied first because save() may erase from m_open while the loop runs.
  for (const auto& entry : m_open) names.push_back(entry.first);
  // save runs before the &&, so every database is tried even after a failure.
  for (const auto& name : names) ok = save(name) && ok;
  return ok;
}

}  // namespace skarn::linkapi
