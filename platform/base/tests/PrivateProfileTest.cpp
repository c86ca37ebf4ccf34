/*
 * Tests the private profile functions against an INI file on drive C, named through a path in
 * another letter case. It covers reading strings and integers, listing sections and keys, writing
 * while keeping every untouched line, and refusing names or values that would break the format. It
 * also covers odd file contents, injected save failures, and several processes writing at once.
 * SetUp writes a fresh fixture before each test. Slurp and spit read and write whole files in
 * binary, so CRLF, LF and NUL bytes pass through unchanged.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/FaultInjection.h"
#include "platform/base/LastError.h"
#include "platform/base/PrivateProfile.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& text) {
  // Creates the parent folders and truncates any earlier content.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class PrivateProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_file = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "perform.ini";
    // The fixture has a comment line, padded and quoted values, a value with a two-byte UTF-8
    // character, a second section [agendo] in another case, a header with text after it, and a
    // line with no equals sign.
    spit(m_file,
         "; settings\r\n"
         "[Agendo]\r\n"
         "SmartSave = 0 \r\n"
         "Quoted = \"  padded  \"\r\n"
         "Single='x'\r\n"
         "Mismatch=\"x'\r\n"
         "Empty=\r\n"
         "Text=h\xC3\xA9llo\r\n"
         "Number=12xyz\r\n"
         "Negative=-3\r\n"
         "\r\n"
         "[agendo]\r\n"
         "SmartSave=5\r\n"
         "[Other Section]  ignored\r\n"
         "Key=Value=More\r\n"
         "NoEquals\r\n");
  }
  fs::path m_file;
  static constexpr const char* kPath = "C:\\TUVO\\Perform.INI";  // found in another letter case
};

}  // namespace

TEST_F(PrivateProfile, ReadsValuesByTheWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    DWORD size;
    const char* expected;
    DWORD result;
  } cases[] = {
      {"AGENDO", "smartsave", "x", 64, "0", 1},  // names in any case; blanks dropped; first section wins
      {"Agendo", "Quoted", "", 64, "  padded  ", 10},  // one pair of quotes dropped
      {"Agendo", "Single", "", 64, "x", 1},
      {"Agendo", "Mismatch", "", 64, "\"x'", 3},
      {"Agendo", "Empty", "dflt", 64, "", 0},            // present but empty is not the default
      {"Agendo", "Missing", "dflt \t ", 64, "dflt", 4},  // default without trailing blanks
      {"Agendo", "Missing", nullptr, 64, "", 0},
      {"Nowhere", "SmartSave", "d", 64, "d", 1},
      {"Other Section", "key", "", 64, "Value=More", 10},
      {"Agendo", "Quoted", "", 5, "  pa", 4},  // cut to size - 1 and terminated
      {"Agendo", "Text", "", 3, "h", 1},       // never inside a UTF-8 character
      {"Agendo", "Missing", "long default", 5, "long", 4},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.section) + "/" + k.key);
    char buf[64];
    // Filled with '#', so a missing terminator shows up in the string compare.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString(k.section, k.key, k.fallback, buf, k.size, kPath), k.result);
    EXPECT_STREQ(buf, k.expected);
  }
  char buf[8] = "x";
  // A missing file returns the default, and the result is its length.
  EXPECT_EQ(GetPrivateProfileString("Agendo", "SmartSave", "7", buf, sizeof buf, "C:\\Tuvo\\missing.ini"),
            1u);
  EXPECT_STREQ(buf, "7");
}

TEST_F(PrivateProfile, ReadsIntegers) {
  // The first section wins, so the result is 0, not the 5 from [agendo].
  EXPECT_EQ(GetPrivateProfileInt("agendo", "SMARTSAVE", 1, kPath), 0u);
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "Missing", 7, kPath), 7u);
  // Unlike the string read, an empty value gives the default.
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "Empty", 7, kPath), 7u);
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "Single", 7, kPath), 0u) << "text that is no number reads as 0";
  // Reads the leading digits and stops at the first non-digit.
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "Number", 7, kPath), 12u);
  // A negative value comes back as its unsigned wrap of -3.
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "Negative", 7, kPath), static_cast<UINT>(-3));
  EXPECT_EQ(GetPrivateProfileInt("Alarms", "Trace", 0, "C:\\Tuvo\\Alarms.ini"), 0u);
}

TEST_F(PrivateProfile, ListsSectionAndKeyNames) {
  char buf[128];
  // A null section lists section names, each ending in NUL, with one more NUL after the last. The
  // result excludes that final NUL: "Agendo" plus NUL (7) and "Other Section" plus NUL (14) make
  // 21, so n + 1 is 22. The duplicate [agendo] is listed once.
  DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, kPath);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Agendo\0Other Section\0\0", 22));
  EXPECT_EQ(buf[n], '\0');

  // With a null key the default is ignored and the section's key names are listed; the NoEquals
  // line counts as a key.
  n = GetPrivateProfileString("other section", nullptr, "ignored", buf, sizeof buf, kPath);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Key\0NoEquals\0\0", 14));

  // A list that does not fit ends with the cut name and two NULs; the result is size - 2.
  std::memset(buf, '#', sizeof buf);
  // With size 10 the list is cut to "Agendo", a NUL, "O", and two NULs, and the result is 10 - 2 =
  // 8.
  n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, 10, kPath);
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::string(buf, 10), std::string("Agendo\0O\0\0", 10));

  // An unknown section gives an empty list: two NULs and a result of 0.
  n = GetPrivateProfileString("Nowhere", nullptr, nullptr, buf, sizeof buf, kPath);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '\0');
}

TEST_F(PrivateProfile, WritesKeepingEveryOtherLine) {
  // Replacing keeps the key's existing spelling and writes name=value without blanks. Lines that
  // are not touched, such as Quoted, keep their blanks.
  ASSERT_TRUE(WritePrivateProfileString("AGENDO", "smartsave", "1", kPath));    // replaced, spelling kept
  // The new key goes after Negative, the last key of the first [Agendo], and before the blank
  // line.
  ASSERT_TRUE(WritePrivateProfileString("Agendo", "LogLoadTime", "2", kPath));  // added after the last key
  ASSERT_TRUE(WritePrivateProfileString("Other Section", "NoEquals", nullptr, kPath));  // key deleted
  // A new section goes at the end of the file. The value is written as given, blanks included.
  ASSERT_TRUE(WritePrivateProfileString("New", "K", " v ", kPath));                     // section added
  ASSERT_TRUE(WritePrivateProfileString("Agendo", "Gone", nullptr, kPath));             // nothing to delete
  EXPECT_EQ(slurp(m_file),
            "; settings\r\n"
            "[Agendo]\r\n"
            "SmartSave=1\r\n"
            "Quoted = \"  padded  \"\r\n"
            "Single='x'\r\n"
            "Mismatch=\"x'\r\n"
            "Empty=\r\n"
            "Text=h\xC3\xA9llo\r\n"
            "Number=12xyz\r\n"
            "Negative=-3\r\n"
            "LogLoadTime=2\r\n"
            "\r\n"
            "[agendo]\r\n"
            "SmartSave=5\r\n"
            "[Other Section]  ignored\r\n"
            "Key=Value=More\r\n"
            "[New]\r\n"
            "K= v \r\n");
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "SmartSave", 9, kPath), 1u);

  // A null key removes every section whose name matches in any case, so both [Agendo] and [agendo]
  // are removed.
  ASSERT_TRUE(WritePrivateProfileString("agendo", nullptr, nullptr, kPath));  // every [Agendo] goes
  char buf[64];
  DWORD n = GetPrivateProfileString(nullptr, nullptr, nullptr, buf, sizeof buf, kPath);
  // The result excludes the final NUL, so 18 bytes cover both names with their NULs.
  EXPECT_EQ(std::string(buf, n), std::string("Other Section\0New\0", 18));
  EXPECT_EQ(slurp(m_file).substr(0, 12), "; settings\r\n");
}

TEST_F(PrivateProfile, CreatesFilesAndRefusesWhatWouldBreakThem) {
  fs::path fresh = skarn::testing::TestHome::current()->driveC() / "Tuvo" / "New.ini";
  ASSERT_TRUE(WritePrivateProfileString("Alarms", "Trace", "1", "c:\\tuvo\\New.ini"));
  EXPECT_EQ(slurp(fresh), "[Alarms]\r\nTrace=1\r\n");

  std::string before = slurp(m_file);
  // Rejected, in order: a value with a line break that would start a section, a section name with
  // ']', a key with '=', a key that looks like a header, and a section name with a newline.
  const char* bad[][3] = {{"Agendo", "Key", "1\r\n[Evil]"},
                          {"Sec]tion", "Key", "1"},
                          {"Agendo", "A=B", "1"},
                          {"Agendo", "[Evil]", "1"},
                          {"Line\nBreak", "K", "1"}};
  for (const auto& b : bad) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(b[0], b[1], b[2], kPath));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // None of the refused writes may touch the file.
  EXPECT_EQ(slurp(m_file), before);

  EXPECT_FALSE(WritePrivateProfileString("A", "B", "C", "C:\\No Such Folder\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Deleting from a file that does not exist succeeds but creates nothing.
  EXPECT_TRUE(WritePrivateProfileString("A", "B", nullptr, "C:\\Tuvo\\Absent.ini"));
  EXPECT_FALSE(fs::exists(m_file.parent_path() / "Absent.ini")) << "deleting from no file creates none";

  // A bare file name lives in the Windows folder.
  fs::create_directories(skarn::testing::TestHome::current()->driveC() / "Windows");
  // The Windows folder must exist first, because a bare file name is placed there.
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", "Bare.ini"));
  EXPECT_TRUE(fs::exists(skarn::testing::TestHome::current()->driveC() / "Windows" / "Bare.ini"));
}

TEST_F(PrivateProfile, OddFilesAndFailedSavesLoseNothing) {
  // The odd file has control bytes, LF line ends, NUL bytes, a line with no key, an unclosed
  // header, and no final line end.
  std::string odd = std::string("garbage \x01\x02 line\n[S]\nK=1\n\0binary\0\n=no key\n[unclosed\nlast", 52);
  spit(m_file, odd);
  ASSERT_TRUE(WritePrivateProfileString("S", "New", "2", kPath));
  std::string after = slurp(m_file);
  // New=2 goes after the last entry of [S], before "[unclosed", using the file's own LF ending.
  // The rest of the file stays byte for byte.
  EXPECT_EQ(after,
            std::string("garbage \x01\x02 line\n[S]\nK=1\n\0binary\0\n=no key\nNew=2\n[unclosed\nlast", 58));

  skarn::ScopedFaultReset reset;
  for (auto op : {skarn::FaultInjection::Op::Open, skarn::FaultInjection::Op::Write,
                  skarn::FaultInjection::Op::Flush, skarn::FaultInjection::Op::Rename}) {
    // Each operation fails once in turn; the write must report failure and leave the content
    // exactly as saved above.
    skarn::FaultInjection::failNth(op, 1);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "changed", kPath));
    skarn::FaultInjection::reset();
    EXPECT_EQ(slurp(m_file), after);
  }
}

TEST_F(PrivateProfile, ProcessesWritingTheSameFileLoseNothing) {
  constexpr int kProcesses = 3, kKeys = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child, each of three processes writes 20 keys of its own. It exits 0 only if every
    // write succeeded. _exit leaves without running the test framework's exit handlers in the
    // child.
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "p" + std::to_string(p) + "k" + std::to_string(i);
        ok &= WritePrivateProfileString("Race", key.c_str(), std::to_string(i).c_str(), kPath) != FALSE;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    pid_t done = 0;
    // Polls every 10 ms for up to 3000 tries, about 30 seconds. A child still running is then
    // killed, so the test cannot hang.
    for (int i = 0; i < 3000 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i) ::usleep(10000);
    if (done != pid) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kKeys; ++i) {
      // Reads back in upper case to use the case-blind lookup. All 60 values must be present, so
      // no write was lost to a concurrent one.
      std::string key = "P" + std::to_string(p) + "K" + std::to_string(i);
      EXPECT_EQ(GetPrivateProfileInt("race", key.c_str(), -1, kPath), static_cast<UINT>(i)) << key;
    }
  EXPECT_EQ(GetPrivateProfileInt("Agendo", "SmartSave", 9, kPath), 0u) << "the other lines stay";
}
