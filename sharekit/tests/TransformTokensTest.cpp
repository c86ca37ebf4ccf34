#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sharekit/TransformTokens.h"

namespace {

// Gives "<token>" for tokens starting with "v", leaves every other token alone, and records the
// tokens it saw in the vector the context points at.
int recordingCallback(const char* token, CString& value, LONG_PTR context) {
  reinterpret_cast<std::vector<std::string>*>(context)->push_back(token);
  if (token[0] == 'v') value.Format("<%s>", token);
  return 0;
}

}  // namespace

TEST(TransformTokens, ReplacesEachTokenThroughTheCallback) {
  struct Case {
    const char* text;
    char open, close;
    BOOL result;
    const char* out;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"no tokens here", '%', '%', TRUE, "no tokens here", {}},
      {"a%vx%b", '%', '%', TRUE, "a<vx>b", {"vx"}},
      {"a%vx", '%', '%', FALSE, "a", {}},
      {"%%", '%', '%', TRUE, "", {""}},
      {"%vx%%other%", '%', '%', TRUE, "<vx>", {"vx", "other"}},  // left alone: no value
      {"%vx%-%y%-%vz%", '%', '%', TRUE, "<vx>--<vz>", {"vx", "y", "vz"}},
      {"x{va{b}y", '{', '}', TRUE, "x<va{b>y", {"va{b"}},
      {"", '%', '%', TRUE, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> seen;
    CString out = "old";
    EXPECT_EQ(
        TransformTokens(c.text, c.open, c.close, out, recordingCallback, reinterpret_cast<LONG_PTR>(&seen)),
        c.result);
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(seen, c.tokens);
  }
}
