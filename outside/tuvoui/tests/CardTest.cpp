/*
 * Drives a card control inside a host window. fill() puts in a To Do record the way its view would
 * and formats it; the first test checks the resulting text, the coloured row and masking, the
 * second the selection by mouse and keys and what copying puts on the clipboard.
 */
#include "outside/tuvoui/CTuvoUICard.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "platform/ui/TextClipboard.h"

using namespace tuvoui_test;

namespace {

// Stands in for a command's UI state and keeps the last Enable value; -1 means Enable was never
// called.
struct CEnableRecorder : CCmdUI {
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on; }
};

class CardTest : public ::testing::Test {
 protected:
  // ASSERT here ends the test when the host or the card window cannot be made.
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost());
    ASSERT_TRUE(m_card.Create(nullptr, "", WS_VISIBLE | WS_BORDER, CRect(10, 10, 310, 260), &m_host, 2002));
  }
  // A To Do record as its view fills the card.
  void fill() {
    m_card.ClearCardData();
    m_card.SetCardHeading("Call the bank");
    m_card.m_bRecordShown = TRUE;
    m_card.SetCardTitle("To Do 2 of 5");
    m_card.SetCardCategory("Business");
    m_card.SetCardLabeledField("Completed", "", CTuvoUICard::kLabelOnly, 0);
    m_card.SetCardLabeledField("", "", CTuvoUICard::kNormal, 0);
    m_card.SetCardLabeledField("Due Date:", "1/2/2026", CTuvoUICard::kColoured, RGB(255, 0, 0));
    m_card.SetCardLabeledField("Categories:", "Business\r\nPersonal\r\n", CTuvoUICard::kNormal, 0);
    m_card.SetCardNote("first\r\nsecond");
    m_card.m_bPrivateMarker = TRUE;
    m_card.FormatCard();
  }
  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CTuvoUICard m_card;
};

TEST_F(CardTest, FormattedFieldsMakeTheCardTextAndColouredRowsDrawInTheirColour) {
  fill();
  // A label-only row is the label alone, an empty labelled field an empty line, a labelled value
  // "label\tvalue", and further lines of a value start with a tab; an empty line separates the
  // fields from the note.
  EXPECT_STREQ(m_card.GetCardText(),
               "Call the bank\r\nTo Do 2 of 5\r\nBusiness\r\nCompleted\r\n\r\nDue Date:\t1/2/2026\r\n"
               "Categories:\tBusiness\r\n\tPersonal\r\n\r\nfirst\r\nsecond");
  CRect client;
  m_card.GetClientRect(&client);
  // The kColoured due-date row is drawn in its RGB(255, 0, 0).
  EXPECT_GT(countPixels(m_card, client, RGB(255, 0, 0)), 20) << "the overdue row";

  // Masking empties the text, removes the red row, paints the mask colour and clears
  // m_bRecordShown.
  m_card.MaskCard();
  EXPECT_STREQ(m_card.GetCardText(), "");
  EXPECT_EQ(countPixels(m_card, client, RGB(255, 0, 0)), 0);
  EXPECT_GT(countPixels(m_card, client, skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Mask)), 500);
  EXPECT_FALSE(m_card.m_bRecordShown);
}

TEST_F(CardTest, LinesSelectedByMouseOrAllByKeysAreWhatCopyPuts) {
  fill();
  int start = -1, end = -1;
  CEnableRecorder copy;
  m_card.OnUpdateCopy(&copy);
  // With nothing selected, copy is disabled.
  EXPECT_EQ(copy.enabled, FALSE);
  // Press on the title, drag to the category, Ctrl+C.
  CPoint title = screenPoint(m_card, CPoint(20, 30)), category = screenPoint(m_card, CPoint(20, 46));
  skarn::Headless::drag(title, category);
  pump();
  m_card.GetSel(start, end);
  EXPECT_STREQ(m_card.GetCardText().Mid(start, end - start), "To Do 2 of 5\r\nBusiness");
  EXPECT_TRUE(m_card.HasFocus());
  m_card.OnUpdateCopy(&copy);
  EXPECT_EQ(copy.enabled, TRUE);
  // Presetting the clipboard proves that Ctrl+C, not an earlier copy, wrote the text.
  skarn::TextClipboard::setText("old");
  skarn::Headless::chord({VK_CONTROL}, 'C');
  pump();
  EXPECT_EQ(skarn::TextClipboard::text(), "To Do 2 of 5\r\nBusiness");

  skarn::Headless::chord({VK_CONTROL}, 'A');
  pump();
  m_card.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, m_card.GetCardText().GetLength());

  m_card.SetSel(5, 1000);  // brought into the text
  m_card.GetSel(start, end);
  EXPECT_EQ(end, m_card.GetCardText().GetLength());
  // With no selection CopySelection gives FALSE and the clipboard keeps the earlier text.
  m_card.ClearSelection();
  EXPECT_FALSE(m_card.CopySelection());
  EXPECT_EQ(skarn::TextClipboard::text(), "To Do 2 of 5\r\nBusiness");
}

}  // namespace
