// The entry of the Windows suites that work the real program (end-to-end and installer): they
// delete and write the program's settings in the Wine prefix they run in, so they refuse to run
// in one the test runner did not make (scripts/wine-env.sh writes the marker into the prefixes
// it makes); listing the tests is always allowed.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "Driver.h"

namespace {

// A scenario that fails leaves a picture of the screen as it was at its first failure,
// "failed-Suite.Test.bmp" in the folder the suite runs in, and lists the windows then.
class ScreenOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return;
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (!shot_.insert(name).second) return;
    const std::string file = "failed-" + name + ".bmp";
    if (e2e::SaveScreen(file)) std::fprintf(stderr, "the screen at the failure: %s\n", file.c_str());
    std::fprintf(stderr, "the windows at the failure:%s\n", e2e::DescribeTopWindows().c_str());
  }
  std::set<std::string> shot_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    const std::string why = e2e::ForeignPrefixReason();
    if (!why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenOnFailure);
  return RUN_ALL_TESTS();
}
