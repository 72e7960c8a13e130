// The entry of the Windows suites that work the real program (end-to-end and installer): they
// delete and write the program's settings in the Wine prefix they run in, so they refuse to run
// in one the test runner did not make (scripts/wine-env.sh writes the marker into the prefixes
// it makes); listing the tests is always allowed.
#include <gtest/gtest.h>

#include <cstdio>

#include "Driver.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    const std::string why = e2e::ForeignPrefixReason();
    if (!why.empty()) {
      std::fprintf(stderr, "%s\n", why.c_str());
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
