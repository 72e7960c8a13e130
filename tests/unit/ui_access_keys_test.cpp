#include <gtest/gtest.h>

#include "core/ui/AccessKeys.h"

namespace elark {
namespace {

TEST(AccessKeys, EachNameGetsAKeyOfItsOwnFromItsLettersThenDigits) {
  struct Case {
    std::vector<std::string> names;
    std::string taken;
    std::string want;  // one key per name
  } cases[] = {
      // A taken letter moves on to the next letter of the name, in any case.
      {{"About...", "Notes"}, "RMSNXCA", "BO"},
      {{"Close", "close"}, "", "CL"},
      // A name with no free letter left takes a free digit; its own digits come first.
      {{"Sax", "Max", "a1"}, "SAXM", "231"},
      {{"abc", "abc", "abc", "abc"}, "", "ABC1"},
  };
  for (const Case& c : cases) {
    const std::vector<char> keys = AssignAccessKeys(c.names, c.taken);
    EXPECT_EQ(std::string(keys.begin(), keys.end()), c.want) << c.names[0] << " with " << c.taken << " taken";
  }
}

TEST(AccessKeys, ThirtyCommandsUnderTheWindowMenuAllGetDistinctKeys) {
  std::vector<std::string> names(30, "Close Minimize Restore");
  const std::vector<char> keys = AssignAccessKeys(names, "RMSNXC");
  std::string seen = "RMSNXC";
  for (char k : keys) {
    ASSERT_NE(k, '\0');
    EXPECT_EQ(seen.find(k), std::string::npos) << k;
    seen += k;
  }
}

TEST(AccessKeys, EntriesMarkTheKeyInTheNameOrAfterIt) {
  EXPECT_EQ(MenuEntryWithKey("Pause Auto-Play", 'U'), "Pa&use Auto-Play");
  EXPECT_EQ(MenuEntryWithKey("Notes", '3'), "Notes (&3)");
  EXPECT_EQ(MenuEntryWithKey("Rock & Roll", 'K'), "Roc&k && Roll");
  EXPECT_EQ(AccessKeyOfEntry("Mi&nimize"), 'N');
  EXPECT_EQ(AccessKeyOfEntry("Rock && Roll"), '\0');
  EXPECT_EQ(AccessKeyOfEntry(MenuEntryWithKey("Rock & Roll", 'R')), 'R');
}

}  // namespace
}  // namespace elark
