#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/CommandLine.h"

using skarn::CommandLine;
using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char* line;
    Args expected;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog\t a   b  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\App\\app.exe\" /x", {"C:\\Program Files\\App\\app.exe", "/x"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},        // backslashes not before a quote stay
      {"prog a\\\"b", {"prog", "a\"b"}},          // \" is a literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},  // \\" is a backslash, then a quote opens
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},    // \\\" is a backslash and a literal quote
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},      // "" inside quotes is a literal quote
      {"prog \"C:\\dir\\\\\" next", {"prog", "C:\\dir\\", "next"}},
      {"C:\\dir\\prog\\\"x y", {"C:\\dir\\prog\\x y"}},  // program name: backslashes literal, quotes group
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CommandLine::split(c.line), c.expected);
  }
}

TEST(CommandLine, QuotingRoundTrips) {
  Args arguments{"Z:\\Program Files\\DeskApp.exe",
                 "plain",
                 "with blank",
                 "",
                 "quote\"inside",
                 "trailing\\",
                 "\\\\server\\share\\",
                 "tab\there",
                 "a\\\"b",
                 "/NoSpl"};
  EXPECT_EQ(CommandLine::split(CommandLine::join(arguments)), arguments);
  Args rest(arguments.begin() + 1, arguments.end());
  std::string joined;
  for (const auto& a : rest) joined += CommandLine::quote(a) + " ";
  EXPECT_EQ(CommandLine::splitArguments(joined), rest);
  EXPECT_EQ(CommandLine::quote("simple"), "simple");
}
