// The main of every test program: every test runs in one fixed environment, and each test case
// with its own fresh SKARN_HOME.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "testing/TestHome.h"

namespace {

class FreshHomePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    m_home = std::make_unique<skarn::testing::TestHome>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { m_home.reset(); }

 private:
  std::unique_ptr<skarn::testing::TestHome> m_home;
};

void setFixedEnvironment() {
  const std::string source = SKARN_SOURCE_DIR;
  const std::pair<const char*, std::string> fixed[] = {
      {"SKARN_DISPLAY", "headless"}, {"SKARN_TEST", "1"},
      {"LC_ALL", "C.UTF-8"},         {"SKARN_TZ", "America/New_York"},
      {"SDL_AUDIODRIVER", "dummy"},  {"FONTCONFIG_FILE", source + "/testing/fonts/fonts.conf"},
      {"SKARN_SOURCE_DIR", source},  {"SKARN_PWHASH_LIMITS", "min"},
  };
  for (const auto& [name, value] : fixed) ::setenv(name, value.c_str(), 1);
  // A clock or trace setting of the developer's shell must not leak into tests.
  ::unsetenv("SKARN_CLOCK");
  ::unsetenv("SKARN_TRACE");
  ::unsetenv("SKARN_LAUNCH_RECORD");
}

}  // namespace

int main(int argc, char** argv) {
  setFixedEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  return RUN_ALL_TESTS();
}
