/*
 * Tests the MAPISendMail entry point loaded from MAPI32.DLL, with the launcher recording each
 * program start so the tests can read what would have been started. SetUp writes two files into
 * SKARN_HOME and builds a message with two recipients and two attachments. When SKARN_MAIL_PROGRAM
 * is set, each test reads back the .eml file handed to that program; when it is unset, it reads
 * the xdg-email argument list. decodeBase64 and Entity parse the written message so that headers,
 * parts and attachment bytes can be compared. The last test checks that refused messages start
 * nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/Launcher.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Mapi.h"

namespace fs = std::filesystem;
using namespace skarn;

namespace {

// Characters outside the alphabet (padding '=', CR, LF) are skipped, so line-wrapped bodies
// decode. Six bits build up per character, and each group of four yields three bytes. A leftover
// of three characters (18 bits) gives two bytes and drops two padding bits; a leftover of two
// gives one byte. For example, "QQ==" gives Q=16, so bits = 16<<6|16 = 1040, and 1040>>4 = 65,
// which is 'A'.
std::string decodeBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      // After four characters, bits holds exactly 24 bits, so the shift by 16 leaves only the
      // first byte.
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>((bits >> 8) & 0xFF);
      out += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>((bits >> 2) & 0xFF);
  } else if (count == 2) {
    out += static_cast<char>(bits >> 4);
  }
  return out;
}

// A MIME entity read back: unfolded headers (names in lower case) and the body.
struct Entity {
  std::map<std::string, std::string> headers;
  std::string body;
  std::vector<std::string> headerNames;

  explicit Entity(const std::string& text) {
    // The head ends at the first blank line. Without one, substr takes the whole text as head and
    // the body stays empty.
    size_t end = text.find("\r\n\r\n");
    std::string head = text.substr(0, end);
    body = end == std::string::npos ? "" : text.substr(end + 4);
    std::string unfolded;
    for (size_t i = 0; i < head.size(); ++i) {
      // With i on the CR, the i += 2 plus the loop's ++i drop CR, LF and one space, so "a\r\n b"
      // becomes "ab".
      if (head.compare(i, 3, "\r\n ") == 0) {
        i += 2;  // a folded line goes on after its blank
        continue;
      }
      unfolded += head[i];
    }
    std::istringstream lines(unfolded);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t colon = line.find(':');
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      headerNames.push_back(name);
      // The value starts two past the colon, which assumes ": " as the separator. A repeated name
      // keeps only its last value here, while headerNames keeps every occurrence, so counts must
      // use headerNames.
      headers[name] = line.substr(colon + 2);
    }
  }
  // The parts of a multipart body.
  std::vector<Entity> parts() const {
    std::string type = headers.at("content-type");
    size_t at = type.find("boundary=\"");
    // The 10 skipped characters are `boundary="`. The "--" prefix matches the delimiter lines in
    // the body.
    std::string boundary = "--" + type.substr(at + 10, type.find('"', at + 10) - at - 10);
    std::vector<Entity> out;
    size_t pos = body.find(boundary + "\r\n");
    while (pos != std::string::npos) {
      size_t start = pos + boundary.size() + 2;
      size_t next = body.find(boundary, start);
      // Each part runs up to the next delimiter, so its text keeps the CRLF just before that
      // delimiter.
      out.emplace_back(body.substr(start, next - start));
      // A delimiter followed by "--" closes the body and ends the loop.
      if (body.compare(next, boundary.size() + 2, boundary + "--") == 0) break;
      pos = next;
    }
    return out;
  }
};

// Reads the whole file as raw bytes; a file that can't be opened gives an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording is cleared before each test so recorded() holds only this test's launches.
    // Unsetting the variable makes xdg-email the default unless a test sets it.
    Launcher::setRecording(true);
    Launcher::clearRecorded();
    ::unsetenv("SKARN_MAIL_PROGRAM");
    module = LoadLibrary("MAPI32.DLL");
    ASSERT_TRUE(module);
    send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(module, "MAPISendMail"));
    ASSERT_TRUE(send);
    fs::path home = std::getenv("SKARN_HOME");
    // binary holds every byte value 0..255 once, so the round trip covers NUL, CR and LF too.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    std::ofstream(home / "DB1234.tmp", std::ios::binary) << binary;
    std::ofstream(home / "notes.txt") << "first\nsecond\n";
    // The attachment is passed in Windows form, as an application would give it. The path strings
    // are members because files[] points into their data.
    vcsPath = PathMap::toWindows(home / "DB1234.tmp");
    notesPath = (home / "notes.txt").string();

    recips[0] = {
        0, MAPI_TO, const_cast<LPSTR>("Ann \"The\" Example"), const_cast<LPSTR>("SMTP:ann@example.org"),
        0, nullptr};
    recips[1] = {0, MAPI_CC, const_cast<LPSTR>("bob@example.org"), nullptr, 0, nullptr};
    files[0] = {0, 0, 0xFFFFFFFF, vcsPath.data(), const_cast<LPSTR>("Event.vcs"), nullptr};
    // A display name with non-ASCII UTF-8 letters, to exercise the encoded filename.
    files[1] = {0,      0, 0xFFFFFFFF, notesPath.data(), const_cast<LPSTR>("R\xc3\xa9sum\xc3\xa9 notes.txt"),
                nullptr};
    message = MapiMessage{};
    // The CRLF plus a Bcc line checks that the subject cannot add a header.
    message.lpszSubject = const_cast<LPSTR>("Meeting\r\nBcc: mallory@example.org");
    message.lpszNoteText = const_cast<LPSTR>("Line one\nLine two");
    message.nRecipCount = 2;
    message.lpRecips = recips;
    message.nFileCount = 2;
    message.lpFiles = files;
  }
  void TearDown() override {
    ::unsetenv("SKARN_MAIL_PROGRAM");
    Launcher::setRecording(false);
    FreeLibrary(module);
  }

  HMODULE module = nullptr;
  LPMAPISENDMAIL send = nullptr;
  std::string binary;
  std::string vcsPath;
  std::string notesPath;
  MapiRecipDesc recips[2];
  MapiFileDesc files[2];
  MapiMessage message;
};

TEST_F(MapiTest, TheMessageWithTwoAttachmentsReadsBack) {
  ::setenv("SKARN_MAIL_PROGRAM", "mailer", 1);
  ASSERT_EQ(send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), SUCCESS_SUCCESS);
  auto launched = Launcher::recorded();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].program, "mailer");
  ASSERT_EQ(launched[0].arguments.size(), 1u);
  fs::path eml = launched[0].arguments[0];
  struct stat st {};
  ASSERT_EQ(::stat(eml.c_str(), &st), 0);
  // The written message is readable by its owner only, and so is its directory (0700).
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(eml.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Entity mail(readFile(eml));
  EXPECT_EQ(mail.headers["to"], "\"Ann \\\"The\\\" Example\" <ann@example.org>");
  EXPECT_EQ(mail.headers["cc"], "bob@example.org");
  EXPECT_EQ(mail.headers["subject"], "Meeting  Bcc: mallory@example.org");  // one header, not two
  EXPECT_EQ(std::count(mail.headerNames.begin(), mail.headerNames.end(), "bcc"), 0);
  EXPECT_EQ(mail.headers["mime-version"], "1.0");
  EXPECT_EQ(mail.headers["x-unsent"], "1");
  EXPECT_TRUE(mail.headers.count("date"));
  EXPECT_EQ(mail.headers["content-type"].rfind("multipart/mixed; boundary=", 0), 0u);

  std::vector<Entity> parts = mail.parts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].headers["content-type"], "text/plain; charset=UTF-8");
  EXPECT_EQ(parts[0].body, "Line one\r\nLine two\r\n");
  EXPECT_EQ(parts[1].headers["content-disposition"], "attachment; filename=\"Event.vcs\"");
  EXPECT_EQ(parts[1].headers["content-transfer-encoding"], "base64");
  EXPECT_EQ(decodeBase64(parts[1].body), binary);
  std::string encodedName = parts[2].headers["content-disposition"];
  EXPECT_EQ(encodedName.rfind("attachment; filename=\"=?UTF-8?B?", 0), 0u);
  // The encoded word's base64 text lies between "?B?" and "?=".
  size_t word = encodedName.find("?B?") + 3;
  EXPECT_EQ(decodeBase64(encodedName.substr(word, encodedName.find("?=") - word)),
            "R\xc3\xa9sum\xc3\xa9 notes.txt");
  EXPECT_EQ(decodeBase64(parts[2].body), "first\nsecond\n");
}

TEST_F(MapiTest, XdgEmailGetsThePartsAndCopiesNamedAsGiven) {
  ASSERT_EQ(send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0), SUCCESS_SUCCESS);
  // The source file is removed right after the call, so the check of a[8] below passes only if the
  // call made its own copy.
  fs::remove(PathMap::toLinux(vcsPath));  // callers delete their temporary file at once
  auto launched = Launcher::recorded();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].program, "xdg-email");
  const auto& a = launched[0].arguments;
  // Twelve arguments: --utf8, then the cc, subject and body pairs, then two attach pairs, then the
  // To address last, without its display name or "SMTP:" prefix.
  ASSERT_EQ(a.size(), 12u);
  EXPECT_EQ(
      std::vector<std::string>(a.begin(), a.begin() + 7),
      (std::vector<std::string>{"--utf8", "--cc", "bob@example.org", "--subject",
                                "Meeting\r\nBcc: mallory@example.org", "--body", "Line one\nLine two"}));
  EXPECT_EQ(a[7], "--attach");
  EXPECT_EQ(fs::path(a[8]).filename(), "Event.vcs");
  EXPECT_EQ(readFile(a[8]), binary);
  EXPECT_EQ(a[9], "--attach");
  EXPECT_EQ(fs::path(a[10]).filename(), "R\xc3\xa9sum\xc3\xa9 notes.txt");
  EXPECT_EQ(a[11], "ann@example.org");
}

TEST_F(MapiTest, BadMessagesAreRefusedAndNothingStarts) {
  struct Case {
    const char* what;
    std::function<void(MapiMessage&)> change;
    ULONG expected;
  };
  const Case cases[] = {
      {"missing attachment",
       [](MapiMessage& m) { m.lpFiles[1].lpszPathName = const_cast<LPSTR>("Z:\\none\\x"); },
       MAPI_E_ATTACHMENT_NOT_FOUND},
      {"recipient class", [](MapiMessage& m) { m.lpRecips[1].ulRecipClass = 7; }, MAPI_E_BAD_RECIPTYPE},
      {"address as an option",
       [](MapiMessage& m) { m.lpRecips[0].lpszAddress = const_cast<LPSTR>("SMTP:--attach=/etc/passwd@x"); },
       MAPI_E_UNKNOWN_RECIPIENT},
      {"address with a line break",
       [](MapiMessage& m) { m.lpRecips[0].lpszAddress = const_cast<LPSTR>("ann@example.org\r\nBcc: x@y"); },
       MAPI_E_UNKNOWN_RECIPIENT},
      {"count without recipients", [](MapiMessage& m) { m.lpRecips = nullptr; }, MAPI_E_INVALID_RECIPS},
  };
  for (const Case& c : cases) {
    // Each case works on fresh copies of the arrays, so one change does not leak into later cases
    // or the fixture.
    MapiMessage m = message;
    MapiRecipDesc r[2] = {recips[0], recips[1]};
    MapiFileDesc f[2] = {files[0], files[1]};
    m.lpRecips = r;
    m.lpFiles = f;
    c.change(m);
    EXPECT_EQ(send(0, 0, &m, MAPI_LOGON_UI | MAPI_DIALOG, 0), c.expected) << c.what;
  }
  // A null message fails with the generic error.
  EXPECT_EQ(send(0, 0, nullptr, 0, 0), MAPI_E_FAILURE);
  // None of the refused calls, nor the null one, recorded a launch.
  EXPECT_TRUE(Launcher::recorded().empty());

  // No recipients and no attachments is a message all the same.
  MapiMessage empty{};
  EXPECT_EQ(send(0, 0, &empty, MAPI_LOGON_UI | MAPI_DIALOG, 0), SUCCESS_SUCCESS);
  ASSERT_EQ(Launcher::recorded().size(), 1u);
  // With nothing to add, the argument list is just --utf8.
  EXPECT_EQ(Launcher::recorded()[0].arguments, std::vector<std::string>{"--utf8"});
}

}  // namespace
