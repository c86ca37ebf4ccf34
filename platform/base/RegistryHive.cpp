#include "platform/base/RegistryHive.h"

#include "platform/base/QuotedText.h"

#include <optional>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace skarn {
namespace {

constexpr std::string_view kMagic = "SKARN REGISTRY 1";
constexpr std::string_view kEnd = "END";
constexpr DWORD kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4;

bool lessFolded(const RegistryKey& key, std::string_view folded) {
  return RegistryHive::fold(key.name()) < folded;
}

// ---- writing

void appendQuoted(std::string& out, std::string_view text) {
  QuotedText::append(out, text);
}

void appendBytes(std::string& out, std::string_view data) {
  char buf[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", static_cast<unsigned char>(data[i]));
    out += buf;
  }
}

bool isPlainString(const RegistryValue& v) {
  return (v.type == kSz || v.type == kExpandSz) && !v.data.empty() && v.data.back() == '\0' &&
         v.data.find('\0') == v.data.size() - 1;
}

void appendValue(std::string& out, const RegistryValue& v) {
  if (v.name.empty())
    out += '@';
  else
    appendQuoted(out, v.name);
  out += '=';
  if (isPlainString(v)) {
    out += v.type == kSz ? "sz:" : "expand_sz:";
    appendQuoted(out, std::string_view(v.data).substr(0, v.data.size() - 1));
  } else if (v.type == kDword && v.data.size() == 4) {
    DWORD n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[i]);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    out += buf;
  } else if (v.type == kBinary) {
    out += "binary:";
    appendBytes(out, v.data);
  } else {
    out += "hex(" + std::to_string(v.type) + "):";
    appendBytes(out, v.data);
  }
  out += '\n';
}

// About the length of the text of a key and the keys below it: exact for the key headers (each
// with its whole path: most of the text of a deep tree), close for the values.
size_t textLength(const RegistryKey& key, size_t pathLength, bool isRoot) {
  size_t length = !isRoot || !key.values().empty() ? pathLength + 4 : 0;
  for (const auto& v : key.values())
    length += v.name.size() + (isPlainString(v) ? v.data.size() : 3 * v.data.size()) + 24;
  for (const auto& sub : key.subkeys())
    length += textLength(sub, pathLength + (isRoot ? 0 : 1) + sub.name().size(), false);
  return length;
}

// `path` is the key's path; it grows by each sub-key's name in turn and is left as it came.
void appendKey(std::string& out, const RegistryKey& key, std::string& path, bool isRoot) {
  if (!isRoot || !key.values().empty()) {
    out += "\n[";
    out += path;
    out += "]\n";
    for (const auto& v : key.values()) appendValue(out, v);
  }
  const size_t length = path.size();
  for (const auto& sub : key.subkeys()) {
    if (!isRoot) path += '\\';
    path += sub.name();
    appendKey(out, sub, path, false);
    path.resize(length);
  }
}

// ---- reading

class LineParser {
 public:
  LineParser(std::string_view text, int line) : m_text(text), m_line(line) {}

  [[noreturn]] void fail(const std::string& what) const { throw RegistryFormatError(m_line, what); }
  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
  bool take(std::string_view s) {
    if (m_text.substr(m_pos, s.size()) != s) return false;
    m_pos += s.size();
    return true;
  }
  void expect(std::string_view s) {
    if (!take(s)) fail("expected \"" + std::string(s) + "\"");
  }

  std::string quoted() {
    std::string error;
    std::optional<std::string> text = QuotedText::read(m_text, m_pos, &error);
    if (!text) fail(error);
    return *text;
  }

  int hexDigit() {
    char c = peek();
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) fail("expected a hexadecimal digit");
    ++m_pos;
    return d;
  }
  int hexByte() {
    int hi = hexDigit();
    return hi * 16 + hexDigit();
  }

  std::string bytes() {
    std::string out;
    if (atEnd()) return out;
    do out += static_cast<char>(hexByte());
    while (take(","));
    return out;
  }

  DWORD number(int base, int maxDigits) {
    uint64_t n = 0;
    int digits = 0;
    while (!atEnd() && digits < maxDigits) {
      char c = peek();
      bool isDigit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                                : std::isdigit(static_cast<unsigned char>(c));
      if (!isDigit) break;
      n = n * base + (base == 16 ? static_cast<uint64_t>(hexDigit()) : static_cast<uint64_t>(c - '0'));
      if (base != 16) ++m_pos;
      ++digits;
    }
    if (digits == 0 || n > 0xFFFFFFFFull) fail("bad number");
    return static_cast<DWORD>(n);
  }

  void expectEnd() {
    if (!atEnd()) fail("unexpected text after the value");
  }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
  int m_line;
};

RegistryValue parseValue(std::string_view line, int lineNo) {
  LineParser p(line, lineNo);
  RegistryValue v;
  if (!p.take("@")) {
    v.name = p.quoted();
    if (v.name.empty()) p.fail("an empty value name is written @");
    if (v.name.size() > RegistryHive::kMaxValueNameLength)
      p.fail("a value name longer than " + std::to_string(RegistryHive::kMaxValueNameLength) + " bytes");
  }
  p.expect("=");
  bool sz = p.take("sz:");
  bool expandSz = !sz && p.take("expand_sz:");
  if (sz || expandSz) {
    v.type = sz ? kSz : kExpandSz;
    v.data = p.quoted();
    if (v.data.find('\0') != std::string::npos) p.fail("a string value holds a NUL character");
    v.data += '\0';
  } else if (p.take("dword:")) {
    v.type = kDword;
    DWORD n = p.number(16, 8);
    for (int i = 0; i < 4; ++i) v.data += static_cast<char>((n >> (8 * i)) & 0xff);
  } else if (p.take("binary:")) {
    v.type = kBinary;
    v.data = p.bytes();
  } else if (p.take("hex(")) {
    v.type = p.number(10, 10);
    p.expect("):");
    v.data = p.bytes();
  } else {
    p.fail("unknown value type");
  }
  p.expectEnd();
  return v;
}

// Length of the text two strings begin with, compared a block at a time.
size_t commonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0 || std::memcmp(a.data(), b.data(), n) == 0) return n;
  constexpr size_t kBlock = 64;
  size_t same = 0;
  while (same + kBlock <= n && std::memcmp(a.data() + same, b.data() + same, kBlock) == 0) same += kBlock;
  while (a[same] == b[same]) ++same;
  return same;
}

// The names of the latest key header (views into the text being read), each checked. A header
// mostly names a key right below the one listed before it (a written file lists every key after
// its parent, each with its whole path): the names it shares with the header before were checked
// then and are kept, so a deep tree is read in time with its text, not with its depth times that.
class KeyPath {
 public:
  const std::vector<std::string_view>& names() const { return m_names; }

  // Reads a header's path; returns how many leading names it shares with the header before.
  size_t read(std::string_view path, int lineNo) {
    const size_t shared = sharedNames(path);
    m_names.resize(shared);
    m_ends.resize(shared);
    m_path = path;
    size_t start = 0;
    if (shared) {
      const size_t end = endOf(shared - 1);
      if (end == path.size()) return shared;
      start = end + 1;  // past the backslash
    } else if (path.empty()) {
      return 0;
    }
    splitFrom(start, lineNo);
    return shared;
  }

 private:
  size_t endOf(size_t name) const { return m_ends[name]; }

  // The names of the header before that the path begins with, each ending where one of its own does.
  size_t sharedNames(std::string_view path) const {
    const size_t same = commonPrefix(path, m_path);
    // Names ending inside the common text: the ends only grow, so the count is found by halving.
    size_t low = 0, high = m_names.size();
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (endOf(mid) <= same)
        low = mid + 1;
      else
        high = mid;
    }
    // One ending right where the texts part is a whole name of the path only if a name ends there.
    if (low && endOf(low - 1) == same && same < path.size() && path[same] != '\\') --low;
    return low;
  }

  void splitFrom(size_t start, int lineNo) {
    for (;;) {
      const size_t end = m_path.find('\\', start);
      std::string_view name =
          m_path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (name.empty()) throw RegistryFormatError(lineNo, "empty key name in [" + std::string(m_path) + "]");
      for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) throw RegistryFormatError(lineNo, "control character in a key name");
      if (name.size() > RegistryHive::kMaxKeyNameLength)
        throw RegistryFormatError(
            lineNo, "a key name longer than " + std::to_string(RegistryHive::kMaxKeyNameLength) + " bytes");
      if (m_names.size() == RegistryHive::kMaxDepth)
        throw RegistryFormatError(
            lineNo, "a key nested deeper than " + std::to_string(RegistryHive::kMaxDepth) + " levels");
      m_names.push_back(name);
      m_ends.push_back(start + name.size());
      if (end == std::string_view::npos) return;
      start = end + 1;
    }
  }

  std::string_view m_path;
  // A shared name may be a view into an earlier header: the same text at the same place.
  std::vector<std::string_view> m_names;
  std::vector<size_t> m_ends;  // where each name ends in the path
};

}  // namespace

// Collects the keys of a hive file in the order they are listed, each found again by its parent and
// folded name in constant time, and sorts every key's sub-keys once at the end: loading takes time
// in proportion to the file (and a sort), however the keys are listed.
class RegistryTreeBuilder {
 public:
  RegistryTreeBuilder() { m_nodes.push_back(Node{}); }

  // Makes the key at path the current one, creating it and the keys above it as needed. False when
  // the key was listed before. The first `shared` names are those of the key listed before, whose
  // keys are known without a look-up. The names are views into the text being read, which
  // outlives the builder.
  bool openListed(const std::vector<std::string_view>& names, size_t shared) {
    m_lastNodes.resize(shared);
    size_t node = shared ? m_lastNodes.back() : 0;
    for (size_t i = shared; i < names.size(); ++i) {
      node = child(node, names[i]);
      m_lastNodes.push_back(node);
    }
    m_current = node;
    if (m_nodes[node].listed) return false;
    m_nodes[node].listed = true;
    return true;
  }

  void addValue(RegistryValue value) { m_nodes[m_current].values.push_back(std::move(value)); }

  RegistryKey build() {
    for (auto& node : m_nodes)
      std::sort(node.children.begin(), node.children.end(),
                [&](size_t a, size_t b) { return m_nodes[a].folded < m_nodes[b].folded; });
    return take(0);
  }

 private:
  struct Node {
    std::string name, folded;
    std::vector<RegistryValue> values;
    std::vector<size_t> children;
    bool listed = false;
  };
  struct ChildName {
    size_t parent;
    std::string folded;
    bool operator==(const ChildName&) const = default;
  };
  struct ChildNameHash {
    size_t operator()(const ChildName& c) const {
      return std::hash<std::string>{}(c.folded) ^ (c.parent * 0x9e3779b97f4a7c15ull);
    }
  };

  size_t child(size_t parent, std::string_view name) {
    ChildName key{parent, RegistryHive::fold(name)};
    auto [it, added] = m_index.try_emplace(key, m_nodes.size());
    if (added) {
      m_nodes.push_back(Node{std::string(name), std::move(key.folded), {}, {}, false});
      m_nodes[parent].children.push_back(it->second);
    }
    return it->second;
  }

  // Depth is bounded by RegistryHive::kMaxDepth, so this recursion is too.
  RegistryKey take(size_t index) {
    Node& node = m_nodes[index];
    RegistryKey key(std::move(node.name));
    key.m_values = std::move(node.values);
    key.m_subkeys.reserve(node.children.size());
    for (size_t c : node.children) key.m_subkeys.push_back(take(c));
    return key;
  }

  std::vector<Node> m_nodes;  // [0] is the root
  std::unordered_map<ChildName, size_t, ChildNameHash> m_index;
  size_t m_current = 0;
  std::vector<size_t> m_lastNodes;  // the keys of the path listed last, one for each name
};

// ---- RegistryKey

RegistryKey::~RegistryKey() {
  std::vector<RegistryKey> pending = std::move(m_subkeys);
  while (!pending.empty()) {
    RegistryKey last = std::move(pending.back());
    pending.pop_back();
    for (auto& sub : last.m_subkeys) pending.push_back(std::move(sub));
    last.m_subkeys.clear();  // moved-from keys, nothing below them
  }
}

RegistryKey* RegistryKey::subkey(std::string_view name) {
  return const_cast<RegistryKey*>(std::as_const(*this).subkey(name));
}

const RegistryKey* RegistryKey::subkey(std::string_view name) const {
  std::string folded = RegistryHive::fold(name);
  auto it = std::lower_bound(m_subkeys.begin(), m_subkeys.end(), folded, lessFolded);
  return it != m_subkeys.end() && RegistryHive::fold(it->name()) == folded ? &*it : nullptr;
}

RegistryKey& RegistryKey::addSubkey(std::string_view name, bool* created) {
  std::string folded = RegistryHive::fold(name);
  auto it = std::lower_bound(m_subkeys.begin(), m_subkeys.end(), folded, lessFolded);
  bool exists = it != m_subkeys.end() && RegistryHive::fold(it->name()) == folded;
  if (created) *created = !exists;
  if (exists) return *it;
  return *m_subkeys.insert(it, RegistryKey(std::string(name)));
}

bool RegistryKey::removeSubkey(std::string_view name) {
  std::string folded = RegistryHive::fold(name);
  auto it = std::lower_bound(m_subkeys.begin(), m_subkeys.end(), folded, lessFolded);
  if (it == m_subkeys.end() || RegistryHive::fold(it->name()) != folded) return false;
  m_subkeys.erase(it);
  return true;
}

const RegistryValue* RegistryKey::value(std::string_view name) const {
  for (const auto& v : m_values)
    if (RegistryHive::sameName(v.name, name)) return &v;
  return nullptr;
}

void RegistryKey::setValue(std::string_view name, DWORD type, std::string data) {
  for (auto& v : m_values) {
    if (RegistryHive::sameName(v.name, name)) {
      v.type = type;
      v.data = std::move(data);
      return;
    }
  }
  m_values.push_back(RegistryValue{std::string(name), type, std::move(data)});
}

bool RegistryKey::removeValue(std::string_view name) {
  auto it = std::find_if(m_values.begin(), m_values.end(),
                         [&](const RegistryValue& v) { return RegistryHive::sameName(v.name, name); });
  if (it == m_values.end()) return false;
  m_values.erase(it);
  return true;
}

// ---- RegistryHive

std::string RegistryHive::fold(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool RegistryHive::sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && fold(a) == fold(b);
}

RegistryKey* RegistryHive::find(const std::vector<std::string>& path) {
  return const_cast<RegistryKey*>(std::as_const(*this).find(path));
}

const RegistryKey* RegistryHive::find(const std::vector<std::string>& path) const {
  const RegistryKey* key = &m_root;
  for (const auto& name : path) {
    key = key->subkey(name);
    if (!key) return nullptr;
  }
  return key;
}

std::string RegistryHive::serialize() const {
  std::string out;
  out.reserve(kMagic.size() + kEnd.size() + 3 + textLength(m_root, 0, true));
  out += kMagic;
  out += '\n';
  std::string path;
  appendKey(out, m_root, path, true);
  out += "\n";
  out += kEnd;
  out += '\n';
  return out;
}

namespace {

void checkMagic(std::string_view line) {
  if (line != kMagic)
    throw RegistryFormatError(1, "not a registry hive (no \"" + std::string(kMagic) + "\" line)");
}

}  // namespace

void RegistryHive::checkFirstLine(std::string_view start) {
  static_assert(kFirstLineLength >= kMagic.size() + 2, "room for the line and its CR LF");
  const size_t end = start.find('\n');
  // A file of the first line alone, cut short, is judged by parse as a whole.
  if (end == std::string_view::npos && start.size() < kFirstLineLength) return;
  std::string_view line = start.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  checkMagic(line);
}

RegistryHive RegistryHive::parse(std::string_view text) {
  RegistryTreeBuilder tree;
  KeyPath path;                                // of the latest key header
  std::unordered_set<std::string> valueNames;  // folded names of the current key's values
  bool inKey = false;
  bool ended = false;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) throw RegistryFormatError(lineNo + 1, "the last line is not complete");
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo == 1) {
      checkMagic(line);
      continue;
    }
    if (line.empty()) continue;
    if (ended) throw RegistryFormatError(lineNo, "text after the END line");
    if (line == kEnd) {
      ended = true;
    } else if (line.front() == '[') {
      if (line.back() != ']') throw RegistryFormatError(lineNo, "key header without a closing ]");
      std::string_view header = line.substr(1, line.size() - 2);
      const size_t shared = path.read(header, lineNo);
      if (!tree.openListed(path.names(), shared))
        throw RegistryFormatError(lineNo, "key [" + std::string(header) + "] listed twice");
      inKey = true;
      valueNames.clear();
    } else {
      if (!inKey) throw RegistryFormatError(lineNo, "a value before the first key header");
      RegistryValue v = parseValue(line, lineNo);
      if (!valueNames.insert(fold(v.name)).second)
        throw RegistryFormatError(lineNo, "value listed twice in one key");
      tree.addValue(std::move(v));
    }
  }
  if (lineNo == 0) throw RegistryFormatError(1, "the file is empty");
  if (!ended) throw RegistryFormatError(lineNo, "the file ends without its END line (cut short?)");
  RegistryHive hive;
  hive.m_root = tree.build();
  return hive;
}

}  // namespace skarn
