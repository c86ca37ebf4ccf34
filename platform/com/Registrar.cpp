/*
 * Parses a registry script into a tree of hives, keys and values, then registers or unregisters
 * that tree through the reg helpers. Tokenize splits the text and replaces %name% markers,
 * ParseBlock builds nested KeyNodes, and only a fully parsed script reaches the registry.
 * RegisterKey creates keys from the top down. UnregisterKey visits children first, so a parent's
 * emptiness is judged after they are gone.
 */
#include "platform/com/Registrar.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/RegistryAccess.h"

namespace skarn::com {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Quoted tokens are never taken as braces, "=" or keywords, so a quoted word always serves as a
// name or a value.
struct Token {
  std::string text;
  bool quoted = false;
};

struct ValueSpec {
  char kind = 's';  // s string, d number, b binary
  std::string text;
};

// mode comes from an optional leading keyword; value is the key's default value ("name = s text")
// and values holds its named "val" lines.
struct KeyNode {
  enum Mode { Plain, NoRemove, ForceRemove, Delete } mode = Plain;
  std::string name;
  std::optional<ValueSpec> value;
  std::vector<std::pair<std::string, ValueSpec>> values;  // "val" lines
  std::vector<KeyNode> children;
};

struct RootNode {
  HKEY hive;
  std::vector<KeyNode> keys;
};

class Parser {
 public:
  Parser(std::string_view text, const std::map<std::string, std::string>& replacements)
      : text_(text), replacements_(replacements) {}

  bool Parse(std::vector<RootNode>* roots) {
    if (!Tokenize()) return false;
    while (pos_ < tokens_.size()) {
      RootNode root;
      // Each top-level group is a hive name followed by a braced block; past the end Next yields
      // an empty token, which Hive rejects.
      if (!Hive(Next().text, &root.hive)) return false;
      if (!ParseBlock(&root.keys, nullptr)) return false;
      roots->push_back(std::move(root));
    }
    return true;
  }

 private:
  static bool Hive(const std::string& name, HKEY* hive) {
    std::string n = Upper(name);
    if (n == "HKCR" || n == "HKEY_CLASSES_ROOT")
      *hive = HKEY_CLASSES_ROOT;
    else if (n == "HKCU" || n == "HKEY_CURRENT_USER")
      *hive = HKEY_CURRENT_USER;
    else if (n == "HKLM" || n == "HKEY_LOCAL_MACHINE")
      *hive = HKEY_LOCAL_MACHINE;
    else
      return false;
    return true;
  }

  bool Tokenize() {
    size_t i = 0;
    while (i < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[i]);
      if (std::isspace(c)) {
        ++i;
        continue;
      }
      Token t;
      if (c == '\'') {
        t.quoted = true;
        ++i;
        for (;;) {
          if (i >= text_.size()) return false;  // unterminated string
          if (text_[i] == '\'') {
            // A doubled quote inside a quoted token stands for one quote: 'it''s' yields it's.
            if (i + 1 < text_.size() && text_[i + 1] == '\'') {
              t.text.push_back('\'');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          t.text.push_back(text_[i++]);
        }
      } else {
        // Unquoted tokens end only at whitespace, so braces and "=" must be set off by spaces to
        // be read as tokens of their own.
        while (i < text_.size() && !std::isspace(static_cast<unsigned char>(text_[i])))
          t.text.push_back(text_[i++]);
      }
      // Substitution runs on the finished token and its result is not split again, so a
      // replacement containing spaces or braces stays one token.
      if (!Substitute(&t.text)) return false;
      tokens_.push_back(std::move(t));
    }
    return true;
  }

  bool Substitute(std::string* s) const {
    std::string out;
    for (size_t i = 0; i < s->size(); ++i) {
      if ((*s)[i] != '%') {
        out.push_back((*s)[i]);
        continue;
      }
      size_t end = s->find('%', i + 1);
      if (end == std::string::npos) return false;
      // "%%" gives a single %; otherwise the upper-cased name between the marks is looked up, so
      // %module% matches a replacement added as "Module". A missing closing % or an unknown name
      // fails the whole parse.
      if (end == i + 1) {
        out.push_back('%');
      } else {
        auto it = replacements_.find(Upper(std::string_view(*s).substr(i + 1, end - i - 1)));
        if (it == replacements_.end()) return false;
        out += it->second;
      }
      i = end;
    }
    *s = std::move(out);
    return true;
  }

  const Token& Next() {
    static const Token kEnd;
    return pos_ < tokens_.size() ? tokens_[pos_++] : kEnd;
  }
  bool Peek(const char* word) const {
    return pos_ < tokens_.size() && !tokens_[pos_].quoted && tokens_[pos_].text == word;
  }
  bool PeekWord(const char* word) const {
    return pos_ < tokens_.size() && !tokens_[pos_].quoted && Upper(tokens_[pos_].text) == word;
  }

  bool ParseValue(ValueSpec* v) {
    const Token& kind = Next();
    if (kind.quoted || kind.text.size() != 1) return false;
    // The type letter is one unquoted character, s, d or b in any case; the next token, quoted or
    // not, is the value text.
    v->kind = static_cast<char>(std::tolower(static_cast<unsigned char>(kind.text[0])));
    if (v->kind != 's' && v->kind != 'd' && v->kind != 'b') return false;
    if (pos_ >= tokens_.size()) return false;
    v->text = Next().text;
    return true;
  }

  // '{' { key | val line } '}'
  bool ParseBlock(std::vector<KeyNode>* keys, std::vector<std::pair<std::string, ValueSpec>>* values) {
    if (!Peek("{")) return false;
    ++pos_;
    while (!Peek("}")) {
      if (pos_ >= tokens_.size()) return false;
      // values is null for a hive's top-level block, so there a leading val is read as a key name
      // rather than a value line.
      if (values && PeekWord("VAL")) {
        ++pos_;
        std::string name = Next().text;
        if (!Peek("=")) return false;
        ++pos_;
        ValueSpec v;
        if (!ParseValue(&v)) return false;
        values->emplace_back(std::move(name), std::move(v));
        continue;
      }
      KeyNode key;
      // An unquoted NoRemove, ForceRemove or Delete before the name sets the mode; to name a key
      // with one of these words, quote it.
      if (PeekWord("NOREMOVE"))
        key.mode = KeyNode::NoRemove, ++pos_;
      else if (PeekWord("FORCEREMOVE"))
        key.mode = KeyNode::ForceRemove, ++pos_;
      else if (PeekWord("DELETE"))
        key.mode = KeyNode::Delete, ++pos_;
      if (pos_ >= tokens_.size() || Peek("{") || Peek("}") || Peek("=")) return false;
      key.name = Next().text;
      // A name containing a backslash is refused, so each KeyNode is exactly one path step.
      if (key.name.empty() || key.name.find('\\') != std::string::npos) return false;
      if (Peek("=")) {
        ++pos_;
        ValueSpec v;
        if (!ParseValue(&v)) return false;
        key.value = std::move(v);
      }
      if (Peek("{") && !ParseBlock(&key.children, &key.values)) return false;
      keys->push_back(std::move(key));
    }
    ++pos_;
    return true;
  }

  std::string_view text_;
  const std::map<std::string, std::string>& replacements_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

bool WriteValue(HKEY hive, const std::string& path, const std::string& name, const ValueSpec& v) {
  if (v.kind == 's') return reg::WriteString(hive, path, name, v.text);
  if (v.kind == 'd') {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-0 octal, so "0x10" and "16" both write 16; any
    // trailing character fails.
    unsigned long n = std::strtoul(v.text.c_str(), &end, 0);
    if (!end || *end) return false;
    return reg::WriteDword(hive, path, name, static_cast<DWORD>(n));
  }
  std::vector<BYTE> bytes;
  if (v.text.size() % 2) return false;
  // Binary text is hex pairs, high digit first: "0A1F" writes the bytes 0x0A and 0x1F; an odd
  // length or a non-hex character fails.
  for (size_t i = 0; i < v.text.size(); i += 2) {
    int hi = HexDigit(v.text[i]), lo = HexDigit(v.text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  return reg::WriteBinary(hive, path, name, bytes);
}

bool RegisterKey(HKEY hive, const std::string& parent, const KeyNode& key) {
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  // A Delete key only removes its tree; its own values and children are not written.
  if (key.mode == KeyNode::Delete) return reg::DeleteTree(hive, path);
  // ForceRemove clears the existing tree first, so the key ends up holding only what the script
  // lists.
  if (key.mode == KeyNode::ForceRemove && !reg::DeleteTree(hive, path)) return false;
  if (!reg::CreateKey(hive, path)) return false;
  if (key.value && !WriteValue(hive, path, "", *key.value)) return false;
  for (const auto& [name, value] : key.values)
    if (!WriteValue(hive, path, name, value)) return false;
  for (const KeyNode& child : key.children)
    if (!RegisterKey(hive, path, child)) return false;
  return true;
}

bool UnregisterKey(HKEY hive, const std::string& parent, const KeyNode& key) {
  std::string path = parent.empty() ? key.name : parent + "\\" + key.name;
  if (key.mode == KeyNode::Delete) return true;
  if (key.mode == KeyNode::ForceRemove) return reg::DeleteTree(hive, path);
  bool ok = true;
  // Every child is visited even after a failure, because the call comes before && ok; children go
  // first so the emptiness test below sees what they left.
  for (const KeyNode& child : key.children) ok = UnregisterKey(hive, path, child) && ok;
  // NoRemove keeps the key and its values but still unregisters its children.
  if (key.mode == KeyNode::NoRemove) return ok;
  // A key of the script goes with its values unless something else still lives under it.
  if (reg::SubKeys(hive, path).empty()) return reg::DeleteTree(hive, path) && ok;
  for (const auto& [name, value] : key.values) ok = reg::DeleteValue(hive, path, name) && ok;
  return ok;
}

}  // namespace

void Registrar::AddReplacement(std::string_view name, std::string_view value) {
  m_replacements[Upper(name)] = std::string(value);
}

HRESULT Registrar::Apply(std::string_view script, bool doRegister) const {
  std::vector<RootNode> roots;
  if (!Parser(script, m_replacements).Parse(&roots)) return E_INVALIDARG;
  bool ok = true;
  for (const RootNode& root : roots)
    for (const KeyNode& key : root.keys)
      ok = (doRegister ? RegisterKey(root.hive, "", key) : UnregisterKey(root.hive, "", key)) && ok;
  return ok ? S_OK : REGDB_E_WRITEREGDB;
}

}  // namespace skarn::com
