/*
 * Opens the search form from the chooser's Search button over six records, two of them with the
 * same name. Checks the field list, the matching rules, failures and the key filter of the text
 * box. Find picks a field by its text in the combo box, types the text and clicks Find. The tests
 * then read the play list, the count label and any message boxes that were raised.
 */
#include <gtest/gtest.h>

#include "core/database/frmSearch.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

class SearchTest : public test::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    MakeSounds({{"drums.wav", 0, "The Band", "Loud", "drums and more drums"},
                {"band.wav", 1, "Solo", "Band Call", ""},
                {"dup.wav", 0, "x", "", ""},
                {"dup.wav", 0, "y", "", ""},
                {"100%_sure.wav", 0, "", "", ""},
                {"quiet.mid", 2, "", "Soft", "band"}});
    PlayModeOn();
    chooser().cmdSearch->RaiseClick();
    // The form must exist, because search() dereferences it.
    ASSERT_NE(app->database().Search(), nullptr);
    // Clears any boxes raised while setting up, so each test sees only its own.
    dialogs.messages.clear();
  }
  frmSearch& search() { return *app->database().Search(); }
  void Find(const std::string& field, const std::string& text) {
    ComboBox& box = *search().cboFields;
    // Selects the last item whose text equals field; with no match, the current choice stays.
    for (int i = 0; i < box.ListCount(); ++i)
      if (box.List(i) == field) box.SetListIndex(i);
    search().txtFind->SetText(text);
    search().cmdFind->RaiseClick();
  }
};

TEST_F(SearchTest, OffersTheSortedFieldsWithFilenameChosen) {
  EXPECT_TRUE(search().Visible());
  EXPECT_EQ(search().cboFields->Items(),
            (std::vector<std::string>{"[All Fields]", "Artist", "Comment", "Filename", "Title"}));
  EXPECT_EQ(search().cboFields->Text(), "Filename");
  EXPECT_EQ(search().txtFind->MaxLength(), 40);
  search().cmdClose->RaiseClick();
  EXPECT_FALSE(search().Loaded());
}

struct SearchCase {
  const char* name;
  std::string field, text;
  std::vector<std::string> playList;
};

class SearchTable : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

// The matches replace the play list in name order, and the count label shows how many there are.
// Only an empty result raises a box, and that box has the Information icon.
TEST_P(SearchTable, ReplacesThePlayListWithTheMatches) {
  const SearchCase& c = GetParam();
  Find(c.field, c.text);
  EXPECT_EQ(PlayList(), c.playList);
  EXPECT_EQ(chooser().lblFiles->Caption(), std::to_string(c.playList.size()));
  EXPECT_EQ(dialogs.Texts(), c.playList.empty() ? std::vector<std::string>{"No records match search criteria."}
                                                : std::vector<std::string>{});
  if (!c.playList.empty()) return;
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTable,
    ::testing::Values(
        SearchCase{"NoArtistHasIt", "Artist", "nobody", {}},
        SearchCase{"LetterCaseIgnored", "Filename", "DRUM", {"drums.wav"}},
        // A record matching in several fields is listed once, and so is a name kept twice.
        SearchCase{"AllFieldsListsEachNameOnce", "[All Fields]", "band", {"band.wav", "drums.wav", "quiet.mid"}},
        SearchCase{"AllFieldsKeepsNoCopies", "[All Fields]", "dup", {"dup.wav"}},
        // A single field keeps two records of the same name.
        SearchCase{"OneFieldKeepsBothRecordsOfAName", "Filename", "dup", {"dup.wav", "dup.wav"}},
        SearchCase{"EmptyTextMatchesEverything", "Title", "",
                   {"100%_sure.wav", "band.wav", "drums.wav", "dup.wav", "dup.wav", "quiet.mid"}},
        // What SQL would take for wildcards is plain text here.
        SearchCase{"PercentIsLiteral", "Filename", "%", {"100%_sure.wav"}},
        SearchCase{"UnderscoreIsLiteral", "[All Fields]", "0_", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the database closed, each of the four fields fails on its own with an Exclamation box, in
// field order. The search still ends with the no-match box, a count of 0 and the busy pointer
// gone.
TEST_F(SearchTest, FailuresAreToldPerFieldAndTheSearchGoesOn) {
  svc().Db().Close();
  Find("[All Fields]", "x");
  const std::vector<std::string> texts = dialogs.Texts();
  // Four field failures plus the no-match message.
  ASSERT_EQ(texts.size(), 5u) << ::testing::PrintToString(texts);
  const char* fields[] = {"Artist", "Comment", "Filename", "Title"};
  for (int i = 0; i < 4; ++i) {
    const std::string head = std::string("Search operation failed - ") + fields[i] + "\n";
    EXPECT_EQ(texts[size_t(i)].rfind(head, 0), 0u) << texts[size_t(i)];
    // Each failure message gives a reason after the field line.
    EXPECT_GT(texts[size_t(i)].size(), head.size());
    EXPECT_EQ(dialogs.messages[size_t(i)].icon, MsgIcon::Exclamation);
  }
  EXPECT_EQ(texts[4], "No records match search criteria.");
  EXPECT_EQ(chooser().lblFiles->Caption(), "0");
  EXPECT_FALSE(dialogs.busyPointer);
}

// Ctrl+K puts 0x03 at the caret and the key itself is swallowed. A double quote is refused with a
// beep. Other keys, such as '*', pass through unchanged.
TEST_F(SearchTest, TheSearchBoxFiltersItsKeys) {
  TextBox& box = *search().txtFind;
  box.SetText("ab");
  box.SetSelStart(1);
  EXPECT_EQ(box.RaiseKeyPress(11), 0);  // Ctrl+K: mIRC's colour code at the caret
  EXPECT_EQ(box.Text(), std::string("a\x03") + "b");
  EXPECT_EQ(box.RaiseKeyPress('"'), 0);
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(box.RaiseKeyPress('*'), '*');
}

}  // namespace
}  // namespace elark
