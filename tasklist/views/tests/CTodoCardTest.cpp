// The details card: the rows a record shows, the masked card, and the French labels.
#include <gtest/gtest.h>

#include "outside/tuvoui/Profile.h"
#include "tasklist/views/CTodoCard.h"
#include "tasklist/views/tests/TodoTestTasks.h"

using namespace todo_test;

namespace {

class TodoCardTest : public ::testing::Test, public TodoTasks {
 protected:
  // The index is zero-based and the count is the total, so index 2 with count 5 renders "To Do 3
  // of 5". The text is read straight after ShowRecord, so each call reflects only the latest
  // record.
  CString show(CTodoRecord* record, int index = 0, int count = 1, BOOL masked = FALSE) {
    m_card.ShowRecord(record, &m_table, index, count, masked);
    return m_card.GetCardText();
  }
  CTodoCard m_card;
};

TEST_F(TodoCardTest, ShowsHeadingTitleCategoryRowsAndNote) {
  CTodoRecord* r = Add({"Call the bank", 2, DueOn(2030, 6, 14), 1, FALSE, "Ask about the loan"});
  // After this the card lists two categories, Business then Personal, while the heading row keeps
  // Business.
  r->ReplaceCatID(0, 2);
  // The expected date is built with the same GMT long-date formatting, so the comparison holds on
  // any machine's time zone and locale.
  const CString date = CIntlTime(CTimeTz(DueOn(2030, 6, 14), "GMT")).FormatDate(CIntlTime::kLongDate);
  EXPECT_EQ(show(r, 2, 5), "Call the bank\r\nTo Do 3 of 5\r\nBusiness\r\nDue Date:\t" + date +
                               "\r\nPriority:\t2\r\n\r\nCategories:\tBusiness\r\n\tPersonal"
                               "\r\n\r\nAsk about the loan")
      << m_card.GetCardText();
  EXPECT_TRUE(m_card.m_bRecordShown);
}

TEST_F(TodoCardTest, CompletedUndatedAndUnfiledRecordsShowTheirRows) {
  CTodoRecord* r = Add({"Pay rent", 5, kNoDueDate, 0, TRUE});
  EXPECT_EQ(show(r),
            "Pay rent\r\nTo Do 1 of 1\r\nUnfiled\r\nCompleted\r\n\r\nDue Date:\tNone\r\nPriority:\t5\r\n\r\n")
      << m_card.GetCardText();
}

TEST_F(TodoCardTest, PrivateRecordsAreMaskedOnlyWhileMaskingIsOn) {
  CTodoRecord* r = Add({"Secret", 1, kNoDueDate, 1, FALSE, "", TRUE});
  // With masking on, a private record shows no text at all, not even its title.
  EXPECT_EQ(show(r, 0, 1, TRUE), "");
  EXPECT_TRUE(show(r, 0, 1, FALSE).Find("Secret") == 0);
  EXPECT_TRUE(m_card.m_bPrivateMarker);
  // A null record empties the card.
  EXPECT_EQ(show(nullptr), "");
}

TEST_F(TodoCardTest, FrenchLabelsHaveABlankBeforeTheColon) {
  // Only the label spacing turns French here: the words stay English, and a blank comes before
  // each colon.
  ZOVWriteProfileString("Core", "Desktop Language", "FRA");
  CTodoRecord* r = Add({"Lettre", 3});
  const CString text = show(r);
  EXPECT_GE(text.Find("Due Date :\tNone"), 0) << text;
  EXPECT_GE(text.Find("Priority :\t3"), 0) << text;
}

}  // namespace
