// External programs: the argument vector made from the registered template, with the user's name
// and folder replaced inside each argument, and a program that cannot start.
#include <gtest/gtest.h>

#include "deskapp/CExternalProgram.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "platform/ui/Dialogs.h"

namespace {

using Args = std::vector<std::string>;

TEST(ExternalProgramTest, TokensAreReplacedInsideEachArgumentOfTheSplitTemplate) {
  struct Case {
    const char* name;
    const char* argumentTemplate;
    const char* user;
    const char* path;
    Args arguments;
  };
  const Case cases[] = {
      {"both tokens",
       "--user %USERNAME% --data %USERPATH%",
       "Ann",
       "C:\\Tuvo\\\\Ann",
       {"C:\\Apps\\tool.exe", "--user", "Ann", "--data", "C:\\Tuvo\\\\Ann"}},
      {"every occurrence",
       "%USERNAME%-%USERNAME% \"%USERPATH%\\in box\"",
       "Bo",
       "C:\\D\\Bo",
       {"C:\\Apps\\tool.exe", "Bo-Bo", "C:\\D\\Bo\\in box"}},
      // A name with blanks, quotes or a leading slash stays one argument: never a switch.
      {"name with blanks", "/u:%USERNAME% /x", "Ann Lee", "p", {"C:\\Apps\\tool.exe", "/u:Ann Lee", "/x"}},
      {"name that looks like switches",
       "%USERNAME%",
       "/r \"x\" /SafeMode",
       "p",
       {"C:\\Apps\\tool.exe", "/r \"x\" /SafeMode"}},
      {"a value holding a token",
       "%USERNAME% %USERPATH%",
       "%USERPATH%",
       "%USERNAME%",
       {"C:\\Apps\\tool.exe", "%USERPATH%", "%USERNAME%"}},
      {"no template", "", "Ann", "p", {"C:\\Apps\\tool.exe"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CExternalProgram::BuildArguments("C:\\Apps\\tool.exe", c.argumentTemplate, c.user, c.path),
              c.arguments)
        << c.name;
}

TEST(ExternalProgramTest, TheUserPathJoinsTheDataPathAndTheFolderWithABackslash) {
  EXPECT_STREQ(CExternalProgram::UserPath("C:\\Tuvo", "Ann"), "C:\\Tuvo\\Ann");
  EXPECT_STREQ(CExternalProgram::UserPath("C:\\Tuvo\\", "Ann"), "C:\\Tuvo\\\\Ann");
}

TEST(ExternalProgramTest, AProgramThatCannotStartIsReportedWithItsErrorCode) {
  deskapp_test::DesktopResources resources;
  ASSERT_TRUE(resources.loaded());
  skarn::DialogScript::takeMessageBoxes();  // only the boxes this test shows count
  skarn::DialogScript::expect({"The C:\\Apps\\missing.exe application", {}, IDOK});
  EXPECT_FALSE(CExternalProgram::Start("C:\\Apps\\missing.exe", "%USERNAME%", "Ann", "C:\\Tuvo\\Ann"));
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second,
            "The C:\\Apps\\missing.exe application received an error and cannot be started. (2)");
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

}  // namespace
