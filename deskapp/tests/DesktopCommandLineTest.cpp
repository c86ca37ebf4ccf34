// The start-up command line: items, switches, the go-to request as one item, the server requests,
// and the clock bound.
#include <ctime>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deskapp/CDesktopCommandLine.h"
#include "deskapp/DesktopClock.h"

namespace {

std::vector<std::string> Items(const char* line) {
  std::vector<std::string> items;
  for (const CString& item : CDesktopCommandLine::Tokenize(line)) items.emplace_back(item.GetString());
  return items;
}

TEST(DesktopCommandLine, CutsAtBlanksTabsNewlinesAndCommas) {
  struct Case {
    const char* line;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"", {}},
      {"  \t,\n ", {}},
      {"/NoSpl", {"/NoSpl"}},
      {"/noext,/NOSPL", {"/noext", "/NOSPL"}},
      {"a\tb\nc  d", {"a", "b", "c", "d"}},
      {"C:\\Data\\x.vcs /r", {"C:\\Data\\x.vcs", "/r"}},
      // The go-to request is one item however many blanks and switch-like words it holds.
      {" /date: [[[ 1 1700000000 1700003600 Talk about /NoExt, /r]]] /NoSpl",
       {"/date: [[[ 1 1700000000 1700003600 Talk about /NoExt, /r]]]", "/NoSpl"}},
      {"/DATE:[[[ 1 5 6 x]]]", {"/DATE:[[[ 1 5 6 x]]]"}},
      // Without its opening marker "/date:" is an ordinary item.
      {"/date: 1 2", {"/date:", "1", "2"}},
      // An unclosed request runs to the end.
      {"/date: [[[ 1 2 3 open /NoExt", {"/date: [[[ 1 2 3 open /NoExt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.line), c.items) << c.line;
}

// What the program's arguments hand to the desktop, one message each: every file its own item
// (however many, blanks inside a name kept), a go-to request given in several arguments one item.
TEST(DesktopCommandLine, EachArgumentIsHandedOverAsAnItemAndAGoToRequestAsOne) {
  struct Case {
    std::vector<CString> arguments;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {{}, {}},
      {{"/home/ann/a.ics", "/home/ann/My Calendars/b.vcs"},
       {"/home/ann/a.ics", "/home/ann/My Calendars/b.vcs"}},
      {{"/NoSpl", "", "week.ics"}, {"/NoSpl", "week.ics"}},
      // As the alarm application gives it (one argument), and as a shell splits it.
      {{"/date: [[[ 1 5 6 Lunch /NoExt]]]"}, {"/date: [[[ 1 5 6 Lunch /NoExt]]]"}},
      {{"/NoSpl", "/date:", "[[[", "1", "5", "6", "Lunch,", "with", "Ann]]]", "x.ics"},
       {"/NoSpl", "/date: [[[ 1 5 6 Lunch, with Ann]]]", "x.ics"}},
      {{"/DATE:[[[", "1", "5", "6", "x]]]"}, {"/DATE:[[[ 1 5 6 x]]]"}},
      // An unclosed request runs to the end; "/date:" without its marker is an item of its own.
      {{"/date:", "[[[", "1", "a.ics"}, {"/date: [[[ 1 a.ics"}},
      {{"/date:", "x", "a.ics"}, {"/date:", "x", "a.ics"}},
      // A switch with a value is one item with it.
      {{"/launchtimehwnd", "1234", "a.ics"}, {"/launchtimehwnd 1234", "a.ics"}},
      {{"a.ics", "/LaunchTimeHwnd"}, {"a.ics", "/LaunchTimeHwnd"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    for (const CString& item : CDesktopCommandLine::HandOverItems(c.arguments))
      items.emplace_back(item.GetString());
    EXPECT_EQ(items, c.items) << (c.arguments.empty() ? "" : c.arguments.front().GetString());
  }
  std::vector<CString> files;
  for (int i = 0; i < 24; ++i)
    files.emplace_back(("/home/ann/Calendars/meeting-" + std::to_string(i) + ".ics").c_str());
  EXPECT_EQ(CDesktopCommandLine::HandOverItems(files), files);
}

TEST(DesktopCommandLine, ReadsOnlyTheFirst255Characters) {
  std::string line(250, 'x');
  line += " /NoSpl /NoExt";
  auto items = Items(line.c_str());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1], "/NoS");  // cut after character 255
  CStartupSwitches switches = CDesktopCommandLine::ReadSwitches(line.c_str());
  EXPECT_FALSE(switches.noSplash);
  EXPECT_FALSE(switches.noExtensions);
}

TEST(DesktopCommandLine, SwitchesIgnoreCaseAndNeverComeFromAGoToRequest) {
  struct Case {
    const char* line;
    BOOL registration, noAddins, noExtensions, noSplash;
    UINT_PTR launchTime;
  };
  const Case cases[] = {
      {"", FALSE, FALSE, FALSE, FALSE, 0},
      {"/noSPL,/NOext", FALSE, FALSE, TRUE, TRUE, 0},
      {"-r", TRUE, FALSE, FALSE, FALSE, 0},
      {"\\R", TRUE, FALSE, FALSE, FALSE, 0},
      {"/r/", FALSE, FALSE, FALSE, FALSE, 0},
      {"/NoAddin", FALSE, TRUE, FALSE, FALSE, 0},
      {"/safemode", FALSE, TRUE, FALSE, FALSE, 0},
      {"/LaunchTimeHwnd 4660 /NoSpl", FALSE, FALSE, FALSE, TRUE, 4660},
      {"/LaunchTimeHwnd", FALSE, FALSE, FALSE, FALSE, 0},  // the last item names no window
      {"/date: [[[ 1 2 3 /NoExt /NoSpl /r /SafeMode]]]", FALSE, FALSE, FALSE, FALSE, 0},
      {"/date: [[[ 1 2 3 text]]] /NoExt", FALSE, FALSE, TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    CStartupSwitches s = CDesktopCommandLine::ReadSwitches(c.line);
    EXPECT_EQ(s.registration, c.registration) << c.line;
    EXPECT_EQ(s.noAddins, c.noAddins) << c.line;
    EXPECT_EQ(s.noExtensions, c.noExtensions) << c.line;
    EXPECT_EQ(s.noSplash, c.noSplash) << c.line;
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(s.launchTimeWnd), c.launchTime) << c.line;
  }
}

TEST(DesktopCommandLine, ServerRequestsAreTheWholeRestOfTheLine) {
  using Request = CDesktopCommandLine::ServerRequest;
  struct Case {
    const char* line;
    Request request;
  };
  const Case cases[] = {
      {"/RegServer", Request::registerServer},
      {"-unregserver", Request::unregisterServer},
      {"/NoSpl /regserver", Request::registerServer},
      {"/RegServer /NoSpl", Request::none},
      {"/RegServerX", Request::none},
      {"/date: [[[ 1 2 3 /RegServer]]]", Request::none},
      {"", Request::none},
  };
  for (const Case& c : cases) EXPECT_EQ(CDesktopCommandLine::FindServerRequest(c.line), c.request) << c.line;
}

TEST(DesktopClock, TheLastSecondOf2031LocalTimePasses) {
  std::tm last{};
  last.tm_year = 131;
  last.tm_mon = 11;
  last.tm_mday = 31;
  last.tm_hour = 23;
  last.tm_min = 59;
  last.tm_sec = 59;
  last.tm_isdst = -1;
  const __time64_t bound = _mktime64(&last);
  ASSERT_EQ(DesktopClockBound(), bound);
  struct Case {
    __time64_t now;
    BOOL usable;
  };
  const Case cases[] = {{-1, FALSE},   {0, TRUE},          {1700000000, TRUE},          {bound - 1, TRUE},
                        {bound, TRUE}, {bound + 1, FALSE}, {bound + 86400 * 365, FALSE}};
  for (const Case& c : cases) EXPECT_EQ(IsDesktopClockUsable(c.now), c.usable) << c.now;
  // The bound is local time: in New York (the tests' zone) it lies five hours after midnight GMT.
  EXPECT_EQ(bound, 1956527999 + 5 * 3600);
}

}  // namespace
