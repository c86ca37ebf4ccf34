/*
 * Checks the shell-link COM class against desktop entries. Shortcuts saved through IShellLinkA and
 * IPersistFile become entry text files that DesktopEntry reads back. A shortcut in the Startup
 * folder also gets a companion .desktop symlink that the session starts, and entries written by
 * other programs load as links. Paths cross between Windows and Linux form through PathMap. The
 * fixture initializes COM for each test and places an executable AlertApp script under
 * SKARN_HOME/bin for links to point at.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/com/COM.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/UI.h"

namespace fs = std::filesystem;
using namespace skarn;

namespace {

std::u16string wide(const std::string& s) {
  return skarn::com::Utf8ToUtf16(s);
}

class ShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // A program of ours, as the alarm application is found by its Windows name.
    bin = fs::path(std::getenv("SKARN_HOME")) / "bin";
    fs::create_directories(bin);
    // The script exits with failure if run; the tests only need an executable file under the name
    // links resolve to.
    std::ofstream(bin / "AlertApp") << "#!/bin/false\n";
    ::chmod((bin / "AlertApp").c_str(), 0755);
    char folder[MAX_PATH];
    // The final TRUE asks for the folder to be created if absent, so saves into it can succeed.
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE));
    startup = folder;
  }
  void TearDown() override { CoUninitialize(); }

  CComPtr<IShellLinkA> newLink() {
    CComPtr<IShellLinkA> link;
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; on failure the returned pointer is empty.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    return link;
  }

  fs::path bin;
  std::string startup;
};

TEST_F(ShellLinkTest, AStartupShortcutStartsWithTheSessionAndResolves) {
  // The target names AlertApp.exe although the file on disk has no extension; the Exec line below
  // shows the link maps it to bin/AlertApp.
  std::string target = PathMap::toWindows(bin) + "\\AlertApp.exe";
  std::string shortcut = startup + "\\Alarm Manager.LNK";
  {
    CComPtr<IShellLinkA> link = newLink();
    ASSERT_EQ(link->SetPath(target.c_str()), S_OK);
    ASSERT_EQ(link->SetDescription("Alarm Manager.LNK"), S_OK);
    ASSERT_EQ(link->SetArguments("/Quiet \"two words\" 100%"), S_OK);
    CComQIPtr<IPersistFile> file(link);
    ASSERT_TRUE(file);
    // A new link with fields set reports unsaved changes (S_OK); after Save it reports S_FALSE.
    EXPECT_EQ(file->IsDirty(), S_OK);
    ASSERT_EQ(file->Save(wide(shortcut).c_str(), TRUE), S_OK);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
  }

  // Found under the name given, and as a desktop entry the session starts.
  fs::path onDisk = PathMap::toLinux(shortcut);
  // symlink_status does not follow links, so this shows the shortcut itself is a regular file
  // while its companion is a symlink.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(onDisk)));
  EXPECT_NE(GetFileAttributes(shortcut.c_str()), INVALID_FILE_ATTRIBUTES);
  fs::path companion = onDisk.parent_path() / "Alarm Manager.LNK.desktop";
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(companion)));
  auto entry = DesktopEntry::read(companion);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->value("Type"), "Application");
  EXPECT_EQ(entry->value("Name"), "Alarm Manager.LNK");
  // The quoted "two words" stays one argument and the lone % of 100% is kept literally.
  EXPECT_EQ(DesktopEntry::splitExec(entry->value("Exec")),
            (std::vector<std::string>{(bin / "AlertApp").string(), "/Quiet", "two words", "100%"}));

  // Read back as the drop target and the options page do.
  CComPtr<IShellLinkA> again = newLink();
  CComQIPtr<IPersistFile> file(again);
  ASSERT_EQ(file->Load(wide(shortcut).c_str(), STGM_READ), S_OK);
  EXPECT_EQ(again->Resolve(nullptr, SLR_ANY_MATCH), S_OK);
  char text[MAX_PATH];
  WIN32_FIND_DATAA data;
  ASSERT_EQ(again->GetPath(text, MAX_PATH, &data, SLGP_SHORTPATH), S_OK);
  EXPECT_EQ(std::string(text), target);
  ASSERT_EQ(again->GetArguments(text, MAX_PATH), S_OK);
  EXPECT_STREQ(text, "/Quiet \"two words\" 100%");
  // A buffer of 6 holds five characters and the terminator, so the call still returns S_OK with
  // the text truncated.
  ASSERT_EQ(again->GetDescription(text, 6), S_OK);
  EXPECT_STREQ(text, "Alarm");  // cut to the buffer

  // Deleting the shortcut ends the start with the session too.
  ASSERT_TRUE(DeleteFile(shortcut.c_str()));
  // Deleting the shortcut through DeleteFile also removes the companion symlink, so reading it
  // then yields nothing.
  EXPECT_FALSE(fs::exists(companion));
  EXPECT_FALSE(DesktopEntry::read(companion));
}

// A program of ours (its launcher StartHeld beside it) that the session starts from the Startup
// folder starts through the launcher, holding the termination signals as the desktop's starts do; a
// shortcut elsewhere, or to a program without the launcher beside it, runs the program itself. The
// shortcut's target stays the program.
TEST_F(ShellLinkTest, AProgramOfOursStartsWithTheSessionThroughItsLauncher) {
  const fs::path other = fs::path(std::getenv("SKARN_HOME")) / "elsewhere";
  fs::create_directories(other);
  // StartHeld is created only in bin, so AlertApp has the launcher beside it and Tool in elsewhere
  // does not.
  for (const fs::path& program : {bin / "AlertApp", other / "Tool", bin / "StartHeld"}) {
    std::ofstream(program) << "#!/bin/false\n";
    ::chmod(program.c_str(), 0755);
  }
  struct Case {
    fs::path program;
    std::string folder;
    std::vector<std::string> exec;
  };
  const std::string home = PathMap::toWindows(fs::path(std::getenv("SKARN_HOME")));
  // Only the first case, a program with its launcher saved into the Startup folder, gains
  // StartHeld in front in Exec; the other two run the program first.
  const Case cases[] = {
      {bin / "AlertApp", startup, {(bin / "StartHeld").string(), (bin / "AlertApp").string(), "/Quiet"}},
      {bin / "AlertApp", home, {(bin / "AlertApp").string(), "/Quiet"}},
      {other / "Tool", startup, {(other / "Tool").string(), "/Quiet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.string() + " in " + c.folder);
    const std::string target = PathMap::toWindows(c.program);
    const std::string shortcut = c.folder + "\\Started.desktop";
    {
      CComPtr<IShellLinkA> link = newLink();
      ASSERT_EQ(link->SetPath(target.c_str()), S_OK);
      ASSERT_EQ(link->SetArguments("/Quiet"), S_OK);
      CComQIPtr<IPersistFile> file(link);
      ASSERT_EQ(file->Save(wide(shortcut).c_str(), TRUE), S_OK);
    }
    auto entry = DesktopEntry::read(PathMap::toLinux(shortcut));
    ASSERT_TRUE(entry);
    EXPECT_EQ(DesktopEntry::splitExec(entry->value("Exec")), c.exec);
    CComPtr<IShellLinkA> again = newLink();
    CComQIPtr<IPersistFile> file(again);
    ASSERT_EQ(file->Load(wide(shortcut).c_str(), STGM_READ), S_OK);
    char text[MAX_PATH];
    ASSERT_EQ(again->GetPath(text, MAX_PATH, nullptr, 0), S_OK);
    // GetPath returns the program, not the launcher, as the target.
    EXPECT_EQ(std::string(text), target);
    ASSERT_TRUE(DeleteFile(shortcut.c_str()));
  }
}

TEST_F(ShellLinkTest, AShortcutToAMissingFileDoesNotResolve) {
  std::string dir = PathMap::toWindows(fs::path(std::getenv("SKARN_HOME")));
  std::string shortcut = dir + "\\card.lnk";
  {
    CComPtr<IShellLinkA> link = newLink();
    // Z: maps to the Linux root, so this target is /nowhere/card.vcs, which does not exist.
    link->SetPath("Z:\\nowhere\\card.vcs");
    CComQIPtr<IPersistFile> file(link);
    ASSERT_EQ(file->Save(wide(shortcut).c_str(), TRUE), S_OK);
  }
  EXPECT_FALSE(fs::exists(PathMap::toLinux(shortcut + ".desktop")));  // only in the Startup folder

  CComPtr<IShellLinkA> link = newLink();
  CComQIPtr<IPersistFile> file(link);
  ASSERT_EQ(file->Load(wide(shortcut).c_str(), STGM_READ), S_OK);
  // Resolve fails for the missing target, yet the saved entry still opens the file through
  // xdg-open.
  EXPECT_TRUE(FAILED(link->Resolve(nullptr, SLR_ANY_MATCH)));
  auto entry = DesktopEntry::read(PathMap::toLinux(shortcut));
  ASSERT_TRUE(entry);
  EXPECT_EQ(DesktopEntry::splitExec(entry->value("Exec")),
            (std::vector<std::string>{"xdg-open", "/nowhere/card.vcs"}));

  // Loading an absent file fails, and a file whose text is no desktop entry gives E_FAIL.
  EXPECT_TRUE(FAILED(file->Load(wide(dir + "\\none.lnk").c_str(), STGM_READ)));
  std::ofstream(PathMap::toLinux(dir + "\\binary.lnk")) << "L\x01\x14\x02 not an entry";
  EXPECT_EQ(file->Load(wide(dir + "\\binary.lnk").c_str(), STGM_READ), E_FAIL);
}

TEST_F(ShellLinkTest, EntriesOfOtherProgramsAreReadFromTheirCommand) {
  fs::path entryFile = fs::path(std::getenv("SKARN_HOME")) / "viewer.desktop";
  // The entry opens with a comment line, has a localized Name besides the plain one, ends Exec
  // with a %U field code and sets Path.
  std::ofstream(entryFile) << "# written elsewhere\n[Desktop Entry]\nType=Application\nName=Viewer\n"
                              "Name[de]=Betrachter\nExec=touch --no-create \"a file\" %U\nPath=/tmp\n";
  CComPtr<IShellLinkA> link = newLink();
  CComQIPtr<IPersistFile> file(link);
  ASSERT_EQ(file->Load(wide(entryFile.string()).c_str(), STGM_READ), S_OK);
  char text[MAX_PATH];
  link->GetPath(text, MAX_PATH, nullptr, 0);
  // The bare command touch is looked up as a program and its full path returned in Windows form.
  EXPECT_EQ(std::string(text), PathMap::toWindows(*ModuleLocator::findProgram("touch")));
  link->GetArguments(text, MAX_PATH);
  // The arguments keep their quotes and lose the %U field code.
  EXPECT_STREQ(text, "--no-create \"a file\"");
  link->GetDescription(text, MAX_PATH);
  EXPECT_STREQ(text, "Viewer");
  link->GetWorkingDirectory(text, MAX_PATH);
  // Path=/tmp reads back as Z:\tmp.
  EXPECT_STREQ(text, "Z:\\tmp");
}

TEST_F(ShellLinkTest, TheClassIsThereOnEveryThread) {
  HRESULT created = E_FAIL;
  std::thread other([&] {
    // The new thread initializes COM on its own before creating the class, and the result is read
    // only after join.
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    created = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link));
    if (link) link->Release();
    CoUninitialize();
  });
  other.join();
  EXPECT_EQ(created, S_OK);
}

TEST_F(ShellLinkTest, TheReadmeExampleLoads) {
  std::ifstream in(fs::path(std::getenv("SKARN_SOURCE_DIR")) / "platform/ui/README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t section = readme.find("### Shortcut files");
  ASSERT_NE(section, std::string::npos);
  // The example is the first fenced block opening with [Desktop Entry] after the section heading.
  size_t start = readme.find("```\n[Desktop Entry]", section);
  ASSERT_NE(start, std::string::npos);
  // Adding 4 skips the opening fence and its newline; the substring then ends before the closing
  // fence.
  start += 4;
  std::string example = readme.substr(start, readme.find("```", start) - start);
  fs::path file = fs::path(std::getenv("SKARN_HOME")) / "example.lnk";
  std::ofstream(file) << example;

  CComPtr<IShellLinkA> link = newLink();
  CComQIPtr<IPersistFile> persist(link);
  ASSERT_EQ(persist->Load(wide(file.string()).c_str(), STGM_READ), S_OK);
  char text[MAX_PATH];
  link->GetPath(text, MAX_PATH, nullptr, 0);
  // The expected values are fixed here, so changing the README example means changing these too.
  EXPECT_STREQ(text, "Z:\\opt\\skarn\\bin\\AlertApp.exe");
  link->GetArguments(text, MAX_PATH);
  EXPECT_STREQ(text, "/Quiet");
  link->GetDescription(text, MAX_PATH);
  EXPECT_STREQ(text, "Alarm Manager.LNK");
}

TEST(DesktopEntry, ExecArgumentsSurviveQuoting) {
  // Each argument needs quoting or escaping: blanks, $, backquotes, %, backslashes, double quotes,
  // an empty argument, a semicolon and a tab.
  const std::vector<std::string> args = {"/usr/bin/prog", "plain",       "two words",  "$HOME", "`cmd`",
                                         "100%",          "back\\slash", "say \"hi\"", "",      "semi;colon",
                                         "tab\there"};
  std::string exec = DesktopEntry::joinExec(args);
  EXPECT_EQ(DesktopEntry::splitExec(exec), args);
  DesktopEntry e;
  e.set("Exec", exec);
  // The round trip also passes through the entry's text form, so writing and parsing must keep the
  // Exec escaping intact.
  auto parsed = DesktopEntry::parse(e.text());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(DesktopEntry::splitExec(parsed->value("Exec")), args);

  // Field codes %f and %U are dropped, and %% becomes % both bare and inside quotes.
  EXPECT_EQ(DesktopEntry::splitExec("app %f --x=%% \"%%\" %U"),
            (std::vector<std::string>{"app", "--x=%", "%"}));
  EXPECT_FALSE(DesktopEntry::parse("[Other]\nName=x\n"));
  auto escaped =
      DesktopEntry::parse("[Desktop Entry]\nComment=line\\none\\stwo\\\\\n[Next]\nComment=other\n");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->value("Comment"), "line\none two\\");
}

TEST(DesktopEntry, ValuesKeepTheirBlanksAtBothEnds) {
  // Leading and trailing blanks, tabs and a newline must each come back unchanged after set, text
  // and parse.
  for (const std::string value :
       {" lead", "trail  ", "  both  ", " ", "   ", "in side", "\ttab ", "end \n "}) {
    DesktopEntry e;
    e.set("Comment", value);
    auto parsed = DesktopEntry::parse(e.text());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value("Comment"), value) << e.text();
  }
}

}  // namespace
