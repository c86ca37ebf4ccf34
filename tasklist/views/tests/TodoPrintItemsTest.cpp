// The To Do print items: group headers by sort order, the lines a record prints, the page header
// and the drawn check box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/tuvoui/Profile.h"
#include "tasklist/views/TodoPrintItems.h"
#include "tasklist/views/tests/TodoTestTasks.h"

using namespace todo_test;

namespace {

class TodoPrintItemsTest : public ::testing::Test, public TodoTasks {
 protected:
  // The group header texts of the records printed in this order ("" where no group starts).
  std::vector<std::string> groups(const std::vector<CTodoRecord*>& records, int order) {
    // Each item is built with the record before it, so a header appears only where that pair
    // differs in the sort key.
    std::vector<std::string> out;
    CTodoRecord* previous = nullptr;
    for (CTodoRecord* r : records) {
      CString categories;
      r->GetAllCatName(categories);
      // All three font slots get the same empty font, since only texts are checked here.
      CTodoRecordPrintItem item(&m_font, &m_font, &m_font, r, previous, TRUE, TRUE, TRUE, order, categories);
      out.emplace_back(item.StartsGroup() ? item.GroupHeader().GetHeaderText().GetString() : "");
      previous = r;
    }
    return out;
  }
  std::vector<std::string> lines(CTodoRecord* r, int order, BOOL notes = TRUE) {
    CString categories;
    r->GetAllCatName(categories);
    // With no previous record, the item always starts a group, so every result begins with a
    // "group" line.
    CTodoRecordPrintItem item(&m_font, &m_font, &m_font, r, nullptr, TRUE, TRUE, notes, order, categories);
    std::vector<std::string> out;
    for (const CString& name : item.LineNames()) out.emplace_back(name.GetString());
    return out;
  }
  CFont m_font;
};

TEST_F(TodoPrintItemsTest, GroupsFollowTheSortOrder) {
  CTodoRecord* p1 = Add({"A", 1, DueInDays(-3), 1});
  CTodoRecord* p1b = Add({"B", 1, DueInDays(-1), 1});
  CTodoRecord* p2 = Add({"C", 2, DueInDays(0), 2});
  CTodoRecord* p3 = Add({"D", 3, DueInDays(0), 2});
  CTodoRecord* p4 = Add({"E", 4, DueInDays(5), 2});
  CTodoRecord* p5 = Add({"F", 5, kNoDueDate, 0});
  CTodoRecord* p5b = Add({"G", 5, kNoDueDate, 0});
  // Order 0 groups by priority: B shares priority 1 with A, and G shares priority 5 with F, so
  // neither starts a group.
  EXPECT_EQ(groups({p1, p1b, p2, p3, p4, p5, p5b}, 0),
            (std::vector<std::string>{"Priority 1", "", "Priority 2", "Priority 3", "Priority 4",
                                      "Priority 5", ""}));
  // Order 1 groups by due date: D is due today like C, and G is undated like F.
  EXPECT_EQ(groups({p1, p1b, p2, p3, p4, p5, p5b}, 1),
            (std::vector<std::string>{"Past Due", "", "Due Today", "", "Due in Future", "Not Dated", ""}));
  // Order 2 groups by category: E shares category 2 with C and D, and F's category 0 prints as
  // "Unfiled".
  EXPECT_EQ(groups({p1, p1b, p2, p3, p4, p5}, 2),
            (std::vector<std::string>{"Business", "", "Personal", "", "", "Unfiled"}));
  // A list starting today has no "Past Due" header; one starting in the future begins there.
  EXPECT_EQ(groups({p2, p4}, 1), (std::vector<std::string>{"Due Today", "Due in Future"}));
  EXPECT_EQ(groups({p4, p5}, 1), (std::vector<std::string>{"Due in Future", "Not Dated"}));
}

TEST_F(TodoPrintItemsTest, EachOrderPrintsItsLines) {
  CTodoRecord* r = Add({"Report", 2, DueOn(2030, 1, 2), 1, FALSE, "Figures"});
  // In each order, the field used for grouping gets no line of its own. Priority order drops
  // "Priority:", and the category orders drop "Category:".
  EXPECT_EQ(lines(r, 0),
            (std::vector<std::string>{"group Priority 2", "check", "Due Date:", "Category:", "Note:"}));
  EXPECT_EQ(lines(r, 1), (std::vector<std::string>{"group Due in Future", "check",
                                                   "Priority:", "Due Date:", "Category:", "Note:"}));
  EXPECT_EQ(lines(r, 2),
            (std::vector<std::string>{"group Business", "check", "Priority:", "Due Date:", "Note:"}));
  // Order 3 also groups by category. With notes off, the note line goes even though the record has
  // a note.
  EXPECT_EQ(lines(r, 3, FALSE),
            (std::vector<std::string>{"group Business", "check", "Priority:", "Due Date:"}));
  // An empty note prints no note line even with notes on.
  CTodoRecord* plain = Add({"Plain", 1, kNoDueDate, 2});
  EXPECT_EQ(lines(plain, 3), (std::vector<std::string>{"group Personal", "check", "Priority:", "Due Date:"}));
  CString categories;
  r->GetAllCatName(categories);
  CTodoRecordPrintItem item(&m_font, &m_font, &m_font, r, nullptr, TRUE, TRUE, TRUE, 1, categories);
  // The due date line uses the GMT date in format 2, the same format the expected string is built
  // with.
  EXPECT_EQ(item.DueDateLine().GetData(), CIntlTime(CTimeTz(DueOn(2030, 1, 2), "GMT")).FormatDate(2));
  EXPECT_EQ(item.CheckLine().GetData(), "Report");
}

TEST_F(TodoPrintItemsTest, FrenchLabelsAndThePageHeader) {
  ZOVWriteProfileString("Core", "Desktop Language", "FRA");
  CTodoRecord* r = Add({"Lettre", 2, kNoDueDate, 1, FALSE, "Mot"});
  EXPECT_EQ(lines(r, 1), (std::vector<std::string>{"group Not Dated", "check",
                                                   "Priority :", "Due Date :", "Category :", "Note :"}));
  CTodoPageHeader header(&m_font, &m_font, "Business");
  // Subtitle style 0 adds " Items" to the category name, and style 1 prints the name alone.
  EXPECT_EQ(header.GetSubtitleText(0), "Business Items");
  EXPECT_EQ(header.GetSubtitleText(1), "Business");
  EXPECT_EQ(header.GetTitleText(0).Left(15), "To Do List for ");
  EXPECT_EQ(header.GetTitleText(1).Find("To Do List"), -1);
}

// Prints the check line of an open and a completed record into a bitmap: both draw a box, and only
// the completed one has ink inside it.
TEST_F(TodoPrintItemsTest, TheCheckBoxIsDrawnWithATickForCompletedRecords) {
  // The screen DC only serves as the model for the memory DC and its bitmap.
  CWindowDC screen(nullptr);
  CFont font;
  font.CreatePointFont(100, "Arial");
  for (BOOL completed : {FALSE, TRUE}) {
    SCOPED_TRACE(completed);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 300, 60);
    CBitmap* old = dc.SelectObject(&bitmap);
    // A white background makes any non-white pixel inside the box count as drawn ink.
    dc.FillSolidRect(0, 0, 300, 60, RGB(255, 255, 255));
    CTodoCheckItem check(&font, &font);
    check.SetCompleted(completed);
    check.SetData("Water the plants");
    CRect rect(0, 0, 300, 60), remaining;
    // kPrintFitted means the whole check line fitted in the rectangle, so the box was drawn.
    ASSERT_EQ(check.Print(&dc, rect, remaining, 0), kPrintFitted);
    const CRect box = check.GetBoxRect();
    ASSERT_FALSE(box.IsRectEmpty());
    // A black pixel on the left edge at mid-height shows that the box outline is there.
    EXPECT_EQ(dc.GetPixel(box.left, box.top + box.Height() / 2), RGB(0, 0, 0));
    int inkInside = 0;
    // Staying two pixels inside every edge keeps the outline out of the count.
    for (int x = box.left + 2; x < box.right - 2; ++x)
      for (int y = box.top + 2; y < box.bottom - 2; ++y) inkInside += dc.GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_EQ(inkInside > 0, completed != FALSE);
    // The original bitmap is selected back before the DC and the bitmap are destroyed.
    dc.SelectObject(old);
  }
}

}  // namespace
