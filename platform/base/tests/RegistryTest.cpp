/*
 * Tests the registry in two layers: RegistryHive, which parses and serializes the text form of a
 * hive and refuses damaged or oversized text with RegistryFormatError, and the Reg* calls, which
 * keep each hive in a file found by RegistryStore::hivePath. The calls are checked for
 * case-insensitive names that keep their spelling, buffer sizes and error codes, access and
 * deletion rules, and for seeing what forked processes wrote. Damaged files, oversized changes and
 * failed saves are checked against the rule that a hive file is never left half-written or
 * rewritten while damaged, with RegistryStore::problem holding the reason.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/FaultInjection.h"
#include "platform/base/Registry.h"
#include "platform/base/RegistryHive.h"
#include "platform/base/RegistryStore.h"
#include "testing/FaultSweep.h"

using skarn::RegistryHive;
using skarn::RegistryKey;
using skarn::RegistryStore;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so hives can be compared byte for byte.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stores the text with its terminating NUL, so "Skarn" takes 6 bytes.
LONG setString(HKEY key, const char* name, const std::string& text) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
}

LONG setDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Any failure, a value longer than 255 bytes plus its terminator included, reads as "<missing>".
std::string getString(HKEY key, const char* name) {
  char buf[256] = {};
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size) != ERROR_SUCCESS)
    return "<missing>";
  return buf;
}

HKEY createKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
  // value; on failure key stays nullptr.
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  return key;
}

// Waits for a child within a bound; a child that does not finish is killed and reported.
int waitChild(pid_t pid) {
  // Polls up to 3000 times every 10 ms, about 30 s; 128 marks a child ended by a signal and 129
  // one killed after the bound, both apart from the 0 and 1 the children exit with.
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return 129;
}

}  // namespace

TEST(RegistryHiveText, WritesTheDocumentedFormAndReadsItBack) {
  RegistryHive hive;
  auto& key = hive.root().addSubkey("Software").addSubkey("Dornwell").addSubkey("Skarn Desktop");
  // String data is passed with its terminating NUL, which the text form leaves out.
  key.setValue("", REG_SZ, std::string("Skarn Desktop\0", 14));
  key.setValue("Count", REG_DWORD, std::string("\x0a\0\0\0", 4));
  key.setValue("Path", REG_EXPAND_SZ, std::string("%HOME%\\Data \"x\"\0", 16));
  key.setValue("Blob", REG_BINARY, std::string("\x01\xff", 2));
  key.setValue("Tab\tName", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  hive.root().addSubkey("Empty");
  // Keys appear by full path in sorted order, each after a blank line, parents included though
  // they hold no values; the default value is @; the DWORD bytes 0a 00 00 00 read little-endian as
  // 0000000a; a backslash or quote in a string is escaped; a tab in a name becomes \t; and the
  // REG_MULTI_SZ is written as hex(7) bytes.
  EXPECT_EQ(hive.serialize(),
            "SKARN REGISTRY 1\n"
            "\n[Empty]\n"
            "\n[Software]\n"
            "\n[Software\\Dornwell]\n"
            "\n[Software\\Dornwell\\Skarn Desktop]\n"
            "@=sz:\"Skarn Desktop\"\n"
            "\"Count\"=dword:0000000a\n"
            "\"Path\"=expand_sz:\"%HOME%\\\\Data \\\"x\\\"\"\n"
            "\"Blob\"=binary:01,ff\n"
            "\"Tab\\tName\"=hex(7):61,00,62,00,00\n"
            "\nEND\n");
  EXPECT_EQ(RegistryHive::parse(hive.serialize()).serialize(), hive.serialize());
}

TEST(RegistryHiveText, KeepsEveryValueByteForByte) {
  RegistryHive hive;
  auto& key = hive.root().addSubkey("K]ey [odd]");
  // None of these fits the plain string or number form, being a string without terminator or with
  // NULs inside, a 3-byte DWORD, an unknown type or control bytes, so each must come back through
  // a byte form unchanged.
  const std::pair<DWORD, std::string> values[] = {
      {REG_SZ, std::string("no terminator")},
      {REG_SZ, std::string("in\0side\0", 8)},
      {REG_SZ, std::string()},
      {REG_DWORD, std::string("\1\2\3", 3)},
      {REG_BINARY, std::string()},
      {REG_QWORD, std::string("\0\1\2\3\4\5\6\7", 8)},
      {0xFFFFFFFF, std::string("x")},
      {REG_SZ, std::string("\x7f\x01\r\n\xc3\xa9\0", 7)},
  };
  int i = 0;
  for (const auto& [type, data] : values) key.setValue("v" + std::to_string(i++), type, data);
  hive.root().setValue("at root", REG_SZ, std::string("r\0", 2));
  RegistryHive back = RegistryHive::parse(hive.serialize());
  // Lookups ignore letter case, and the brackets in the key name survive the bracketed header.
  const auto* k = back.find({"k]EY [ODD]"});
  ASSERT_NE(k, nullptr);
  i = 0;
  for (const auto& [type, data] : values) {
    const auto* v = k->value("V" + std::to_string(i++));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, type);
    EXPECT_EQ(v->data, data);
  }
  ASSERT_NE(back.root().value("AT ROOT"), nullptr);
}

TEST(RegistryHiveText, RefusesDamagedText) {
  const char* cases[] = {
      "",
      "[Software]\nEND\n",                                             // no first line
      "SKARN REGISTRY 1\n[Software]\n\"a\"=sz:\"x\"\n",                // cut before END
      "SKARN REGISTRY 1\n[Software]\n\"a\"=sz:\"x\"\nEND",             // last line incomplete
      "SKARN REGISTRY 1\n\"a\"=sz:\"x\"\nEND\n",                       // value outside a key
      "SKARN REGISTRY 1\n[A]\n\"a\"=sz:\"x\n\"\nEND\n",                // broken string
      "SKARN REGISTRY 1\n[A]\n\"a\"=sz:\"\\q\"\nEND\n",                // unknown escape
      "SKARN REGISTRY 1\n[A]\n\"a\"=dword:1234567890\nEND\n",          // too many digits
      "SKARN REGISTRY 1\n[A]\n\"a\"=binary:0g\nEND\n",                 // not hex
      "SKARN REGISTRY 1\n[A]\n\"a\"=text:x\nEND\n",                    // unknown type
      "SKARN REGISTRY 1\n[A]\n\"a\"=sz:\"x\"\n\"A\"=sz:\"y\"\nEND\n",  // same value twice
      "SKARN REGISTRY 1\n[A]\n[a]\nEND\n",                             // same key twice
      "SKARN REGISTRY 1\n[A\\\\B]\nEND\n",                             // empty key name
      "SKARN REGISTRY 1\n[A]\nEND\n[B]\n",                             // text after END
      "SKARN REGISTRY 1\n[A\n",                                        // header not closed
  };
  // Each case must throw RegistryFormatError and yield no hive.
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(RegistryHive::parse(text), skarn::RegistryFormatError);
  }
}

TEST(Registry, FindsKeysAndValuesInAnyLetterCaseAndKeepsTheirSpelling) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Preferences");
  ASSERT_EQ(setString(key, "DesktopUser", "Ann"), ERROR_SUCCESS);
  RegCloseKey(key);

  HKEY other = nullptr;
  // Every segment in another case and a trailing backslash still open the key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\dornwell\\SKARN desktop\\preferences\\", 0, KEY_READ,
                         &other),
            ERROR_SUCCESS);
  EXPECT_EQ(getString(other, "DESKTOPUSER"), "Ann");
  char name[64];
  DWORD size = sizeof name;
  ASSERT_EQ(RegEnumValue(other, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "DesktopUser");
  // The returned size is the name's length, 11, without the terminator.
  EXPECT_EQ(size, 11u);
  RegCloseKey(other);

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\DORNWELL", 0, nullptr, 0, KEY_READ, nullptr, &other,
                           &disposition),
            ERROR_SUCCESS);
  // Creating an existing key in another case opens it and reports so.
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(RegEnumKey(other, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Skarn Desktop");
  // Index 1 is past the only subkey, so enumeration ends with ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(RegEnumKey(other, 1, name, sizeof name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(other);

  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Dornwell", 0, KEY_READ, &other),
            ERROR_FILE_NOT_FOUND);
  // A failed open leaves the out handle null.
  EXPECT_EQ(other, nullptr);
  // A path that starts with a backslash is refused as a bad path name.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &other), ERROR_BAD_PATHNAME);
}

TEST(Registry, QueryReportsSizesTypesAndShortBuffers) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Test");
  ASSERT_EQ(setString(key, "Name", "Skarn"), ERROR_SUCCESS);
  ASSERT_EQ(setString(key, "Empty", ""), ERROR_SUCCESS);
  ASSERT_EQ(setDword(key, "Count", 0x01020304), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u) << "strings are counted with their terminator";
  ASSERT_EQ(RegQueryValueEx(key, "Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1u);

  // A 5-byte buffer is one short for "Skarn" and its terminator; the call fails with
  // ERROR_MORE_DATA and sets size to the 6 needed.
  char small[5] = "????";
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);

  DWORD n = 0;
  size = sizeof n;
  // "count" finds "Count", and the DWORD reads back as stored.
  ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, &type, reinterpret_cast<LPBYTE>(&n), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(n, 0x01020304u);
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null name means the key's default value, which this key does not have.
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // A string written without its terminator reads back as given, terminated when there is room.
  ASSERT_EQ(RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(key, "Bare", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size),
            ERROR_SUCCESS);
  // The stored size stays 3, and the terminator is added only because the 8-byte buffer has room.
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(buf, "abc");

  // subkeys starts at 9 so the check below shows the call wrote 0.
  DWORD subkeys = 9, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, &maxName,
                            &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  // Four values: Name, Empty, Count and Bare; the longest name, "Empty", is 5 characters without
  // terminator, and the largest data is "Skarn" with its NUL, 6 bytes.
  EXPECT_EQ(values, 4u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 6u);
  RegCloseKey(key);
}

TEST(Registry, AccessDeletionAndDefaultValues) {
  HKEY writable = createKey(HKEY_CURRENT_USER, "Software\\A\\B");
  ASSERT_EQ(setDword(writable, "X", 1), ERROR_SUCCESS);
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A\\B", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // The handle's access decides: the same key opened with KEY_READ can neither be written nor have
  // values deleted.
  EXPECT_EQ(setDword(readOnly, "X", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(readOnly, "X"), ERROR_ACCESS_DENIED);

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\A"), ERROR_ACCESS_DENIED)
      << "a key with sub-keys stays";
  EXPECT_EQ(RegDeleteValue(writable, "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(writable, "x"), ERROR_FILE_NOT_FOUND);
  // Deleting ignores letter case and works only on a key without subkeys.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\a\\b"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\A\\B"), ERROR_FILE_NOT_FOUND);
  // The writable handle outlives its key, and writes through it report ERROR_KEY_DELETED.
  EXPECT_EQ(setDword(writable, "X", 3), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(writable), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(writable), ERROR_INVALID_HANDLE);
  RegCloseKey(readOnly);

  // The class registrations use the default values of keys.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".vcs\\Shell", REG_SZ, "open", 0), ERROR_SUCCESS);
  char buf[16];
  LONG size = sizeof buf;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".VCS\\shell", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "open");
  // The size counts the terminator: "open" gives 5.
  EXPECT_EQ(size, 5);
  size = sizeof buf;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".vcs", buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "") << "a key without default value reads as empty text";
  // .vcf was never created, unlike .vcs, which exists as Shell's parent.
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".vcf", buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(fs::exists(RegistryStore::hivePath(RegistryStore::Hive::ClassesRoot)));
  // Only the ClassesRoot hive was written in this test, so only its file exists; a hive file
  // appears with its first write.
  EXPECT_FALSE(fs::exists(RegistryStore::hivePath(RegistryStore::Hive::LocalMachine)));
}

TEST(Registry, SeesWhatAnotherProcessWrote) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Shared");
  ASSERT_EQ(setString(key, "Value", "before"), ERROR_SUCCESS);
  EXPECT_EQ(getString(key, "Value"), "before");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child writes through the handle it inherited and leaves with _exit, skipping the test
  // framework's teardown in the copy; its exit code tells the parent whether the write worked.
  if (pid == 0) _exit(setString(key, "Value", "after") == ERROR_SUCCESS ? 0 : 1);
  ASSERT_EQ(waitChild(pid), 0);
  // The parent never wrote "after", so its read picks up the change another process made to the
  // hive file.
  EXPECT_EQ(getString(key, "Value"), "after");
  RegCloseKey(key);
}

TEST(Registry, ProcessesWritingAtTheSameTimeLoseNothing) {
  constexpr int kProcesses = 4, kValues = 40;
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Race");
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
        // Each name is distinct, p<process>v<index>, with data p*1000+i, so child 2 writes p2v5 =
        // 2005.
        failures += setDword(key, name.c_str(), static_cast<DWORD>(p * 1000 + i)) != ERROR_SUCCESS;
      }
      _exit(failures ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) EXPECT_EQ(waitChild(pid), 0);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // 4 processes of 40 values give 160; a write lost between concurrent saves would leave fewer.
  EXPECT_EQ(values, static_cast<DWORD>(kProcesses * kValues));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kValues; ++i) {
      // Names are looked up in upper case, which also checks case-insensitive matching.
      std::string name = "P" + std::to_string(p) + "V" + std::to_string(i);
      DWORD n = 0, size = sizeof n;
      ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&n), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(n, static_cast<DWORD>(p * 1000 + i));
    }
  }
  RegCloseKey(key);
}

TEST(Registry, ADamagedHiveIsReportedAndNeverRewritten) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Kept");
  ASSERT_EQ(setString(key, "Value", "x"), ERROR_SUCCESS);
  HKEY machine = createKey(HKEY_LOCAL_MACHINE, "Software\\Kelvory\\Desktop");
  fs::path hive = RegistryStore::hivePath(RegistryStore::Hive::CurrentUser);
  std::string damaged = slurp(hive);
  // Turns the first value type "sz:" into the unknown "zz:", so the CurrentUser hive no longer
  // parses.
  damaged.replace(damaged.find("sz:"), 3, "zz:");
  std::ofstream(hive, std::ios::binary | std::ios::trunc) << damaged;

  HKEY other = nullptr;
  // Every call on the damaged hive fails with ERROR_BADDB, writes through an already open handle
  // included, and none rewrites the file.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &other), ERROR_BADDB);
  EXPECT_EQ(setString(key, "Value", "y"), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Kept"), ERROR_BADDB);
  std::string problem = RegistryStore::problem(RegistryStore::Hive::CurrentUser);
  EXPECT_NE(problem.find("line"), std::string::npos) << problem;
  EXPECT_NE(problem.find(hive.string()), std::string::npos) << problem;
  EXPECT_EQ(slurp(hive), damaged) << "the damaged file must stay byte for byte";

  // Damage is kept per hive: the LocalMachine hive still saves.
  EXPECT_EQ(setDword(machine, "Other hive", 1), ERROR_SUCCESS) << "other hives go on working";

  damaged.replace(damaged.find("zz:"), 3, "sz:");
  std::ofstream(hive, std::ios::binary | std::ios::trunc) << damaged;
  // Once the file parses again it is used again; no error is kept from before.
  EXPECT_EQ(getString(key, "Value"), "x") << "a mended file is used again";
  RegCloseKey(key);
  RegCloseKey(machine);
}

// A file that cannot be a hive by its size or its first line is refused before it is read whole (a
// file of gigabytes took minutes and its size in memory): damage, named with the reason, and kept as
// it is. The big files are sparse, so they cost nothing. The row at the limit is still read.
TEST(Registry, AHiveTooLargeOrWithAnotherFirstLineIsRefusedUnread) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Kept");
  ASSERT_EQ(setString(key, "Value", "x"), ERROR_SUCCESS);
  RegCloseKey(key);
  const fs::path hive = RegistryStore::hivePath(RegistryStore::Hive::CurrentUser);
  const std::string good = slurp(hive);
  // 16 MiB, 16777216 bytes; a file one byte larger is refused.
  const uintmax_t limit = 16u << 20;
  struct Case {
    const char* name;
    std::string start;  // the file's first bytes; the rest (up to size) reads as zero bytes
    uintmax_t size;
    const char* reason;  // "" for a file that is read
  };
  const std::string valid = "SKARN REGISTRY 1\n[Software]\n";
  // The last case is exactly the limit: the header, limit minus the header's length minus 4
  // newlines, and the 4 bytes of "END\n".
  const Case cases[] = {
      {"2 GiB after a hive's first line", valid, uintmax_t(2) << 30,
       "it holds 2147483648 bytes, more than the 16 MiB"},
      {"one byte over the limit", valid, limit + 1, "it holds 16777217 bytes, more than the 16 MiB"},
      {"10 MiB of zero bytes", "", 10u << 20, "line 1: not a registry hive"},
      {"another version's first line", "SKARN REGISTRY 2\r\n[Software]\n", 0, "line 1: not a registry hive"},
      {"a hive of blank lines up to the limit", valid + std::string(limit - valid.size() - 4, '\n') + "END\n",
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(hive, std::ios::binary | std::ios::trunc);
      out << c.start;
    }
    // resize_file fills the added length with zero bytes; size 0 leaves the file as long as start.
    if (c.size) fs::resize_file(hive, c.size);
    // Taken before the open, to show a refused file keeps its size.
    const uintmax_t size = fs::file_size(hive);
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &opened);
    const std::string problem = RegistryStore::problem(RegistryStore::Hive::CurrentUser);
    if (*c.reason) {
      EXPECT_EQ(result, ERROR_BADDB);
      EXPECT_NE(problem.find(hive.string() + " is damaged (" + c.reason), std::string::npos) << problem;
      EXPECT_EQ(fs::file_size(hive), size) << "kept as it is";
    } else {
      EXPECT_EQ(result, ERROR_SUCCESS) << problem;
      RegCloseKey(opened);
    }
  }
  // Writes back the hive read at the start.
  std::ofstream(hive, std::ios::binary | std::ios::trunc) << good;
}

// No change makes a hive that a later read would refuse: the change is refused and the file stays.
TEST(Registry, AChangeThatWouldMakeTheHiveTooLargeIsRefused) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Big");
  ASSERT_EQ(setString(key, "Value", "small"), ERROR_SUCCESS);
  const fs::path hive = RegistryStore::hivePath(RegistryStore::Hive::CurrentUser);
  const std::string before = slurp(hive);
  // Three characters a byte ("xx,"): 6 MiB of binary data are 18 MiB of text.
  const std::vector<BYTE> big(6u << 20, 0xAB);
  // The text of this value would pass the 16 MiB limit, so the save is refused with
  // ERROR_CANTWRITE and the file stays as it was.
  EXPECT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            ERROR_CANTWRITE);
  EXPECT_NE(RegistryStore::problem(RegistryStore::Hive::CurrentUser).find("larger than 16 MiB"),
            std::string::npos);
  EXPECT_EQ(slurp(hive), before);
  DWORD size = 0;
  // The refused value is absent from the key as well as from the file.
  EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(getString(key, "Value"), "small");
  EXPECT_EQ(setString(key, "Value", "changed"), ERROR_SUCCESS) << "smaller changes go on";
  RegCloseKey(key);
}

TEST(Registry, AFailedSaveKeepsTheOldHive) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Io");
  ASSERT_EQ(setString(key, "Value", "old"), ERROR_SUCCESS);
  fs::path hive = RegistryStore::hivePath(RegistryStore::Hive::CurrentUser);
  std::string before = slurp(hive);
  skarn::ScopedFaultReset reset;
  // Fails the first write, then the first rename, of one save each time.
  for (auto op : {skarn::FaultInjection::Op::Write, skarn::FaultInjection::Op::Rename}) {
    skarn::FaultInjection::failNth(op, 1);
    EXPECT_EQ(setString(key, "Value", "new"), ERROR_CANTWRITE);
    EXPECT_FALSE(RegistryStore::problem(RegistryStore::Hive::CurrentUser).empty());
    skarn::FaultInjection::reset();
    // Either failure leaves the file as before and the old value readable.
    EXPECT_EQ(slurp(hive), before);
    EXPECT_EQ(getString(key, "Value"), "old");
  }
  EXPECT_EQ(setString(key, "Value", "new"), ERROR_SUCCESS);
  EXPECT_EQ(getString(key, "Value"), "new");
  RegCloseKey(key);
}

TEST(Registry, EveryFaultOfASaveLeavesTheOldOrTheNewHive) {
  HKEY key = createKey(HKEY_CURRENT_USER, "Software\\Io");
  ASSERT_EQ(setString(key, "Value", "old"), ERROR_SUCCESS);
  const fs::path hive = RegistryStore::hivePath(RegistryStore::Hive::CurrentUser);
  const std::string before = slurp(hive);
  // The old hive comes back as a new file, as another process's save would bring it.
  auto restore = [&] {
    const fs::path put = hive.parent_path() / "restored";
    std::ofstream(put, std::ios::binary | std::ios::trunc) << before;
    // Writing beside the hive and renaming puts a new file in its place, the way another process's
    // save would.
    fs::rename(put, hive);
  };
  auto save = [&] { return setString(key, "Value", "a new and longer value") == ERROR_SUCCESS; };
  // From a restored file, one save without faults gives the new content kept as after.
  restore();
  ASSERT_TRUE(save());
  const std::string after = slurp(hive);

  // The sweep gets the old and new bytes, a way to restore the old file and a way to save; calls
  // is indexed by the FaultInjection::Op value.
  const auto calls = skarn::testing::SweepSaveFaults(
      {.file = hive, .restore = restore, .save = save, .before = before, .after = after});
  // Each of Write, Flush and Rename must have happened at least once, or faults in it would go
  // untested.
  for (auto op : {skarn::FaultInjection::Op::Write, skarn::FaultInjection::Op::Flush,
                  skarn::FaultInjection::Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
  // Expects "old", read from the file as the sweep left it.
  EXPECT_EQ(getString(key, "Value"), "old") << "the value read back is the file's";
  RegCloseKey(key);
}

TEST(RegistryHiveText, TheReadmeExampleIsAValidHive) {
  // SKARN_SOURCE_DIR must name the source tree.
  fs::path readme = fs::path(std::getenv("SKARN_SOURCE_DIR")) / "platform/base/README.md";
  ASSERT_TRUE(fs::exists(readme)) << readme;
  std::ifstream in(readme);
  std::string line, example;
  bool inExample = false;
  while (std::getline(in, line)) {
    // The example is the indented block from its header line to its END line; its 4-space indent
    // is cut, and shorter lines become empty.
    if (line == "    SKARN REGISTRY 1") inExample = true;
    if (!inExample) continue;
    example += (line.size() >= 4 ? line.substr(4) : std::string()) + "\n";
    if (line == "    END") break;
  }
  RegistryHive hive = RegistryHive::parse(example);
  const auto* prefs = hive.find({"SOFTWARE", "dornwell", "Skarn Desktop", "preferences"});
  ASSERT_NE(prefs, nullptr);
  ASSERT_NE(prefs->value("DesktopUser"), nullptr);
  // 16 bytes: the 15 characters of Ann "the first" and the terminating NUL.
  EXPECT_EQ(prefs->value("DesktopUser")->data, std::string("Ann \"the first\"\0", 16));
  EXPECT_EQ(prefs->value("Names")->type, REG_MULTI_SZ);
}

TEST(Registry, EnumeratesSubKeysByNameAndValuesInWriteOrder) {
  HKEY key = createKey(HKEY_LOCAL_MACHINE, "Software\\Kelvory\\Desktop");
  // Subkeys are created out of order and in mixed case; values are set in the order Zeta, alpha,
  // Mid.
  for (const char* name : {"UiModule2", "beta", "Alpha", "uimodule10"}) RegCloseKey(createKey(key, name));
  for (const char* name : {"Zeta", "alpha", "Mid"}) ASSERT_EQ(setDword(key, name, 1), ERROR_SUCCESS);

  std::vector<std::string> keys;
  char name[32];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    LONG r = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    keys.push_back(name);
  }
  // Subkeys come sorted by name ignoring case and compared as text, so uimodule10 precedes
  // UiModule2 because '1' comes before '2'.
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "uimodule10", "UiModule2"}));
  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    LONG r = RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    values.push_back(name);
  }
  // Values keep the order they were first written in.
  EXPECT_EQ(values, (std::vector<std::string>{"Zeta", "alpha", "Mid"}));

  DWORD size = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  BYTE data[2];
  DWORD dataSize = sizeof data;
  size = sizeof name;
  // A 2-byte data buffer is too small for the DWORD; the call fails with ERROR_MORE_DATA and sets
  // dataSize to the 4 needed.
  EXPECT_EQ(RegEnumValue(key, 0, name, &size, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 4u);
  RegCloseKey(key);
}

namespace {

// Wraps one key header in a minimal hive: the header line, the key and END.
std::string hiveWithKey(const std::string& path) {
  return "SKARN REGISTRY 1\n[" + path + "]\nEND\n";
}

// Joins depth segments "k" with backslashes, so 3 gives k\k\k; 0 and 1 both give "k".
std::string nestedPath(size_t depth) {
  std::string path = "k";
  for (size_t i = 1; i < depth; ++i) path += "\\k";
  return path;
}

}  // namespace

TEST(RegistryHiveText, RefusesHivesBeyondTheFormatsLimits) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Each limit is checked on both sides: depth kMaxDepth, a key name of 255 characters and a value
  // name of 16383 pass, one more of each fails, and 40000 levels fail too.
  const Case cases[] = {
      {hiveWithKey(nestedPath(RegistryHive::kMaxDepth)), true},
      {hiveWithKey(nestedPath(RegistryHive::kMaxDepth + 1)), false},
      {hiveWithKey(nestedPath(40000)), false},
      {hiveWithKey(std::string(255, 'n')), true},
      {hiveWithKey(std::string(256, 'n')), false},
      {"SKARN REGISTRY 1\n[A]\n\"" + std::string(16383, 'v') + "\"=dword:1\nEND\n", true},
      {"SKARN REGISTRY 1\n[A]\n\"" + std::string(16384, 'v') + "\"=dword:1\nEND\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)");
    if (c.valid) {
      EXPECT_NO_THROW(RegistryHive::parse(c.text));
    } else {
      EXPECT_THROW(RegistryHive::parse(c.text), skarn::RegistryFormatError);
    }
  }
}

TEST(RegistryHiveText, FreesAKeyTreeOfAnyDepth) {
  RegistryHive hive;
  RegistryKey* key = &hive.root();
  // Builds a chain of 200000 nested keys, each the only subkey of the one before.
  for (int i = 0; i < 200000; ++i) key = &key->addSubkey("k");
  key->setValue("leaf", REG_DWORD, std::string(4, '\0'));
  RegistryHive moved = std::move(hive);
  moved = RegistryHive();  // both the moved-to tree and the replaced one go without recursion
}

TEST(RegistryHiveText, ReadsKeysListedInAnyOrderAndEnumeratesThemSorted) {
  std::string text = "SKARN REGISTRY 1\n";
  const int count = 3000;
  for (int i = count - 1; i >= 0; --i) {
    char name[32];
    // 7919 shares no factor with 3000, so (i*7919)%3000 visits each index once in a scrambled
    // order; i=1 gives Key01919.
    std::snprintf(name, sizeof name, "Parent\\Key%05d", (i * 7919) % count);
    text += "[" + std::string(name) + "]\n\"v\"=dword:" + std::to_string(i % 10) + "\n";
  }
  // "[parent]" names, in another case, the key the earlier headers made as a parent and is
  // accepted; the next header adds a deeper key under an existing one.
  text += "[parent]\n[PARENT\\key00001\\Deeper]\nEND\n";
  RegistryHive hive = RegistryHive::parse(text);
  const RegistryKey* parent = hive.find({"Parent"});
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->subkeys().size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Key%05d", i);
    ASSERT_EQ(parent->subkeys()[i].name(), name);
    ASSERT_NE(parent->subkeys()[i].value("V"), nullptr);
  }
  EXPECT_EQ(parent->name(), "Parent") << "a key keeps the spelling it was first named with";
  EXPECT_NE(hive.find({"parent", "KEY00001", "deeper"}), nullptr);
  EXPECT_EQ(RegistryHive::parse(hive.serialize()).serialize(), hive.serialize());
}

TEST(Registry, RefusesKeysDeeperThanAHiveMayHold) {
  // Deep plus kMaxDepth-2 segments puts top at depth kMaxDepth-1, so a child sits at the limit and
  // a grandchild beyond it.
  HKEY top = createKey(HKEY_LOCAL_MACHINE, ("Deep\\" + nestedPath(RegistryHive::kMaxDepth - 2)).c_str());
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(top, "a\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  // RegSetValue with a subkey path is held to the same depth limit.
  EXPECT_EQ(RegSetValue(top, "a\\b", REG_SZ, "x", 1), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegCreateKeyEx(top, "a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(setDword(key, "deepest", 1), ERROR_SUCCESS)
      << "the hive with its deepest key is saved and read back";
  RegCloseKey(key);
  RegCloseKey(top);
  // Deep still holds subkeys, so the delete is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Deep"), ERROR_ACCESS_DENIED);
}
