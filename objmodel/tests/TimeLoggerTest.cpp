#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "objmodel/TimeLogger.h"
#include "testing/TestHome.h"

namespace {

std::string Lines(const std::string& log) {
  return log.substr(std::string("     DELTA\r\n").size());
}

TEST(TimeLoggerTest, LinesWithExplicitTimes) {
  TimeLogger fresh;
  EXPECT_EQ(fresh.GetLog(), "     DELTA\r\n");

  TimeLogger logger;
  const int32_t start = TimeLogger::Now();  // about the constructor's own reading
  logger.MarkBegin("load", start + 1000);
  logger.MarkEnd(start + 1500);
  std::string lines = Lines(logger.GetLog());
  // Only the deltas are exact here: the constructor read the clock itself.
  EXPECT_NE(lines.find("       0.000 load begin\r\n"), std::string::npos);
  EXPECT_NE(lines.find("      0.500       0.500 load end\r\n"), std::string::npos);
}

TEST(TimeLoggerTest, EndWithoutBeginAndDeepNesting) {
  TimeLogger logger;
  logger.MarkEnd(TimeLogger::Now());
  EXPECT_NE(Lines(logger.GetLog()).find(" end\r\n"), std::string::npos);
  for (int i = 0; i < 20; ++i) logger.MarkBegin(("step" + std::to_string(i)).c_str(), 0);
  // The twentieth begin reuses level 19: its line has twenty columns and names step19.
  std::string log = logger.GetLog();
  std::string last = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
  EXPECT_EQ(last.size(), 20 * 12 + std::string("step19 begin\r\n").size());
}

TEST(TimeLoggerTest, EndingAnOuterStepEndsTheInnerOnes) {
  TimeLogger logger;
  logger.MarkBegin("a", 0);
  logger.MarkBegin("b", 0);
  logger.MarkBegin("c", 0);
  size_t before = logger.GetLog().size();
  logger.MarkEnd("a", 0);
  std::string ends = logger.GetLog().substr(before);
  size_t c = ends.find("c end"), b = ends.find("b end"), a = ends.find("a end");
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(c, b);
  EXPECT_LT(b, a);
  // A name no open step bears ends the open steps and stops.
  logger.MarkBegin("x", 0);
  before = logger.GetLog().size();
  logger.MarkEnd("missing", 0);
  EXPECT_NE(logger.GetLog().substr(before).find("x end"), std::string::npos);
}

// A processor-time clock would stand still while the thread sleeps; the wall clock does not.
TEST(TimeLoggerTest, ElapsedTimeUsesTheWallClock) {
  const int32_t start = TimeLogger::Now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(TimeLogger::Now() - start, 30);
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TimeLoggerTest, LogFiles) {
  auto folder = skarn::testing::TestHome::current()->path();
  auto entries = [&] { return std::distance(std::filesystem::directory_iterator(folder), {}); };
  const auto before = entries();
  auto each = (folder / "each.log").string(), atEnd = (folder / "end.log").string();
  {
    TimeLogger logger;
    logger.SetLogPath(each.c_str(), true, false);
    logger.MarkBegin("one", 0);
    EXPECT_EQ(Read(each), logger.GetLog());
    logger.MarkEnd(0);
    EXPECT_EQ(Read(each), logger.GetLog());
  }
  std::string expected;
  {
    TimeLogger logger;
    logger.SetLogPath(atEnd.c_str(), false, true);
    logger.MarkBegin("one", 0);
    EXPECT_FALSE(std::filesystem::exists(atEnd));
    expected = logger.GetLog();
  }
  EXPECT_EQ(Read(atEnd), expected);
  {
    TimeLogger logger;
    logger.SetLogPath("", true, true);
    logger.MarkBegin("one", 0);
  }
  EXPECT_EQ(entries(), before + 2);  // each.log and end.log, no temporary files left
}

}  // namespace
