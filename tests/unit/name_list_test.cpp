#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ports/NameList.h"

namespace elark {
namespace {

// Names put in and taken out at any place read back as a vector of strings would, also
// after the pool has been compacted under them.
TEST(NameListTest, InsertsAndErasesAnywhereAsAVectorWould) {
  NameList list;
  std::vector<std::string> want;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "name " + std::to_string(i * 7919 % 3000);
    const std::size_t at = want.empty() ? 0 : std::size_t(i * 31) % (want.size() + 1);
    list.insert(at, name);
    want.insert(want.begin() + std::ptrdiff_t(at), name);
  }
  // Taking out most of them reclaims the pool more than once on the way.
  for (int i = 0; want.size() > 100; ++i) {
    const std::size_t at = std::size_t(i * 17) % want.size();
    list.erase(at);
    want.erase(want.begin() + std::ptrdiff_t(at));
  }
  EXPECT_EQ(list.Copy(), want);
  list.push_back("");
  want.push_back("");
  list.shrink_to_fit();
  EXPECT_EQ(list.Copy(), want);
}

TEST(NameListTest, SortsInByteOrderKeepingOrDroppingRepeats) {
  struct Case {
    std::vector<std::string> in;
    bool unique;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases{
      {{"b", "a", "B", "a", ""}, false, {"", "B", "a", "a", "b"}},
      {{"b", "a", "B", "a", ""}, true, {"", "B", "a", "b"}},
      {{"a", "a", "b"}, true, {"a", "b"}},  // in order already, with a repeat
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    NameList list;
    for (const std::string& n : c.in) list.push_back(n);
    list.Sort(c.unique);
    EXPECT_EQ(list.Copy(), c.want) << ::testing::PrintToString(c.in) << " unique " << c.unique;
  }
}

}  // namespace
}  // namespace elark
