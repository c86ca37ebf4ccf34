/*
 * Turns SyncMgr's argument list into Options or an error message, and holds the fixed facts the
 * parser relies on: the built-in conduits with their creator, desktop file and handheld database,
 * and the names of the four synchronisation types. parseOptions reads the arguments left to right,
 * each value option taking the next argument. It then checks what the chosen mode needs: --help
 * stops at once and --serve needs nothing. --configure needs a user and either a known conduit or
 * a creator. A run needs handheld, conduit and user, plus either a known conduit or all of
 * --creator, --file and --database.
 */
#include "syncmgr/SyncMgrOptions.h"

#include <cstdlib>
#include <map>
#include <cctype>

namespace skarn::syncmgr {

namespace {

// Packs four characters into a creator, the first in the high byte: "addr" gives 0x61646472. BYTE
// keeps a character above 127 from sign-extending into the higher bytes.
constexpr DWORD creatorOf(const char (&c)[5]) {
  return DWORD(BYTE(c[0])) << 24 | DWORD(BYTE(c[1])) << 16 | DWORD(BYTE(c[2])) << 8 | DWORD(BYTE(c[3]));
}

// Matched against a conduit file's base name by defaultsFor, so "ContactCond.dll", "contactcond"
// and a full path to the library all find the first entry.
const ConduitDefaults kConduits[] = {
    {"ContactCond", creatorOf("addr"), "address.dat", "AddressDB"},
    {"NoteCond", creatorOf("memo"), "memo.dat", "MemoDB"},
};

struct TypeName {
  const char* name;
  DWORD type;
};
// syncTypeFromName and syncTypeName both translate through this one table of unique names and
// unique numbers, so a name and its number always map to each other.
const TypeName kTypes[] = {
    {"fast", 0},
    {"slow", 1},
    {"handheld-overwrites", 2},
    {"desktop-overwrites", 3},
};

// Compares case-insensitively one byte at a time; the length check comes first so the loop never
// reads past the end of b.
bool sameText(const std::string& a, const char* b) {
  if (a.size() != std::char_traits<char>::length(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads a whole string as a long in the base its prefix selects (strtol base 0): "0x1F" is 31,
// "010" is octal 8, "12" is 12. Trailing text such as "12a" fails. The empty check comes first
// because strtol would stop at the start of an empty string and report 0 with nothing left over.
std::optional<long> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0') return std::nullopt;
  return value;
}

// "OPERATION:SKIP:CODE", the code decimal or 0x-hexadecimal.
std::optional<Injection> injectionFrom(const std::string& text) {
  size_t first = text.find(':');
  // second stays npos when there is no first colon, so the one check below covers either colon
  // missing.
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  // first == 0 rejects an empty operation. For "open:2:0x10", first is 4 and second is 6, so skip
  // reads "2" and code reads "0x10", giving {"open", 2, 16}. A third colon stays in the code text
  // and makes it unreadable as a number.
  if (first == 0 || second == std::string::npos) return std::nullopt;
  auto skip = number(text.substr(first + 1, second - first - 1));
  auto code = number(text.substr(second + 1));
  // The skip count must lie in 0..1000000 before it is narrowed to int.
  if (!skip || !code || *skip < 0 || *skip > 1000000) return std::nullopt;
  return Injection{text.substr(0, first), int(*skip), LONG(*code)};
}

}  // namespace

// Strips the folders (either slash) and the last extension, then compares case-insensitively:
// "C:\x\NoteCond.dll" becomes "NoteCond" and matches, while "a.b.dll" becomes "a.b". The pointer
// points into the static table and stays valid for the whole program.
const ConduitDefaults* defaultsFor(const std::string& conduitFile) {
  std::string name = conduitFile;
  if (size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  for (const ConduitDefaults& d : kConduits)
    if (sameText(name, d.baseName)) return &d;
  return nullptr;
}

// Names match case-sensitively, unlike conduit names in defaultsFor, so "Fast" is unknown.
std::optional<DWORD> syncTypeFromName(const std::string& name) {
  for (const TypeName& t : kTypes)
    if (name == t.name) return t.type;
  return std::nullopt;
}

// An unknown number gives "?" rather than null, so the result can always be printed.
const char* syncTypeName(DWORD type) {
  for (const TypeName& t : kTypes)
    if (t.type == type) return t.name;
  return "?";
}

// A repeated text option keeps its last value, while each --inject adds one more injection.
Parsed parseOptions(const std::vector<std::string>& arguments) {
  Options o;
  std::map<std::string, std::string*> texts{{"--handheld", &o.handheld}, {"--conduit", &o.conduit},
                                            {"--user", &o.user},         {"--data", &o.dataDirectory},
                                            {"--file", &o.fileName},     {"--database", &o.database}};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Help returns at once, so any later argument, even an unknown one, is never checked.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return {o, {}};
    }
    if (a == "--serve") {
      o.serve = true;
      continue;
    }
    // Anything not listed here, including a bare value standing where an option should be, is an
    // error.
    bool known = texts.count(a) || a == "--type" || a == "--creator" || a == "--inject" || a == "--configure";
    if (!known) return {std::nullopt, "unknown argument \"" + a + "\""};
    if (i + 1 >= arguments.size()) return {std::nullopt, a + " needs a value"};
    // The next argument is taken as the value whatever it looks like: "--user --serve" makes the
    // user "--serve".
    const std::string& value = arguments[++i];
    if (auto it = texts.find(a); it != texts.end()) {
      if (value.empty()) return {std::nullopt, a + " needs a value"};
      *it->second = value;
    } else if (a == "--configure") {
      if (value.empty()) return {std::nullopt, a + " needs a value"};
      // --configure fills the same conduit field as --conduit, so whichever of the two comes later
      // wins.
      o.configure = true;
      o.conduit = value;
    } else if (a == "--type") {
      auto type = syncTypeFromName(value);
      if (!type) return {std::nullopt, "unknown synchronisation type \"" + value + "\""};
      o.syncType = *type;
    } else if (a == "--creator") {
      // Packed the same way as creatorOf; the length is counted in bytes.
      if (value.size() != 4) return {std::nullopt, "a creator is four characters, not \"" + value + "\""};
      o.creator = DWORD(BYTE(value[0])) << 24 | DWORD(BYTE(value[1])) << 16 | DWORD(BYTE(value[2])) << 8 |
                  DWORD(BYTE(value[3]));
    } else {
      auto injection = injectionFrom(value);
      if (!injection) return {std::nullopt, "--inject takes OPERATION:SKIP:CODE, not \"" + value + "\""};
      o.injections.push_back(*injection);
    }
  }
  // Serving needs none of the run options, so nothing else is checked.
  if (o.serve) return {o, {}};
  if (o.configure) {
    if (o.user.empty()) return {std::nullopt, "--user is missing"};
    // A creator that was given counts even when it is 0, since only its absence is tested.
    if (!defaultsFor(o.conduit) && !o.creator)
      return {std::nullopt, "the conduit \"" + o.conduit + "\" is not known: give --creator"};
    return {o, {}};
  }
  for (const auto& [name, field] : {std::pair{"--handheld", &o.handheld}, std::pair{"--conduit", &o.conduit},
                                    std::pair{"--user", &o.user}})
    if (field->empty()) return {std::nullopt, std::string(name) + " is missing"};
  // An unknown conduit can run only when all three of the defaults the table would supply are
  // given.
  if (!defaultsFor(o.conduit) && (!o.creator || o.fileName.empty() || o.database.empty()))
    return {std::nullopt,
            "the conduit \"" + o.conduit + "\" is not known: give --creator, --file and --database"};
  return {o, {}};
}

const char* usage() {
  return "Usage: SyncMgr --handheld FOLDER --conduit FILE --user NAME [--type TYPE]\n"
         "               [--data FOLDER] [--creator CCCC] [--file NAME] [--database NAME]\n"
         "               [--inject OPERATION:SKIP:CODE]...\n"
         "       SyncMgr --configure FILE --user NAME [--creator CCCC]\n"
         "       SyncMgr --serve\n"
         "       SyncMgr --help\n"
         "\n"
         "Synchronises a desktop user's data with an emulated handheld through one conduit, then\n"
         "prints what the run wrote to the synchronisation log. The notifiers beside the program\n"
         "(DeskNotifier.dll, InstallNotifier.dll) are told before and after the run; while it\n"
         "runs, the manager's window answers the desktop.\n"
         "\n"
         "  --handheld FOLDER  the emulated handheld (created when missing)\n"
         "  --conduit FILE     the conduit library, e.g. ContactCond.dll or NoteCond.dll\n"
         "  --user NAME        the desktop user whose data is synchronised\n"
         "  --type TYPE        fast, slow, handheld-overwrites (the handheld overwrites the\n"
         "                     desktop) or desktop-overwrites (the desktop overwrites the\n"
         "                     handheld); without it, what the conduit's settings dialog\n"
         "                     chose for the user (else fast)\n"
         "  --data FOLDER      the desktop's data folder (default: the desktop's setting)\n"
         "  --creator CCCC     the handheld database's creator (default: the conduit's)\n"
         "  --file NAME        the desktop table's file name (default: the conduit's)\n"
         "  --database NAME    the handheld database's name (default: the conduit's)\n"
         "  --inject OPERATION:SKIP:CODE\n"
         "                     make the handheld fail the call of OPERATION after SKIP further\n"
         "                     calls with CODE (for trying out failures)\n"
         "  --configure FILE   no run: open the settings dialog of the conduit FILE, where the\n"
         "                     user chooses what the next synchronisation (or, as the\n"
         "                     default, every one) of its data does\n"
         "  --serve            no run: keep the manager's window until it is closed, the\n"
         "                     program that started it ends or its user set-up closes\n"
         "\n"
         "Exit codes: 0 synchronised (or the settings chosen or left as they were); 1 the\n"
         "conduit reported an error; 2 bad arguments; 3 the user, data folder, conduit or\n"
         "handheld could not be used; 4 a notified program refused the synchronisation.\n";
}

}  // namespace skarn::syncmgr
