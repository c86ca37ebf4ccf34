/*
 * Keeps the user list in memory and moves it to and from one text file. load reads and parses the
 * whole file. update takes an exclusive lock file, reloads, runs the caller's change and writes
 * the serialized list atomically only when the change asks for it. User lines carry id, name,
 * folder and password hash as quoted fields, and value lines attach (section, key) texts to a user
 * listed earlier. Parsing reads fields with LineReader and checks ids and case-blind names through
 * two UserIndex tables, while the loaded list itself is searched linearly; remove never lowers
 * m_nextId and serialize writes it, so freed ids stay used.
 */
#include "outside/userstore/UserDatabase.h"

#include "platform/base/QuotedText.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/CFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Roots.h"
#include "platform/base/Utf.h"
#include "platform/base/WholeFile.h"

namespace skarn {

namespace {

constexpr std::string_view kHeader = "SKARN USERS 1";
constexpr int kLockAttempts = 500;  // 10 ms apart: at most about five seconds
// Upper bound, in bytes, of a folder base before a number is appended; the cut never splits a
// UTF-8 sequence.
constexpr size_t kMaxFolderBytes = 32;

// Lengths must match first, then bytes are compared through tolower on unsigned char, so no byte
// of a UTF-8 sequence is passed to tolower as a negative value.
bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string quote(std::string_view text) {
  return skarn::QuotedText::quote(text);
}

// Each byte is folded to lower case before it is mixed in, so two names that equalNoCase calls
// equal always get the same hash and follow the same probe path in byName.
uint64_t hashNoCase(std::string_view text) {
  uint64_t hash = 1469598103934665603ull;
  for (char c : text)
    hash = (hash ^ uint64_t(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
  return hash;
}

// Adding one keeps id 0 from hashing to 0, and the multiplication by a large odd constant moves
// the id's bits into the upper half that tagOf keeps, spreading consecutive ids apart.
uint64_t hashId(uint32_t id) {
  return (uint64_t(id) + 1) * 0x9E3779B97F4A7C15ull;
}

// The users of a list being read, found by a key of theirs (the id, the name without regard to
// letter case) through one array of slots: no block per user and, for a list larger than the
// processor's caches, one miss a look-up rather than a chain of them.
class UserIndex {
 public:
  static constexpr size_t npos = size_t(-1);

  // Starts at 16 slots and doubles until there are at least two per expected user: 20000 users
  // give 65536 slots. The size stays a power of two, so find and place wrap with a mask rather
  // than a division.
  explicit UserIndex(size_t expected) {
    size_t size = 16;
    while (size < expected * 2) size *= 2;
    m_slots.assign(size, Slot{});
  }
  // The user whose key hashes to `hash` and for whom `matches(user)` holds, or npos.
  template <class Matches>
  size_t find(uint64_t hash, Matches matches) const {
    const uint32_t tag = tagOf(hash);
    // Linear probing from the slot picked by the tag's low bits. An empty slot ends the search,
    // and one always exists because add never fills the table past half. A tag match only narrows
    // the candidates; matches() decides, since different keys can share an upper hash half.
    for (size_t i = tag & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
      const Slot& slot = m_slots[i];
      if (slot.user == kEmpty) return npos;
      if (slot.tag == tag && matches(size_t(slot.user))) return slot.user;
    }
  }
  // Grows before the count would pass half the slots: with 16 slots the ninth add doubles the
  // table to 32. In parse the constructor already sized the table for every user, so no grow runs
  // there.
  void add(uint64_t hash, size_t user) {
    if ((m_count + 1) * 2 > m_slots.size()) grow();
    place(tagOf(hash), static_cast<uint32_t>(user));
    ++m_count;
  }

 private:
  // A user index of 0xFFFFFFFF marks an empty slot, so stored indexes stay below it; add narrows
  // size_t to uint32_t.
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    uint32_t tag = 0;
    uint32_t user = kEmpty;
  };
  // The hash's upper half: what a slot keeps of it, and where the slot is looked for.
  static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  // Puts the entry at the first empty slot on its probe path; entries are never removed, so a
  // probe never has to step over deleted slots.
  void place(uint32_t tag, uint32_t user) {
    size_t i = tag & (m_slots.size() - 1);
    while (m_slots[i].user != kEmpty) i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = {tag, user};
  }
  // Swaps in a table twice the size and re-places every entry by its kept tag alone, without the
  // key it came from; m_count is unchanged.
  void grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.user != kEmpty) place(slot.tag, slot.user);
  }
  std::vector<Slot> m_slots;
  size_t m_count = 0;
};

// Reads fields of a line: numbers and quoted texts separated by single blanks.
// The number of lines that begin with "user ": an upper bound of the users a list holds.
size_t countUserLines(std::string_view text) {
  // A leading "user " has no newline before it, so the first line is checked on its own; each
  // later one is found by the newline that precedes it.
  size_t count = text.starts_with("user ") ? 1 : 0;
  for (size_t at = text.find("\nuser "); at != std::string_view::npos; at = text.find("\nuser ", at + 1))
    ++count;
  return count;
}

// Cursor over one line. Each method consumes its field and advances m_pos only when the field
// matched, and parse requires atEnd after the last field so that trailing text fails.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : m_line(line) {}

  bool word(std::string_view expected) {
    if (m_line.substr(m_pos, expected.size()) != expected) return false;
    m_pos += expected.size();
    return true;
  }
  bool blank() { return word(" "); }
  bool number(uint32_t& out) {
    const char* begin = m_line.data() + m_pos;
    // from_chars into uint32_t accepts no sign or leading blank and reports result_out_of_range
    // above 0xFFFFFFFF; ptr == begin catches a field with no digit.
    auto [ptr, ec] = std::from_chars(begin, m_line.data() + m_line.size(), out);
    if (ec != std::errc() || ptr == begin) return false;
    m_pos += static_cast<size_t>(ptr - begin);
    return true;
  }
  bool quoted(std::string& out) {
    std::optional<std::string> text = skarn::QuotedText::read(m_line, m_pos);
    if (!text) return false;
    out = std::move(*text);
    return true;
  }
  bool atEnd() const { return m_pos == m_line.size(); }

 private:
  std::string_view m_line;
  size_t m_pos = 0;
};

// An exclusive open of the lock file, retried for a bounded time.
class StoreLock {
 public:
  // Creates the folder first so the lock can be opened on a fresh data root. A successful open
  // with shareExclusive is taken as holding the lock, and modeNoTruncate keeps the file in place
  // between holders. After kLockAttempts failed tries, held() stays false.
  explicit StoreLock(const std::filesystem::path& path) {
    Roots::createPrivateFolders(path.parent_path());
    const std::string name = path.string();
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      if (m_file.Open(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                        CFile::shareExclusive)) {
        m_held = true;
        return;
      }
      Sleep(10);
    }
  }
  // Closing the handle ends the hold; the lock file stays on disk beside users.txt, as the tests
  // count it.
  ~StoreLock() {
    if (m_held) m_file.Close();
  }
  bool held() const { return m_held; }

 private:
  CFile m_file;
  bool m_held = false;
};

}  // namespace

std::filesystem::path UserDatabase::defaultPath() {
  return Roots::data() / "users.txt";
}

UserDatabase::UserDatabase(std::filesystem::path path) : m_path(std::move(path)) {}

// Resets the list, next id and problem first, so any failure below leaves an empty list rather
// than a half-read one. A missing file is not an error: the list stays empty and ids start at
// kFirstUserId. On a parse failure the path is put before parse's "line N: ..." message.
UserDatabase::Status UserDatabase::load() {
  m_users.clear();
  m_nextId = kFirstUserId;
  m_problem.clear();
  bool missing = false;
  std::optional<std::string> text = WholeFile::read(m_path, &m_problem, &missing);
  if (!text) return missing ? Status::missing : Status::damaged;
  if (!parse(*text)) {
    m_users.clear();
    m_problem = m_path.string() + ": " + m_problem;
    return Status::damaged;
  }
  return Status::ok;
}

UserDatabase::Status UserDatabase::update(const std::function<bool(UserDatabase&)>& change) {
  std::filesystem::path lockPath = m_path;
  lockPath.replace_extension(".lock");
  // The lock spans the reload, the change and the write, so another process's update cannot slip
  // in between them and be lost. It ends when lock goes out of scope, after the write.
  StoreLock lock(lockPath);
  if (!lock.held()) return Status::unwritable;
  Status status = load();
  // Only damage stops here: a missing file goes on as an empty list, which the first saved change
  // then creates.
  if (status == Status::damaged) return status;
  // A change that returns false writes nothing, yet the status is still ok; callers keep track of
  // their own refusals.
  if (!change(*this)) return Status::ok;
  Roots::createPrivateFolders(m_path.parent_path());
  return AtomicFile::write(m_path, serialize(), &m_problem) ? Status::ok : Status::unwritable;
}

// Linear scans over the loaded list; the UserIndex tables live only during parse.
const UserRecord* UserDatabase::findByName(std::string_view name) const {
  auto it = std::find_if(m_users.begin(), m_users.end(),
                         [&](const UserRecord& user) { return equalNoCase(user.name, name); });
  return it == m_users.end() ? nullptr : &*it;
}

const UserRecord* UserDatabase::findById(uint32_t id) const {
  auto it =
      std::find_if(m_users.begin(), m_users.end(), [id](const UserRecord& user) { return user.id == id; });
  return it == m_users.end() ? nullptr : &*it;
}

// Reuses the const search; the cast removes only the const added on this same line, because this
// object is not const.
UserRecord* UserDatabase::findById(uint32_t id) {
  return const_cast<UserRecord*>(static_cast<const UserDatabase*>(this)->findById(id));
}

// The folder is chosen before the push, so the new user's own folder does not count as taken.
// m_nextId++ can reach kNoIdLeft, making the user given 0xFFFFFFFE the last. The returned pointer
// points into m_users, so the next add can invalidate it.
UserRecord* UserDatabase::add(std::string_view name) {
  if (findByName(name) != nullptr || m_nextId == kNoIdLeft) return nullptr;
  UserRecord user;
  user.id = m_nextId++;
  user.name = std::string(name);
  user.folder = folderFor(name);
  m_users.push_back(std::move(user));
  return &m_users.back();
}

bool UserDatabase::rename(uint32_t id, std::string_view name) {
  UserRecord* user = findById(id);
  const UserRecord* holder = findByName(name);
  // holder == user lets a user change the letter case of its own name; a name held by any other
  // user is refused.
  if (user == nullptr || (holder != nullptr && holder != user)) return false;
  user->name = std::string(name);
  return true;
}

// m_nextId is left as it is, so a removed user's id stays used, even when it was the newest.
bool UserDatabase::remove(uint32_t id) {
  auto it =
      std::find_if(m_users.begin(), m_users.end(), [id](const UserRecord& user) { return user.id == id; });
  if (it == m_users.end()) return false;
  m_users.erase(it);
  return true;
}

bool UserDatabase::isUsableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  // A name of only spaces and tabs is refused here; a tab anywhere else is refused by the
  // control-byte test below.
  if (name.find_first_not_of(" \t") == std::string_view::npos) return false;
  for (size_t pos = 0; pos < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[pos]);
    if (c < 0x20 || c == 0x7F) return false;
    const size_t n = Utf::sequenceLength(name, pos);
    // A byte of 0x80 or above that is taken as a one-byte step starts no UTF-8 sequence, as with
    // the lone lead byte the tests refuse.
    if (c >= 0x80 && n == 1) return false;
    pos += n;
  }
  return true;
}

std::string UserDatabase::folderFor(std::string_view name) const {
  std::string base;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool reserved = std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    base += (u < 0x20 || reserved) ? '_' : c;
  }
  // The cut keeps at most kMaxFolderBytes bytes without splitting a character. Trimming spaces and
  // dots afterwards turns ".." into an empty base, which becomes User.
  base = base.substr(0, Utf::floorBoundary(base, kMaxFolderBytes));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  while (!base.empty() && (base.front() == ' ' || base.front() == '.')) base.erase(0, 1);
  if (base.empty()) base = "User";
  std::string folder = base;
  // A number from 2 up is appended while any user's folder equals the candidate ignoring case:
  // with a_b already taken, A:B becomes A_B and then A_B2.
  for (int n = 2; std::any_of(m_users.begin(), m_users.end(),
                              [&](const UserRecord& user) { return equalNoCase(user.folder, folder); });
       ++n)
    folder = base + std::to_string(n);
  return folder;
}

std::string UserDatabase::serialize() const {
  // Writes the header and the next id, then each user's line followed by its value lines in map
  // order, then END. next is written even with no users, so a reload keeps removed ids unused.
  std::string out(kHeader);
  out += "\nnext " + std::to_string(m_nextId) + "\n";
  for (const UserRecord& user : m_users) {
    out += "user " + std::to_string(user.id) + " " + quote(user.name) + " " + quote(user.folder) + " " +
           quote(user.passwordHash) + "\n";
    for (const auto& [where, value] : user.values)
      out += "value " + std::to_string(user.id) + " " + quote(where.first) + " " + quote(where.second) + " " +
             quote(value) + "\n";
  }
  return out + "END\n";
}

bool UserDatabase::isSafeFolder(std::string_view folder) {
  return !folder.empty() && folder != std::string_view(".") && folder != std::string_view("..") &&
         folder.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

bool UserDatabase::parse(std::string_view text) {
  m_users.clear();
  m_nextId = kFirstUserId;
  // Lookups while reading go through these, so a list loads in time linear in its length.
  // Room for every user at once: the list and its indexes do not grow (and move) while read.
  const size_t users = countUserLines(text);
  m_users.reserve(users);
  UserIndex byId(users), byName(users);
  const auto userWithId = [&](uint32_t id) {
    // A user's values follow the user's line.
    if (!m_users.empty() && m_users.back().id == id) return m_users.size() - 1;
    // Any other id goes through the byId table, so a value line far from its user's line costs a
    // single look-up.
    return byId.find(hashId(id), [&](size_t u) { return m_users[u].id == id; });
  };
  size_t lineNumber = 0;
  bool ended = false;
  const auto fail = [&](const char* what) {
    m_problem = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    // Every line, END included, must end with a newline; a file cut off mid-line fails here.
    if (end == std::string_view::npos) return fail("line without its end");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // A CR before the newline is dropped, so CRLF files read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Once END has been read, any further line, even an empty one, fails.
    if (ended) return fail("text after END");
    if (lineNumber == 1) {
      if (line != kHeader) return fail("not a user list");
      continue;
    }
    LineReader reader(line);
    if (line == std::string_view("END")) {
      ended = true;
    } else if (reader.word("next ")) {
      uint32_t next = 0;
      if (!reader.number(next) || !reader.atEnd() || next < kFirstUserId) return fail("bad next id");
      // Takes the larger value, so a next line cannot lower the id below users listed before it;
      // user lines raise it further below.
      m_nextId = std::max(m_nextId, next);
    } else if (reader.word("user ")) {
      UserRecord user;
      if (!reader.number(user.id) || !reader.blank() || !reader.quoted(user.name) || !reader.blank() ||
          !reader.quoted(user.folder) || !reader.blank() || !reader.quoted(user.passwordHash) ||
          !reader.atEnd())
        return fail("bad user line");
      // Rejecting kNoIdLeft keeps id + 1 below from overflowing: the largest id, 0xFFFFFFFE, sets
      // next to kNoIdLeft.
      if (user.id == kNoIdLeft) return fail("bad user line");
      if (!isSafeFolder(user.folder))
        return fail("a user folder that is not one folder inside the data folder");
      const uint64_t nameHash = hashNoCase(user.name);
      // A repeated id or a name equal ignoring case fails: A at 256 and then a at 257 is listed
      // twice.
      if (userWithId(user.id) != UserIndex::npos || byName.find(nameHash, [&](size_t u) {
            return equalNoCase(m_users[u].name, user.name);
          }) != UserIndex::npos)
        return fail("user listed twice");
      // m_users.size() is the index this user gets from the push below.
      byId.add(hashId(user.id), m_users.size());
      byName.add(nameHash, m_users.size());
      if (user.id >= m_nextId) m_nextId = user.id + 1;
      m_users.push_back(std::move(user));
    } else if (reader.word("value ")) {
      uint32_t id = 0;
      std::string section, key, value;
      if (!reader.number(id) || !reader.blank() || !reader.quoted(section) || !reader.blank() ||
          !reader.quoted(key) || !reader.blank() || !reader.quoted(value) || !reader.atEnd())
        return fail("bad value line");
      const size_t user = userWithId(id);
      if (user == UserIndex::npos) return fail("value of an unknown user");
      // A repeated (section, key) for one user keeps the last value read.
      m_users[user].values[{std::move(section), std::move(key)}] = std::move(value);
    } else {
      return fail("unknown line");
    }
  }
  // A file that stops after a full line but before END counts as cut short.
  if (!ended) return fail("no END line (cut short)");
  return true;
}

}  // namespace skarn
