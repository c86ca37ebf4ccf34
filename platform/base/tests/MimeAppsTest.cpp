// The user's default applications: the line a default becomes, what stays of the file around it,
// what is read back, and the file's save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FaultInjection.h"
#include "platform/base/MimeApps.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::MimeApps;

// Reads the whole file as bytes so line ends compare exactly. A missing file yields "", which the
// system-list check below relies on.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// withDefault rewrites the list text as a whole. Each case gives the exact text before and after
// setting app.desktop as the default for text/calendar.
TEST(MimeApps, ADefaultBecomesTheTypesLineInTheDefaultGroupAndTheRestStays) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  // With no group, one is appended after a blank line. A missing final newline is supplied first.
  // An existing line for the type, spaced or listing several entries, is replaced by a single
  // entry. Otherwise the line goes at the end of the first default group, before its trailing
  // blank lines. A type that only shares a prefix stays. The type's lines in every default group
  // are replaced.
  const Case cases[] = {
      {"no file", "", "[Default Applications]\ntext/calendar=app.desktop\n"},
      {"no group", "[Added Associations]\ntext/plain=edit.desktop;\n",
       "[Added Associations]\ntext/plain=edit.desktop;\n\n[Default "
       "Applications]\ntext/calendar=app.desktop\n"},
      {"no last line end", "[Default Applications]\ntext/html=web.desktop",
       "[Default Applications]\ntext/html=web.desktop\ntext/calendar=app.desktop\n"},
      {"another default replaced",
       "# mine\n[Default Applications]\ntext/calendar = other.desktop;app.desktop;\ntext/html=web.desktop\n",
       "# mine\n[Default Applications]\ntext/calendar=app.desktop\ntext/html=web.desktop\n"},
      {"added at the end of the group, before its blank lines and the next group",
       "[Default Applications]\ntext/html=web.desktop\n\n[Removed "
       "Associations]\ntext/calendar=app.desktop;\n",
       "[Default Applications]\ntext/html=web.desktop\ntext/calendar=app.desktop\n\n[Removed Associations]\n"
       "text/calendar=app.desktop;\n"},
      {"a type of the same beginning is another type", "[Default Applications]\ntext/calendar-x=a.desktop\n",
       "[Default Applications]\ntext/calendar-x=a.desktop\ntext/calendar=app.desktop\n"},
      {"every line of the type in every default group",
       "[Default Applications]\ntext/calendar=a.desktop\n[Added Associations]\ntext/calendar=b.desktop;\n"
       "[Default Applications]\ntext/calendar=c.desktop\n",
       "[Default Applications]\ntext/calendar=app.desktop\n[Added Associations]\ntext/calendar=b.desktop;\n"
       "[Default Applications]\ntext/calendar=app.desktop\n"},
      {"added to the first default group",
       "[Default Applications]\ntext/html=web.desktop\n\n[Default Applications]\ntext/plain=edit.desktop\n",
       "[Default Applications]\ntext/html=web.desktop\ntext/calendar=app.desktop\n\n[Default "
       "Applications]\ntext/plain=edit.desktop\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each result must read back as app.desktop and be a fixed point: setting the same default
    // again yields identical text.
    const std::string after = MimeApps::withDefault(c.before, "app.desktop", "text/calendar");
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(MimeApps::defaultIn(after, "text/calendar"), "app.desktop");
    EXPECT_EQ(MimeApps::withDefault(after, "app.desktop", "text/calendar"), after) << "set once";
  }
}

// defaultIn reads the type only in Default Applications groups, skipping comments, other groups
// and empty list items. Where the type appears on several lines, the last one wins; with none it
// gives "".
TEST(MimeApps, TheDefaultIsTheFirstEntryListedInADefaultGroup) {
  struct Case {
    const char* text;
    const char* found;
  };
  // Splitting " ; b.desktop" at semicolons and trimming gives an empty first item, so the first
  // real entry is b.desktop.
  const Case cases[] = {
      {"[Default Applications]\ntext/calendar=a.desktop;b.desktop;\n", "a.desktop"},
      {"[Default Applications]\ntext/calendar= ; b.desktop\n", "b.desktop"},
      {"[Added Associations]\ntext/calendar=a.desktop;\n", ""},
      {"[Default Applications]\n# text/calendar=a.desktop\ntext/calendarx=c.desktop\n", ""},
      {"[Default Applications]\ntext/html=w.desktop\n[Default Applications]\ntext/calendar=d.desktop\n",
       "d.desktop"},
      {"[Default Applications]\ntext/calendar=a.desktop\n[Default Applications]\ntext/calendar=d.desktop\n",
       "d.desktop"},
      {"[Default Applications]\ntext/calendar=a.desktop\ntext/calendar=e.desktop\n", "e.desktop"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MimeApps::defaultIn(c.text, "text/calendar"), c.found) << c.text;
}

// The user's file under $XDG_CONFIG_HOME: made when missing, written where a link points, and left
// as it was when it cannot be read or the save fails.
TEST(MimeApps, TheUsersFileIsSavedWholeOrLeftAsItWas) {
  // Two types, so one save must add two lines.
  const char* types[] = {"text/calendar", "text/x-vcalendar"};
  // The file lives directly under XDG_CONFIG_HOME, which the test home provides.
  const fs::path file = MimeApps::userFile();
  EXPECT_EQ(file, fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
  // Removing it first makes the first save create the file from nothing.
  fs::remove(file);
  ASSERT_TRUE(MimeApps::setDefault("app.desktop", types));
  EXPECT_EQ(ReadText(file),
            "[Default Applications]\ntext/calendar=app.desktop\ntext/x-vcalendar=app.desktop\n");
  EXPECT_EQ(MimeApps::defaultFor("text/x-vcalendar"), "app.desktop");

  const fs::path kept = skarn::testing::TestHome::current()->path() / "dotfiles" / "mimeapps.list";
  fs::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "[Default Applications]\ntext/html=web.desktop\n";
  fs::remove(file);
  // The user's file becomes a link to kept. The save must write through the link to kept and leave
  // the link itself in place rather than a plain file.
  fs::create_symlink(kept, file);
  ASSERT_TRUE(MimeApps::setDefault("app.desktop", types));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(MimeApps::defaultFor("text/calendar"), "app.desktop");
  EXPECT_EQ(ReadText(kept),
            "[Default Applications]\ntext/html=web.desktop\ntext/calendar=app.desktop\n"
            "text/x-vcalendar=app.desktop\n");

  const std::string before = "[Default Applications]\ntext/calendar=other.desktop\n";
  // For each of read, write and rename failing on kept alone, setDefault must fail with a message
  // and kept must keep its previous text unchanged.
  for (auto op : {skarn::FaultInjection::Op::Read, skarn::FaultInjection::Op::Write,
                  skarn::FaultInjection::Op::Rename}) {
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << before;
    // The scoped reset clears faults if an assertion ends the iteration early. The explicit reset
    // below disarms the fault before kept is read back.
    skarn::ScopedFaultReset reset;
    skarn::FaultInjection::limitTo(kept);
    skarn::FaultInjection::failAlways(op);
    std::string error;
    EXPECT_FALSE(MimeApps::setDefault("app.desktop", types, &error)) << static_cast<int>(op);
    EXPECT_FALSE(error.empty());
    skarn::FaultInjection::reset();
    EXPECT_EQ(ReadText(kept), before) << static_cast<int>(op);
  }
}

// The default application the Linux desktop's own library names for the type, in this process's
// environment; nothing when its command-line tool (gio, of libglib2.0-bin) is not installed.
std::optional<std::string> GioDefault(const std::string& type) {
  // Gives nullopt when gio is absent or the pipe cannot open. The type is single-quoted for the
  // shell, and LC_ALL=C keeps gio's wording in English so the lead text matches.
  if (std::system("command -v gio >/dev/null 2>&1") != 0) return std::nullopt;
  std::FILE* pipe = ::popen(("LC_ALL=C gio mime '" + type + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string found;
  char line[512];
  const std::string lead = "Default application for";
  // On a line starting with the lead, takes what follows the last ": " without the line end. For
  // "Default application for X: a.desktop\n" the substring runs from two past the colon through
  // the last non-newline character, giving "a.desktop".
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text = line;
    const size_t colon = text.rfind(": ");
    if (text.rfind(lead, 0) == 0 && colon != std::string::npos)
      found = text.substr(colon + 2, text.find_last_not_of("\r\n") - colon - 1);
  }
  ::pclose(pipe);
  // An empty string, not nullopt, when gio runs but names no default, so such a case compares
  // against "" too.
  return found;
}

// The lists of every folder, in their order: the user's, the system's settings, the user's and
// the system's applications; a desktop's own list before mimeapps.list. The default found is the
// one the Linux desktop's library finds (gio, where it is installed) and what a written default
// makes it, also where the list of another desktop or of the system names another program.
TEST(MimeApps, TheDefaultIsReadAndWrittenAsTheLinuxDesktopReadsIt) {
  // Every folder that is read lies under the test home: the user folders come from the environment
  // the test home sets, and the system folders are pointed there below.
  const fs::path home = skarn::testing::TestHome::current()->path();
  const fs::path config = std::getenv("XDG_CONFIG_HOME");
  const fs::path systemConfig = home / "etc-xdg";
  const fs::path dataHome = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  const fs::path systemData = home / "usr-share";
  // The system settings and data folders are pointed into the test home, so neither defaultFor nor
  // gio reads the machine's own lists.
  skarn::testing::ScopedEnv configDirs("XDG_CONFIG_DIRS", systemConfig.c_str());
  skarn::testing::ScopedEnv dataDirs("XDG_DATA_DIRS", systemData.c_str());
  // Installed entries (no "gone.desktop"), none declaring the type, so that only the lists name it.
  for (const char* id : {"skarn-desktop.desktop", "other.desktop", "third.desktop"}) {
    fs::create_directories(systemData / "applications");
    std::ofstream(systemData / "applications" / id)
        << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=true %F\n";
  }
  // The shared MIME database's aliases, which the lists' keys are read through.
  fs::create_directories(systemData / "mime");
  std::ofstream(systemData / "mime" / "aliases")
      << "application/ics text/calendar\ntext/x-vcalendar text/calendar\n";
  // Tells defaultFor which entries exist, looking in the user's and the system's applications
  // folders; gone.desktop is never written, so it is passed over.
  const auto installed = [&](std::string_view id) {
    return fs::exists(dataHome / id) || fs::exists(systemData / "applications" / id);
  };
  struct File {
    fs::path path;
    std::string text;
  };
  struct Case {
    const char* name;
    const char* desktops;  // XDG_CURRENT_DESKTOP
    std::vector<File> files;
    const char* found;
  };
  // One-line lists naming each of the three installed entries for the type.
  const std::string ours = "[Default Applications]\ntext/calendar=skarn-desktop.desktop\n";
  const std::string other = "[Default Applications]\ntext/calendar=other.desktop\n";
  const std::string third = "[Default Applications]\ntext/calendar=third.desktop\n";
  // A later default line for the type replaces an earlier one but keeps the earlier line's place.
  // Among the type and its aliases, the first line in the file decides. A desktop's own list is
  // read before mimeapps.list, and this holds for any desktop named in the colon list. Folders run
  // from user settings through system settings and user data to system data. Added associations,
  // minus removed ones, count only where no default is named. The cache comes last, and
  // defaults.list is read only in applications folders, after mimeapps.list.
  const Case cases[] = {
      {"one group", "", {{config / "mimeapps.list", ours}}, "skarn-desktop.desktop"},
      {"a second group names another program",
       "",
       {{config / "mimeapps.list", (ours + "[Added Associations]\ntext/plain=third.desktop;\n" + other)}},
       "other.desktop"},
      {"a second line in the group",
       "",
       {{config / "mimeapps.list", (ours + "text/calendar=other.desktop\n")}},
       "other.desktop"},
      {"the desktop's list before mimeapps.list",
       "XFCE",
       {{config / "xfce-mimeapps.list", other}, {config / "mimeapps.list", ours}},
       "other.desktop"},
      {"the session's second desktop",
       "ubuntu:GNOME",
       {{config / "gnome-mimeapps.list", other}, {config / "mimeapps.list", ours}},
       "other.desktop"},
      {"another desktop's list is not read",
       "XFCE",
       {{config / "kde-mimeapps.list", other}, {config / "mimeapps.list", ours}},
       "skarn-desktop.desktop"},
      {"an entry not installed is passed over",
       "XFCE",
       {{config / "xfce-mimeapps.list", "[Default Applications]\ntext/calendar=gone.desktop;\n"},
        {config / "mimeapps.list",
         "[Default Applications]\ntext/calendar=gone.desktop;skarn-desktop.desktop\n"}},
       "skarn-desktop.desktop"},
      {"the system's list where the user's names nothing",
       "",
       {{config / "mimeapps.list", "[Default Applications]\ntext/html=third.desktop\n"},
        {systemConfig / "mimeapps.list", other}},
       "other.desktop"},
      {"the user's settings before the applications' lists",
       "",
       {{systemConfig / "mimeapps.list", third},
        {dataHome / "mimeapps.list", ours},
        {systemData / "applications" / "mimeapps.list", other}},
       "third.desktop"},
      {"the applications' lists",
       "",
       {{systemData / "applications" / "mimeapps.list", other}},
       "other.desktop"},
      {"none", "", {{config / "mimeapps.list", "[Default Applications]\ntext/calendar=gone.desktop\n"}}, ""},
      {"an alias of the type",
       "",
       {{config / "mimeapps.list", "[Default Applications]\napplication/ics=other.desktop\n"}},
       "other.desktop"},
      {"an alias's line before the type's",
       "",
       {{config / "mimeapps.list",
         "[Default Applications]\napplication/ics=other.desktop\ntext/calendar=skarn-desktop.desktop\n"}},
       "other.desktop"},
      {"the type's line before an alias's",
       "",
       {{config / "mimeapps.list", ours + "application/ics=other.desktop\n"}},
       "skarn-desktop.desktop"},
      {"a line given twice comes where it came first",
       "",
       {{config / "mimeapps.list",
         "[Default Applications]\ntext/calendar=third.desktop\ntext/x-vcalendar=other.desktop\n"
         "text/calendar=skarn-desktop.desktop\n"}},
       "skarn-desktop.desktop"},
      {"an alias in the desktop's list",
       "XFCE",
       {{config / "xfce-mimeapps.list", "[Default Applications]\ntext/x-vcalendar=other.desktop\n"},
        {config / "mimeapps.list", ours}},
       "other.desktop"},
      {"an alias in the system's list",
       "",
       {{systemConfig / "mimeapps.list", "[Default Applications]\napplication/ics=other.desktop\n"}},
       "other.desktop"},
      {"a program added to the type where no list names a default",
       "",
       {{config / "mimeapps.list", "[Added Associations]\napplication/ics=gone.desktop;third.desktop;\n"}},
       "third.desktop"},
      {"a default before a program added",
       "",
       {{config / "mimeapps.list", "[Added Associations]\ntext/calendar=third.desktop;\n"},
        {systemData / "applications" / "mimeapps.list", other}},
       "other.desktop"},
      {"a program a desktop's own list adds is not read",
       "XFCE",
       {{config / "xfce-mimeapps.list", "[Added Associations]\ntext/calendar=third.desktop;\n"}},
       ""},
      {"the programs that declare the type, by the applications' cache",
       "",
       {{systemData / "applications" / "mimeinfo.cache",
         "[MIME Cache]\napplication/ics=gone.desktop;third.desktop;\n"}},
       "third.desktop"},
      {"a program added before those the cache gives",
       "",
       {{systemData / "applications" / "mimeinfo.cache", "[MIME Cache]\ntext/calendar=third.desktop;\n"},
        {dataHome / "mimeapps.list", "[Added Associations]\ntext/calendar=other.desktop;\n"}},
       "other.desktop"},
      {"the older defaults.list after mimeapps.list",
       "",
       {{systemData / "applications" / "defaults.list", third},
        {systemData / "applications" / "mimeapps.list", other}},
       "other.desktop"},
      {"the older defaults.list before the cache",
       "",
       {{systemData / "applications" / "defaults.list", third},
        {systemData / "applications" / "mimeinfo.cache", "[MIME Cache]\ntext/calendar=other.desktop;\n"}},
       "third.desktop"},
      {"a settings folder's defaults.list is not read", "", {{systemConfig / "defaults.list", third}}, ""},
      {"a program added and removed again",
       "",
       {{config / "mimeapps.list", "[Removed Associations]\ntext/calendar=third.desktop;\n"},
        {systemConfig / "mimeapps.list",
         "[Added Associations]\ntext/calendar=third.desktop;other.desktop;\n"}},
       "other.desktop"},
  };
  const char* types[] = {"text/calendar"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skarn::testing::ScopedEnv desktops("XDG_CURRENT_DESKTOP", c.desktops);
    // Every list any case might write is removed first, so each case sees only its own files.
    for (const fs::path& folder : {config, systemConfig, dataHome, systemData / "applications"})
      for (const char* list : {"mimeapps.list", "xfce-mimeapps.list", "gnome-mimeapps.list",
                               "kde-mimeapps.list", "defaults.list", "mimeinfo.cache"})
        fs::remove(folder / list);
    for (const File& file : c.files) {
      fs::create_directories(file.path.parent_path());
      std::ofstream(file.path, std::ios::binary) << file.text;
    }
    // The expected default is checked against defaultFor and, where gio is installed, against gio
    // in the same environment.
    EXPECT_EQ(MimeApps::defaultFor("text/calendar", installed), c.found);
    if (const auto gio = GioDefault("text/calendar")) EXPECT_EQ(*gio, c.found) << "as gio finds it";

    // Captured before the save so the save can be shown not to touch the system's settings list.
    const std::string systemBefore = ReadText(systemConfig / "mimeapps.list");
    // Whatever user lists setDefault rewrites, afterwards both defaultFor and gio must give
    // skarn-desktop.desktop. This includes cases where a desktop's own list, an alias line or a
    // repeated line had named another program first.
    ASSERT_TRUE(MimeApps::setDefault("skarn-desktop.desktop", types));
    EXPECT_EQ(MimeApps::defaultFor("text/calendar", installed), "skarn-desktop.desktop");
    if (const auto gio = GioDefault("text/calendar"))
      EXPECT_EQ(*gio, "skarn-desktop.desktop") << "as gio finds it";
    EXPECT_EQ(ReadText(systemConfig / "mimeapps.list"), systemBefore) << "the system's lists stay";
  }
}

}  // namespace
