// Routing of files, DDE commands and command lines to components; the archive title; the DDE
// request queue.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "deskapp/CArchiveState.h"
#include "deskapp/CDdeRequestQueue.h"
#include "deskapp/DesktopRouting.h"

namespace {

// A component whose overrides do nothing; only its name and creator matter, so each routing result
// can be told apart by name alone.
class RouteTarget : public CComponent {
 public:
  RouteTarget(CComponentManager* manager, const char* name, DWORD creator)
      : CComponent(manager, COMPONENT_KIND_EXTENSION, name, creator, 0) {}
  void Load() override {}
  void Unload() override {}
  BOOL LoadBitmaps(std::array<CBitmap, 4>&) override { return FALSE; }
  BOOL GetBarText(CString*) override { return FALSE; }
  BOOL GetMenuText(CString*) override { return FALSE; }
};

class RoutingTest : public ::testing::Test {
 protected:
  // ".VCS" is registered in capitals while the items below use ".vcs" or ".Vcs", so extension
  // matching is checked for ignoring letter case.
  void SetUp() override {
    m_manager.RegisterCommandLinePrefix("/Date:", &m_dates);
    m_manager.RegisterCommandLinePrefix("/datebook:", &m_book);
    m_manager.RegisterCommandLinePrefix("/card:", &m_cards);
    m_manager.RegisterFileExtension(".VCS", &m_dates);
    m_manager.RegisterFileExtension(".vcf", &m_cards);
    // A later entry for the same extension replaces the earlier one.
    m_manager.RegisterFileExtension(".tpt", &m_dates);
    m_manager.RegisterFileExtension(".TPT", &m_book);
  }
  // A null result becomes "(none)", so EXPECT_STREQ can compare a missing route with the table's
  // text instead of reading through a null pointer.
  const char* nameOf(const CComponent* component) const {
    return component ? component->m_strName.GetString() : "(none)";
  }

  // The manager is declared before the three targets, so it is built first and each RouteTarget
  // gets a manager that already exists.
  CComponentManager m_manager;
  RouteTarget m_dates{&m_manager, "dates", 1};
  RouteTarget m_book{&m_manager, "book", 2};
  RouteTarget m_cards{&m_manager, "cards", 3};
};

TEST_F(RoutingTest, EachItemFindsTheComponentOfItsPrefixOrExtension) {
  struct Case {
    const char* item;
    const char* target;
  };
  // The first case shows that a leading switch decides the route, even though its argument holds
  // "/card:" and a ".vcf" file. "/unknown:x.vcs" shows that a switch with no known prefix does not
  // fall back to its extension. "C:\in.vcs\noextension" shows that only the last path part's
  // extension counts.
  const Case cases[] = {
      // Switches go by prefix: leading blanks skipped, letter case ignored, the longest prefix wins.
      {"/date: [[[2026-01-02 /card: x.vcf]]]", "dates"},
      {"  /DATE:today", "dates"},
      {"/datebook:week", "book"},
      {"/card:Ann", "cards"},
      {"/unknown:x.vcs", "(none)"},
      {"/NoSpl", "(none)"},
      // DDE commands go by the extension of their argument, quotes removed.
      {"[open(\"C:\\My Data\\trip.vcs\")]", "dates"},
      {"[open(\"C:\\cards\\ann.VCF\")]", "cards"},
      {"[open(\"C:\\notes\\a.txt\")]", "(none)"},
      {"[open()]", "(none)"},
      // Files go by their extension.
      {"C:\\in\\ann.vcf", "cards"},
      {"\"C:\\with blank\\plan.Vcs\"", "dates"},
      {"C:\\in\\old.tpt", "book"},
      {"C:\\in.vcs\\noextension", "(none)"},
      {"", "(none)"},
  };
  // The item is streamed into the failure message, so a failing row names itself.
  for (const Case& c : cases) EXPECT_STREQ(nameOf(FindRouteTarget(m_manager, c.item)), c.target) << c.item;
}

TEST_F(RoutingTest, ItemsAreGroupedPerComponentInTheirOrderAndUnroutedOnesDropped) {
  // Trace: "c.txt" matches nothing and is dropped. "a.vcf" comes first, so the cards group comes
  // first. "/card:Bob" and "[open(...d.vcs)]" join their groups by prefix and by DDE argument.
  const RoutedGroups groups = GroupRoutedItems(
      m_manager, {"C:\\a.vcf", "C:\\b.vcs", "C:\\c.txt", "/card:Bob", "[open(\"C:\\d.vcs\")]", "C:\\e.VCF"});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, &m_cards);
  EXPECT_EQ(groups[0].second, (std::vector<CString>{"C:\\a.vcf", "/card:Bob", "C:\\e.VCF"}));
  EXPECT_EQ(groups[1].first, &m_dates);
  EXPECT_EQ(groups[1].second, (std::vector<CString>{"C:\\b.vcs", "[open(\"C:\\d.vcs\")]"}));
}

// One switch and one file are checked after the call, so both the prefix table and the extension
// table must be empty.
TEST_F(RoutingTest, RemoveAllEmptiesTheRoutingTables) {
  m_manager.RemoveAll();
  EXPECT_EQ(FindRouteTarget(m_manager, "/date:x"), nullptr);
  EXPECT_EQ(FindRouteTarget(m_manager, "C:\\a.vcs"), nullptr);
}

// The path "C:\Tuvo\Ann\" ends in a backslash and is used whole. The empty path leaves %2 empty,
// so two blanks stand before "(Archive)".
TEST(ArchiveTitleTest, TheTitleNamesTheArchiveFileAfterTheSavedTitle) {
  struct Case {
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"C:\\Tuvo\\Ann\\datebook\\old.dba", "Skarn Desktop - old.dba (Archive)"},
      {"old.dba", "Skarn Desktop - old.dba (Archive)"},
      {"C:\\Tuvo\\Ann\\", "Skarn Desktop - C:\\Tuvo\\Ann\\ (Archive)"},
      {"", "Skarn Desktop -  (Archive)"},
  };
  for (const Case& c : cases) {
    CArchiveState state;
    EXPECT_STREQ(state.Retitle("Skarn Desktop", c.path, "%1 - %2 (Archive)"), c.title) << c.path;
  }
}

TEST(ArchiveTitleTest, AnotherArchiveKeepsTheFirstSavedTitleWhichLeavingRestores) {
  CArchiveState state;
  const CString first = state.Retitle("Desk %2 50%", "C:\\a\\one.dba", "%1 - %2 (Archive)");
  // The saved title's own "%2" stays as it is.
  EXPECT_STREQ(first, "Desk %2 50% - one.dba (Archive)");
  // The second call gets the archive title as its first argument, yet the result has no repeated
  // suffix: the title saved by the first call is used again.
  EXPECT_STREQ(state.Retitle(first, "C:\\a\\two.dba", "%1 - %2 (Archive)"),
               "Desk %2 50% - two.dba (Archive)");
  // Taking the saved title clears it; that is why the next Retitle saves "Other".
  EXPECT_STREQ(state.TakeSavedTitle(), "Desk %2 50%");
  // After leaving, the next archive saves the title of that time.
  EXPECT_STREQ(state.Retitle("Other", "x.dba", "%1 - %2 (Archive)"), "Other - x.dba (Archive)");
}

TEST(DdeRequestQueueTest, ACommandIsCopiedUpToItsEndTheBlockOr520Characters) {
  // The command is 614 characters, and its size counts the terminator. Only the first 520 are
  // expected.
  const std::string longCommand = "[open(\"" + std::string(600, 'a') + ".vcs\")]";
  struct Case {
    const char* name;
    std::string block;
    size_t size;
    std::string copied;
  };
  const Case cases[] = {
      {"short", std::string("[open(\"C:\\a.vcs\")]\0junk", 23), 23, "[open(\"C:\\a.vcs\")]"},
      {"long", longCommand, longCommand.size() + 1, longCommand.substr(0, 520)},
      {"unterminated block", "[open(x)]", 5, "[open"},
      {"empty block", "", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(CDdeRequestQueue::CopyCommand(c.block.data(), c.size).GetString()), c.copied)
        << c.name;
  EXPECT_STREQ(CDdeRequestQueue::CopyCommand(nullptr, 10), "");
}

// Before start-up, Arrive returns nothing and keeps the request. The empty request is not kept, so
// three arrivals leave a count of two. Only the first is ever taken.
TEST(DdeRequestQueueTest, OnlyTheFirstRequestBeforeStartUpIsCarriedOut) {
  CDdeRequestQueue queue;
  EXPECT_FALSE(queue.TakePending());
  EXPECT_FALSE(queue.Arrive("[open(\"C:\\a.vcs\")]", FALSE));
  EXPECT_FALSE(queue.Arrive("[open(\"C:\\b.vcs\")]", FALSE));
  EXPECT_FALSE(queue.Arrive("", FALSE));
  EXPECT_EQ(queue.GetPendingCount(), 2u);
  const auto first = queue.TakePending();
  ASSERT_TRUE(first);
  EXPECT_STREQ(*first, "[open(\"C:\\a.vcs\")]");
  EXPECT_FALSE(queue.TakePending());
  // Once start-up is complete, each request is carried out as it comes.
  const auto now = queue.Arrive("[open(\"C:\\c.vcs\")]", TRUE);
  ASSERT_TRUE(now);
  EXPECT_STREQ(*now, "[open(\"C:\\c.vcs\")]");
  EXPECT_EQ(queue.GetPendingCount(), 0u);
}

}  // namespace
