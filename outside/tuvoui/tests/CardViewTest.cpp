/*
 * Drives a card view through a derived view that builds each card from the Person its card data
 * points to and logs each notification as "what card". The tests move the mouse and keys
 * headlessly and check the layout in rows, selection and focus, keyboard movement and scrolling,
 * that focus and selection follow their data through insert, delete and sort, and how size, tabs,
 * separator marks and masking change the drawn pixels.
 */
#include <string>
#include <vector>

#include "outside/tuvoui/CTuvoUICardView.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"

using namespace tuvoui_test;

namespace {

// Card data is a pointer to one of these; isPrivate lets the view mask the card.
struct Person {
  int key;
  const char* body;
  bool isPrivate = false;
};

class CPeopleView : public CTuvoUICardView {
 public:
  bool m_mask = false;
  std::vector<std::string> m_events;

  // A null card data leaves desc as it came; with m_mask set a private card is only marked masked,
  // with no title or body.
  void GetCardDescription(int card, CCardDesc& desc) override {
    const auto* p = reinterpret_cast<const Person*>(GetCardData(card));
    if (!p) return;
    desc.m_bPrivate = p->isPrivate;
    if (m_mask && p->isPrivate) {
      desc.m_bMasked = TRUE;
      return;
    }
    desc.m_strTitle.Format("Card %d", p->key);
    desc.m_strBody = p->body;
  }
  void OnCardLButtonDblClk(int card, CPoint) override { log("dblclk", card); }
  void OnCardOnRButtonDown(int card, CPoint) override { log("rclick", card); }
  void OnCardSelected(int card, int selected) override { log(selected ? "select" : "deselect", card); }
  void OnCardChecked(int card, BOOL selected) override { log(selected ? "check" : "uncheck", card); }
  void OnCardReturnKey() override { log("return", GetFocusedCard()); }
  // Returns the logged events and empties the log, so each check sees only new events.
  std::vector<std::string> take() { return std::exchange(m_events, {}); }

 private:
  void log(const char* what, int card) { m_events.push_back(std::string(what) + " " + std::to_string(card)); }
};

class CardViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(560, 420));
    // Two cards of 220 fit in a row (the scroll bar takes some of the 520).
    ASSERT_TRUE(m_view.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 530, 330), &m_host, 2097));
    // Card i holds person i, whose keys run 50, 40, 30, 20, 10.
    for (int i = 0; i < 5; ++i) m_view.InsertCard(i, data(i), FALSE);
    m_view.UpdateWindow();
  }
  // Points into m_people, which is never resized, so the pointers stay valid.
  DWORD_PTR data(int i) { return reinterpret_cast<DWORD_PTR>(&m_people[static_cast<size_t>(i)]); }
  CPoint centre(int card) { return m_view.GetCardRect(card).CenterPoint(); }
  std::vector<int> selected() {
    std::vector<int> out;
    POSITION pos = m_view.GetFirstSelectedCardPosition();
    while (pos) out.push_back(m_view.GetNextSelectedCardIndex(pos));
    return out;
  }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CPeopleView m_view;
  // Keys descend so that sorting by key reverses the cards; person 1 is the only private one.
  std::vector<Person> m_people{{50, "Work\t555 0100\n"}, {40, "", true}, {30, ""}, {20, ""}, {10, ""}};
};

TEST_F(CardViewTest, CardsFlowInRowsAndTheMouseSelectsAsInAList) {
  // Cards sit 8 pixels apart; with two per row, card 2 opens the second row.
  EXPECT_EQ(m_view.GetCardRect(1).left, m_view.GetCardRect(0).right + 8);
  EXPECT_EQ(m_view.GetCardRect(2).top, m_view.GetCardRect(0).bottom + 8);
  // The client point (3, 3) lies in the margin, on no card.
  EXPECT_EQ(m_view.CardFromPoint(CPoint(3, 3)), -1);

  clickClient(m_view, centre(1));
  EXPECT_EQ(m_view.take(), (std::vector<std::string>{"select 1"}));
  EXPECT_EQ(m_view.GetFocusedCard(), 1);

  CPoint p = screenPoint(m_view, centre(3));
  skarn::Headless::keyDown(VK_CONTROL);
  skarn::Headless::click(p.x, p.y);
  skarn::Headless::keyUp(VK_CONTROL);
  pump();
  // Ctrl+click adds card 3; the next Ctrl+click on card 1 takes it out again.
  EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
  p = screenPoint(m_view, centre(1));
  skarn::Headless::keyDown(VK_CONTROL);
  skarn::Headless::click(p.x, p.y);
  skarn::Headless::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(selected(), (std::vector<int>{3}));

  // Shift selects the range from the card with the focus (the last one clicked).
  p = screenPoint(m_view, centre(3));
  skarn::Headless::keyDown(VK_SHIFT);
  skarn::Headless::click(p.x, p.y);
  skarn::Headless::keyUp(VK_SHIFT);
  pump();
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m_view.GetSelectedCount(), 3);
  m_view.take();

  p = screenPoint(m_view, centre(2));
  skarn::Headless::doubleClick(p.x, p.y);
  pump();
  std::vector<std::string> events = m_view.take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "dblclk 2");
  // A double click leaves only the clicked card selected and reports it last.
  EXPECT_EQ(selected(), (std::vector<int>{2}));

  p = screenPoint(m_view, CPoint(400, 300));  // beside the last card
  skarn::Headless::click(p.x, p.y, skarn::Headless::Right);
  p = screenPoint(m_view, centre(1));
  skarn::Headless::click(p.x, p.y, skarn::Headless::Right);
  pump();
  events = m_view.take();
  EXPECT_EQ(events.front(), "rclick -1");
  EXPECT_EQ(events.back(), "rclick 1") << "a right click on an unselected card selects it first";
  EXPECT_EQ(selected(), (std::vector<int>{1}));
}

TEST_F(CardViewTest, KeysMoveByCardAndByRowAndReturnAndSpaceReachTheOwner) {
  m_view.SetFocus();
  skarn::Headless::pressKey(VK_RIGHT);  // no focus yet: the first card
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_DOWN);  // one row down: two cards on
  pump();
  EXPECT_EQ(m_view.GetFocusedCard(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{3}));
  // From card 3, card 5 does not exist, so Down stops on card 4.
  skarn::Headless::pressKey(VK_DOWN);  // no card below: the last one
  skarn::Headless::pressKey(VK_SPACE);
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  std::vector<std::string> events = m_view.take();
  ASSERT_GE(events.size(), 2u);
  // Space on card 4, which the move selected, is reported as "uncheck 4", then Return as "return
  // 4".
  EXPECT_EQ(events[events.size() - 2], "uncheck 4");
  EXPECT_EQ(events.back(), "return 4");
  skarn::Headless::chord({VK_CONTROL}, VK_UP);  // focus only
  pump();
  // Ctrl+Up moves the focus a row up, from 4 to 2, and leaves no card selected.
  EXPECT_EQ(m_view.GetFocusedCard(), 2);
  EXPECT_TRUE(selected().empty());
  skarn::Headless::chord({VK_SHIFT}, VK_HOME);
  pump();
  // Shift+Home selects from the focused card 2 back to card 0.
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));

  // A small window scrolls to show the focused card.
  m_view.SetWindowPos(nullptr, 0, 0, 520, 160, SWP_NOMOVE | SWP_NOZORDER);
  skarn::Headless::pressKey(VK_END);
  pump();
  CRect client;
  m_view.GetClientRect(&client);
  // After End, card 4 lies wholly inside the shorter client area because the view scrolled down.
  EXPECT_LE(m_view.GetCardRect(4).bottom, client.bottom);
  EXPECT_GE(m_view.GetCardRect(4).top, 0);
  EXPECT_GT(m_view.GetScrollPos(SB_VERT), 0);
}

// Negative when a's key is smaller, so cards sort by ascending key; the LPARAMs are the cards'
// data.
int CALLBACK byKey(LPARAM a, LPARAM b, LPARAM) {
  return reinterpret_cast<const Person*>(a)->key - reinterpret_cast<const Person*>(b)->key;
}

TEST_F(CardViewTest, InsertDeleteAndSortKeepFocusAndSelectionWithTheirData) {
  m_view.SelectAndScrollCard(1, TRUE);
  // Inserting before the focused card moves the focus from 1 to 2, still on data(1).
  EXPECT_EQ(m_view.InsertCard(0, data(4), TRUE), 0);  // before the focused card
  EXPECT_EQ(m_view.GetFocusedCard(), 2);
  EXPECT_EQ(m_view.GetCardData(2), data(1));
  // Deleting card 0 shifts the cards back; index 9 is out of range, hence FALSE.
  EXPECT_TRUE(m_view.DeleteCard(0, TRUE));
  EXPECT_FALSE(m_view.DeleteCard(9, TRUE));
  EXPECT_EQ(m_view.FindCardIndexByData(data(3)), 3);
  EXPECT_EQ(m_view.FindCardIndexByData(0x1234), -1);

  ASSERT_TRUE(m_view.SortItems(byKey, 0));
  // Ascending keys order the persons 4, 3, 2, 1, 0, so data(1) ends at index 3 and focus and
  // selection move with it.
  EXPECT_EQ(m_view.GetCardData(0), data(4));
  EXPECT_EQ(m_view.FindCardIndexByData(data(1)), 3);
  EXPECT_EQ(m_view.GetFocusedCard(), 3);
  EXPECT_EQ(selected(), (std::vector<int>{3}));
  EXPECT_TRUE(m_view.take().empty()) << "calls tell nobody";

  m_view.SelectAllCards(TRUE, TRUE);
  EXPECT_EQ(m_view.GetSelectedCount(), 5);
  // Deleting all cards also clears the focus and the selection.
  m_view.DeleteAllCards(TRUE);
  EXPECT_EQ(m_view.GetCardCount(), 0);
  EXPECT_EQ(m_view.GetFocusedCard(), -1);
  EXPECT_EQ(m_view.GetFirstSelectedCardPosition(), nullptr);
}

TEST_F(CardViewTest, SizeTabsSeparatorsAndMaskingShapeWhatACardShows) {
  m_view.SetCardSize(200, 120, TRUE);
  EXPECT_EQ(m_view.GetCardSize(), CSize(200, 120));
  // A zero width is ignored, so the size stays 200 by 120.
  m_view.SetCardSize(0, 50, TRUE);  // ignored
  EXPECT_EQ(m_view.GetCardSize(), CSize(200, 120));

  // Marks at the top or one after another draw one rule, as a single mark does.
  auto snapshot = [&](const char* body) {
    m_people[2].body = body;
    m_view.Update(2);
    CRect r = m_view.GetCardRect(2);
    HDC dc = ::GetDC(m_view.m_hWnd);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(m_view.m_hWnd, dc);
    return pixels;
  };
  EXPECT_EQ(snapshot("A\n<L>\n<L>\nB\n"), snapshot("A\n<L>\nB\n"));
  EXPECT_EQ(snapshot("<L>\nB\n"), snapshot("B\n"));
  // One rule between lines draws differently from none.
  EXPECT_NE(snapshot("A\n<L>\nB\n"), snapshot("A\nB\n"));

  // Values start at the tab position.
  m_view.SetTabPosition(20);
  std::vector<COLORREF> far = snapshot("L\tV\n");
  m_view.SetTabPosition(0);
  // Moving the tab position changes where the value after the tab is drawn.
  EXPECT_NE(snapshot("L\tV\n"), far);

  const COLORREF mask = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Mask);
  // Card 1 shows no mask until m_mask is set; card 0, not private, stays unmasked after.
  EXPECT_EQ(countPixels(m_view, m_view.GetCardRect(1), mask), 0);
  m_view.m_mask = true;
  m_view.Invalidate();
  EXPECT_GT(countPixels(m_view, m_view.GetCardRect(1), mask), 300);
  EXPECT_EQ(countPixels(m_view, m_view.GetCardRect(0), mask), 0);
}

}  // namespace
