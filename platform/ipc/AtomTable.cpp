#include "platform/ipc/AtomTable.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Roots.h"
#include "platform/ipc/SessionFile.h"

namespace skarn::ipc {
namespace {

constexpr const char* kHeader = "SKARN-ATOMS 1";
constexpr uint64_t kMaxFile = 8u << 20;

struct Entry {
  std::string name;
  uint32_t refs = 0;
  bool pinned = false;
};

std::string escape(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return std::nullopt;
    out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

// Names compare without regard to the case of ASCII letters; other characters compare exactly.
bool sameName(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The table under its lock: loaded on construction, written back by save().
class LockedTable {
 public:
  LockedTable() : m_file("atoms") {
    auto text = m_file.read(kMaxFile);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return;
    while (std::getline(in, line)) {
      unsigned atom = 0, refs = 0;
      char flag = 0;
      int used = 0;
      if (std::sscanf(line.c_str(), "%4X %u %c %n", &atom, &refs, &flag, &used) < 3 || used == 0) continue;
      auto name = unescape(std::string_view(line).substr(used));
      if (atom < AtomTable::kFirst || atom > 0xFFFF || !name || name->empty() ||
          name->size() > AtomTable::kMaxName)
        continue;  // a damaged line loses only its own atom
      entries[static_cast<uint16_t>(atom)] = {*name, refs, flag == 'p'};
    }
  }
  bool save() {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [atom, e] : entries) {
      char b[32];
      std::snprintf(b, sizeof b, "%04X %u %c ", atom, e.refs, e.pinned ? 'p' : '-');
      out += b + escape(e.name) + "\n";
    }
    return m_file.replace(out);
  }
  std::map<uint16_t, Entry>::iterator byName(std::string_view name) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (sameName(it->second.name, name)) return it;
    return entries.end();
  }
  uint16_t freeAtom() const {
    uint32_t a = AtomTable::kFirst;
    for (const auto& [atom, e] : entries) {
      if (atom != a) break;
      ++a;
    }
    return a > 0xFFFF ? 0 : static_cast<uint16_t>(a);
  }

  std::map<uint16_t, Entry> entries;

 private:
  SessionFile m_file;
};

uint16_t addName(std::string_view name, bool pin) {
  if (name.empty() || name.size() > AtomTable::kMaxName) return 0;
  LockedTable t;
  auto it = t.byName(name);
  uint16_t atom;
  if (it != t.entries.end()) {
    atom = it->first;
    if (!pin || !it->second.pinned) ++it->second.refs;
    it->second.pinned |= pin;
  } else {
    atom = t.freeAtom();
    if (!atom) return 0;
    t.entries[atom] = {std::string(name), 1, pin};
  }
  return t.save() ? atom : 0;
}

// A process whose runtime folder changed (a new session folder) keeps the numbers it registered
// before: they are pinned in the new table, so no other name gets them there. A number the new
// table already gives another name is forgotten; that name is registered again when next asked.
void keepNumbers(std::vector<std::pair<std::string, uint16_t>>& known) {
  LockedTable t;
  std::erase_if(known, [&t](const auto& entry) {
    const auto& [name, atom] = entry;
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) {
      t.entries[atom] = {name, 1, true};
      return false;
    }
    return !sameName(it->second.name, name);
  });
  t.save();
}

}  // namespace

uint16_t AtomTable::add(std::string_view name) {
  return addName(name, false);
}

namespace {

// The names this process registered, with their numbers.
struct Registered {
  std::mutex mutex;
  std::vector<std::pair<std::string, uint16_t>> known;
  std::filesystem::path knownIn;  // the runtime folder whose table holds every known name
};

Registered& registered() {
  static Registered r;
  return r;
}

// Called with the mutex held.
void settleFolder(Registered& r) {
  if (const auto runtime = Roots::runtime(); runtime != r.knownIn) {
    if (!r.knownIn.empty()) keepNumbers(r.known);
    r.knownIn = runtime;
  }
}

}  // namespace

void AtomTable::keepRegisteredNumbers() {
  Registered& r = registered();
  std::lock_guard lock(r.mutex);
  settleFolder(r);
}

// A registered name keeps its number for the whole session, so a process asks the table once per
// name; the number stays the same even when the process first registered it before its session
// folder was settled (registrations at file scope run before main).
uint16_t AtomTable::registerName(std::string_view name) {
  Registered& r = registered();
  {
    std::lock_guard lock(r.mutex);
    settleFolder(r);
    for (const auto& [n, atom] : r.known)
      if (sameName(n, name)) return atom;
  }
  uint16_t atom = addName(name, true);
  if (atom) {
    std::lock_guard lock(r.mutex);
    r.known.emplace_back(std::string(name), atom);
  }
  return atom;
}

uint16_t AtomTable::find(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return 0;
  LockedTable t;
  auto it = t.byName(name);
  return it == t.entries.end() ? 0 : it->first;
}

std::optional<std::string> AtomTable::name(uint16_t atom) {
  LockedTable t;
  auto it = t.entries.find(atom);
  if (it == t.entries.end()) return std::nullopt;
  return it->second.name;
}

bool AtomTable::remove(uint16_t atom) {
  LockedTable t;
  auto it = t.entries.find(atom);
  if (it == t.entries.end()) return false;
  if (it->second.refs > 0) --it->second.refs;
  if (it->second.refs == 0 && !it->second.pinned) t.entries.erase(it);
  return t.save();
}

uint32_t registerName(const char* name) {
  return name ? AtomTable::registerName(name) : 0;
}

}  // namespace skarn::ipc
