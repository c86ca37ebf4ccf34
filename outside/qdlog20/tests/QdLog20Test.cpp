/*
 * Round-trips three entries through the log file: one empty, and one holding a newline and a
 * backslash. It then checks that clearing empties the log, and that the test state can be set and
 * reset.
 */
#include <gtest/gtest.h>

#include "outside/qdlog20/QdLog20.h"

using skarn::qdlog::Entry;

TEST(QdLog20, EntriesComeBackWithActivityAndLineBreaks) {
  EXPECT_EQ(0, LogAddEntry("", 19, 0));
  EXPECT_EQ(0, LogAddEntry("first\n  second \\ back", 0, 0));
  EXPECT_EQ(0, LogAddEntry("Address Book", 20, 0));
  EXPECT_EQ((std::vector<Entry>{{19, ""}, {0, "first\n  second \\ back"}, {20, "Address Book"}}),
            skarn::qdlog::readEntries());
  EXPECT_EQ(0, LogClear());
  EXPECT_TRUE(skarn::qdlog::readEntries().empty());
  EXPECT_EQ(0, LogTestState());
  LogSetTestState(1);
  EXPECT_EQ(1, LogTestState());
  LogSetTestState(0);
}
