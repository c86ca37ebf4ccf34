/*
 * Checks how the shell calls map Windows requests onto the Linux desktop. ShellExecute hands
 * documents and addresses to xdg-open or lp through a recording Launcher. FindExecutable asks
 * xdg-mime for a file's type and then for that type's default entry. ExtractIcon reads group icons
 * from this test binary's own resource table. The fixture turns recording on and clears it before
 * each test, so handed-off launches are checked as program plus arguments, while a program named
 * directly really runs. A second group of cases compares ApplicationEntries::startable with gio's
 * choice of default application for the same menu entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/tests/ScopedEnv.h"
#include "platform/ui/ApplicationEntries.h"
#include "testing/TestHome.h"
#include "platform/base/Launcher.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/PathMap.h"
#include "platform/base/Resources.h"
#include "platform/ui/UI.h"

namespace fs = std::filesystem;
using namespace skarn;

namespace {

// Two group icons of this program, numbered out of order.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x84, 0xc1, 0x08, 0x4a, 0xa1, 0x0a, 0x20, 0x18, 0x38, 0x04, 0x00, 0xf3, 0x6c, 0x13, 0xed,
    0x05, 0x27, 0xcd, 0xfb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// The ids are listed 2107 before 2103, and the ExtractIcon test expects index 0 to be 2103. Icon
// order therefore follows the id number, not the order of this table.
const res::Resource kResources[] = {
    res::resource(res::type::groupIcon, 2107, kPng),
    res::resource(res::type::groupIcon, 2103, kPng),
};
const res::Table kTable{{}, kResources};
// This table is what the ExtractIcon test expects to find in the test binary, reached through
// GetModuleFileName(nullptr) and GetModuleHandle(nullptr).
SKARN_RESOURCES(kTable)

fs::path home() {
  // The test environment must set SKARN_HOME, since every fixture path is built under it.
  return fs::path(std::getenv("SKARN_HOME"));
}

// ShellExecute and FindExecutable return an HINSTANCE that carries a status. Values above 32 mean
// success, and smaller ones are SE_ERR_ codes such as SE_ERR_FNF, so the tests compare it as an
// integer.
INT_PTR code(HINSTANCE h) {
  return reinterpret_cast<INT_PTR>(h);
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording goes on first so that launches made during the test land in the record checked
    // below; clearing drops anything left by an earlier test.
    Launcher::setRecording(true);
    Launcher::clearRecorded();
    fs::create_directories(home() / "docs");
    // The file begins with a #! line and is made executable below, so it looks like a script. The
    // first test still expects it to go to xdg-open as a document.
    std::ofstream(home() / "docs" / "card.vcf") << "#!/bin/false\nBEGIN:VCARD\n";
    ::chmod((home() / "docs" / "card.vcf").c_str(), 0755);  // an executable document is still opened
    // A name with a semicolon, a space and $(x) checks that the path reaches the launcher as one
    // argument, uninterpreted.
    std::ofstream(home() / "docs" / "a;b $(x).vcs") << "";
  }
  // TearDown puts the launcher back in its normal mode for whatever runs after this fixture.
  void TearDown() override { Launcher::setRecording(false); }
};

TEST_F(ShellTest, DocumentsAndAddressesOpenWithTheDesktopsApplication) {
  // The folder in its Windows spelling, as a Windows caller passes it; the expected launch lists
  // hold the Linux path instead.
  std::string docs = PathMap::toWindows(home() / "docs");
  std::string card = (home() / "docs" / "card.vcf").string();
  std::string odd = (home() / "docs" / "a;b $(x).vcs").string();
  struct Case {
    const char* verb;
    std::string file;
    const char* directory;
    INT_PTR expected;
    std::vector<std::string> launch;  // program, then arguments; empty: nothing started
  };
  // A null verb and open go to xdg-open, print goes to lp with -- before the path, and any other
  // verb, or print on an address, gives SE_ERR_NOASSOC. A relative name is joined to the
  // directory: card.vcf in docs launches the same path as the full name. A missing or empty file
  // gives SE_ERR_FNF with nothing launched. Started cases are expected to return 42, which is
  // above 32.
  const Case cases[] = {
      {nullptr, "http://example.org/a b", nullptr, 42, {"xdg-open", "http://example.org/a b"}},
      {"open", "mailto:ann@example.org", nullptr, 42, {"xdg-open", "mailto:ann@example.org"}},
      {nullptr, docs + "\\card.vcf", nullptr, 42, {"xdg-open", card}},
      {"open", "card.vcf", docs.c_str(), 42, {"xdg-open", card}},
      {nullptr, docs + "\\a;b $(x).vcs", nullptr, 42, {"xdg-open", odd}},  // one argument, as it stands
      {"print", docs + "\\card.vcf", nullptr, 42, {"lp", "--", card}},
      {"print", "http://example.org", nullptr, SE_ERR_NOASSOC, {}},
      {"edit", docs + "\\card.vcf", nullptr, SE_ERR_NOASSOC, {}},
      {nullptr, docs + "\\missing.vcf", nullptr, SE_ERR_FNF, {}},
      {nullptr, "", nullptr, SE_ERR_FNF, {}},
  };
  for (const Case& c : cases) {
    Launcher::clearRecorded();
    // Every case passes "ignored" as parameters, and no expected launch contains it, so parameters
    // play no part for documents and addresses.
    EXPECT_EQ(code(ShellExecute(nullptr, c.verb, c.file.c_str(), "ignored", c.directory, SW_SHOW)),
              c.expected)
        << c.file;
    auto launched = Launcher::recorded();
    if (c.launch.empty()) {
      EXPECT_TRUE(launched.empty()) << c.file;
      continue;
    }
    // ASSERT ends the test on a wrong count, because indexing launched[0] on an empty record would
    // read past its end.
    ASSERT_EQ(launched.size(), 1u) << c.file;
    EXPECT_EQ(launched[0].program, c.launch[0]);
    EXPECT_EQ(launched[0].arguments, std::vector<std::string>(c.launch.begin() + 1, c.launch.end()));
  }
}

TEST_F(ShellTest, ProgramsStartWithTheirParametersInTheFolderGiven) {
  std::string docs = PathMap::toWindows(home() / "docs");
  // A program name such as touch is started directly with the parameters split as a command line.
  // The quoted pair becomes one file name containing a space, second.txt becomes a second, and
  // both are made in the folder given.
  ASSERT_GT(
      code(ShellExecute(nullptr, nullptr, "touch", "\"made here.txt\" second.txt", docs.c_str(), SW_SHOW)),
      32);
  EXPECT_TRUE(Launcher::recorded().empty());  // a program is started directly
  fs::path made = home() / "docs" / "made here.txt";
  // The program runs on its own, so the loop polls up to 500 times 10 ms, about 5 s. touch makes
  // its arguments in order, so waiting for the later one, second.txt, covers the first.
  for (int i = 0; i < 500 && !fs::exists(home() / "docs" / "second.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(made));
  EXPECT_TRUE(fs::exists(home() / "docs" / "second.txt"));
}

TEST_F(ShellTest, FindExecutableAsksForTheDefaultApplication) {
  // A desktop entry whose Exec is touch is written to the user's applications folder, so the found
  // program can be traced to a real binary on PATH.
  fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::create_directories(apps);
  std::ofstream(apps / "cardview.desktop")
      << "[Desktop Entry]\nType=Application\nName=Cards\nExec=\"touch\" %f\n";
  // Both queries answer with the application's id (the recording launcher has one answer per
  // program): the type asked for is then "cardview.desktop".
  Launcher::setResponse("xdg-mime", 0, "cardview.desktop\n");
  // The result of findProgram is dereferenced unchecked, so touch must be on PATH. Its Windows
  // spelling is what FindExecutable is expected to write into found.
  std::string touch = PathMap::toWindows(*ModuleLocator::findProgram("touch"));

  // found starts as junk so the test can see it overwritten on success and emptied on failure.
  char found[MAX_PATH] = "junk";
  std::string card = PathMap::toWindows(home() / "docs" / "card.vcf");
  ASSERT_GT(code(FindExecutable(card.c_str(), nullptr, found)), 32);
  EXPECT_EQ(std::string(found), touch);
  auto launched = Launcher::recorded();
  // Exactly two queries are expected: the file's type, then the default entry for that type. With
  // the one shared answer, the type asked about is cardview.desktop itself.
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0].arguments,
            (std::vector<std::string>{"query", "filetype", (home() / "docs" / "card.vcf").string()}));
  EXPECT_EQ(launched[1].arguments, (std::vector<std::string>{"query", "default", "cardview.desktop"}));

  ASSERT_GT(code(FindExecutable("touch", nullptr, found)), 32);  // a program is its own
  EXPECT_EQ(std::string(found), touch);
  // A missing file gives SE_ERR_FNF and leaves found empty rather than holding the previous
  // result.
  EXPECT_EQ(code(FindExecutable((card + ".gone").c_str(), nullptr, found)), SE_ERR_FNF);
  EXPECT_STREQ(found, "");
  // An answer naming an entry that has no file gives SE_ERR_NOASSOC. So does xdg-mime exiting with
  // status 1 and no output, just below.
  Launcher::setResponse("xdg-mime", 0, "nothing.desktop\n");
  EXPECT_EQ(code(FindExecutable(card.c_str(), nullptr, found)), SE_ERR_NOASSOC);
  Launcher::setResponse("xdg-mime", 1, "");
  EXPECT_EQ(code(FindExecutable(card.c_str(), nullptr, found)), SE_ERR_NOASSOC);
}

TEST_F(ShellTest, ExtractIconGivesTheIconsOfOurOwnBinaries) {
  char self[MAX_PATH];
  // With a null module the name is the test binary itself, whose resources are the table above.
  ASSERT_GT(GetModuleFileName(nullptr, self, MAX_PATH), 0u);
  // Index 0xFFFFFFFF asks for the number of icons instead of an icon, and the table holds two.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(ExtractIcon(nullptr, self, 0xFFFFFFFF)), 2u);
  HICON first = ExtractIcon(nullptr, self, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(2103)));  // the lower number
  EXPECT_EQ(ExtractIcon(nullptr, self, 1), LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(2107)));
  // Index 2 is one past the last of the two icons, so no icon comes back.
  EXPECT_FALSE(ExtractIcon(nullptr, self, 2));

  std::string card = PathMap::toWindows(home() / "docs" / "card.vcf");
  EXPECT_FALSE(ExtractIcon(nullptr, card.c_str(), 0));                                  // not a binary
  EXPECT_FALSE(ExtractIcon(nullptr, ModuleLocator::findProgram("touch")->c_str(), 0));  // not ours
  EXPECT_FALSE(ExtractIcon(nullptr, (card + ".gone").c_str(), 0));
}

}  // namespace

// Which menu entries the session can start when it looks for a type's default: judged as the Linux
// desktop's own library judges them (gio, where it is installed), shape by shape.
namespace {

namespace entries_fs = std::filesystem;

// The default gio names for the type in this process's environment; nothing without gio.
std::optional<std::string> GioDefault(const std::string& type) {
  // The shell's status is 0 only when gio is found; otherwise the comparison with gio is left out.
  if (std::system("command -v gio >/dev/null 2>&1") != 0) return std::nullopt;
  // LC_ALL=C keeps gio's output in English, so the "Default application for" prefix can be
  // matched.
  std::FILE* pipe = ::popen(("LC_ALL=C gio mime '" + type + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string found;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text = line;
    // For a line such as "Default application for X: shape.desktop" followed by a newline, colon
    // is the last ": ". The substring runs from two past it up to the last character that is not
    // CR or LF, giving "shape.desktop".
    const size_t colon = text.rfind(": ");
    if (text.rfind("Default application for", 0) == 0 && colon != std::string::npos)
      found = text.substr(colon + 2, text.find_last_not_of("\r\n") - colon - 1);
  }
  ::pclose(pipe);
  // If gio runs but prints no default line, the empty string matches neither expected name, so the
  // case fails instead of being skipped.
  return found;
}

// Each shape is listed as the type's default before an entry that always starts: the default gio
// names says whether it took the shape's entry.
TEST(ApplicationEntries, AnEntryIsStartableAsTheLinuxDesktopJudgesIt) {
  // All folders sit under the test's own home, and the ScopedEnv guards point XDG_DATA_DIRS and
  // XDG_CONFIG_DIRS there while they live, so real system entries and defaults take no part.
  const entries_fs::path home = skarn::testing::TestHome::current()->path();
  const entries_fs::path system = home / "usr-share";
  skarn::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", system.c_str());
  skarn::testing::ScopedEnv configDirs("XDG_CONFIG_DIRS", (home / "etc-xdg").c_str());
  const entries_fs::path user = skarn::ApplicationEntries::userFolder();
  entries_fs::create_directories(user);
  entries_fs::create_directories(system / "applications");
  const std::string plain = "[Desktop Entry]\nType=Application\nName=A\n";
  // fallback.desktop runs true and so can start. It is what gio picks whenever it rejects
  // shape.desktop.
  std::ofstream(system / "applications" / "fallback.desktop") << plain << "Exec=true %F\n";
  struct Case {
    const char* name;
    std::string user;    // the user's entry ("" none)
    std::string system;  // the system's entry ("" none)
    bool startable;
  };
  // Hidden, NoDisplay, OnlyShowIn, a missing Exec and a missing Name leave an entry startable. A
  // missing TryExec or Exec program, a file that is not a program, a Link entry, no Type, or no
  // entry group make it unstartable. A user entry that cannot start does not hide a startable
  // system entry of the same name.
  const Case cases[] = {
      {"a program along PATH", plain + "Exec=true %F\n", "", true},
      {"a program by its full name", plain + "Exec=/bin/sh -c true\n", "", true},
      {"hidden", plain + "Exec=true %F\nHidden=true\n", "", true},
      {"shown nowhere", plain + "Exec=true\nNoDisplay=true\nOnlyShowIn=Nowhere;\n", "", true},
      {"no Exec", plain, "", true},
      {"no name", "[Desktop Entry]\nType=Application\nExec=true\n", "", true},
      {"a TryExec that runs", plain + "Exec=true\nTryExec=/bin/true\n", "", true},
      {"a TryExec missing", plain + "Exec=true\nTryExec=no-such-program-here\n", "", false},
      {"a program missing", plain + "Exec=no-such-program-here %F\n", "", false},
      {"a program by a full name missing", plain + "Exec=/bin/no-such-program-here\n", "", false},
      {"a program that is no program", plain + "Exec=/etc/passwd\n", "", false},
      {"a link", "[Desktop Entry]\nType=Link\nName=A\nURL=https://example.org/\n", "", false},
      {"no type", "[Desktop Entry]\nName=A\nExec=true\n", "", false},
      {"no entry group", "garbage\n", "", false},
      {"the user's entry cannot start, the system's can", plain + "Exec=no-such-program-here\n",
       plain + "Exec=true\n", true},
      {"the system's entry where the user has none", "", plain + "Exec=true\n", true},
      {"none", "", "", false},
  };
  // The defaults list shape.desktop first and fallback.desktop second for a made-up type.
  // Truncating makes sure nothing from an earlier run is added to it.
  std::ofstream(entries_fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list", std::ios::trunc)
      << "[Default Applications]\ntext/x-shape=shape.desktop;fallback.desktop\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both copies are removed before each case so one case's entries cannot carry into the next;
    // removing a file that is not there just returns false.
    entries_fs::remove(user / "shape.desktop");
    entries_fs::remove(system / "applications" / "shape.desktop");
    if (!c.user.empty()) std::ofstream(user / "shape.desktop") << c.user;
    if (!c.system.empty()) std::ofstream(system / "applications" / "shape.desktop") << c.system;
    EXPECT_EQ(skarn::ApplicationEntries::startable("shape.desktop"), c.startable);
    if (const auto gio = GioDefault("text/x-shape"))
      EXPECT_EQ(*gio, c.startable ? "shape.desktop" : "fallback.desktop") << "as gio judges it";
  }
  // The defaults file is removed so later tests in the same home see no default for the type.
  entries_fs::remove(entries_fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
}

}  // namespace
