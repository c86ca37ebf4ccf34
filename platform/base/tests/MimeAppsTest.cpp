// The user's default applications: the line a default becomes, what stays of the file around it,
// what is read back, and the file's save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/FaultInjection.h"
#include "platform/base/MimeApps.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::MimeApps;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MimeApps, ADefaultBecomesTheTypesLineInTheDefaultGroupAndTheRestStays) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string after = MimeApps::withDefault(c.before, "app.desktop", "text/calendar");
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(MimeApps::defaultIn(after, "text/calendar"), "app.desktop");
    EXPECT_EQ(MimeApps::withDefault(after, "app.desktop", "text/calendar"), after) << "set once";
  }
}

TEST(MimeApps, TheDefaultIsTheFirstEntryListedInADefaultGroup) {
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"[Default Applications]\ntext/calendar=a.desktop;b.desktop;\n", "a.desktop"},
      {"[Default Applications]\ntext/calendar= ; b.desktop\n", "b.desktop"},
      {"[Added Associations]\ntext/calendar=a.desktop;\n", ""},
      {"[Default Applications]\n# text/calendar=a.desktop\ntext/calendarx=c.desktop\n", ""},
      {"[Default Applications]\ntext/html=w.desktop\n[Default Applications]\ntext/calendar=d.desktop\n",
       "d.desktop"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MimeApps::defaultIn(c.text, "text/calendar"), c.found) << c.text;
}

// The user's file under $XDG_CONFIG_HOME: made when missing, written where a link points, and left
// as it was when it cannot be read or the save fails.
TEST(MimeApps, TheUsersFileIsSavedWholeOrLeftAsItWas) {
  const char* types[] = {"text/calendar", "text/x-vcalendar"};
  const fs::path file = MimeApps::userFile();
  EXPECT_EQ(file, fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list");
  fs::remove(file);
  ASSERT_TRUE(MimeApps::setDefault("app.desktop", types));
  EXPECT_EQ(ReadText(file),
            "[Default Applications]\ntext/calendar=app.desktop\ntext/x-vcalendar=app.desktop\n");
  EXPECT_EQ(MimeApps::defaultFor("text/x-vcalendar"), "app.desktop");

  const fs::path kept = skarn::testing::TestHome::current()->path() / "dotfiles" / "mimeapps.list";
  fs::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "[Default Applications]\ntext/html=web.desktop\n";
  fs::remove(file);
  fs::create_symlink(kept, file);
  ASSERT_TRUE(MimeApps::setDefault("app.desktop", types));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(MimeApps::defaultFor("text/calendar"), "app.desktop");
  EXPECT_EQ(ReadText(kept),
            "[Default Applications]\ntext/html=web.desktop\ntext/calendar=app.desktop\n"
            "text/x-vcalendar=app.desktop\n");

  const std::string before = "[Default Applications]\ntext/calendar=other.desktop\n";
  for (auto op : {skarn::FaultInjection::Op::Read, skarn::FaultInjection::Op::Write,
                  skarn::FaultInjection::Op::Rename}) {
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << before;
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

}  // namespace
