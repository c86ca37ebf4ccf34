// The main of every test program: each test case runs with its own fresh SKARN_HOME.
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  return RUN_ALL_TESTS();
}
