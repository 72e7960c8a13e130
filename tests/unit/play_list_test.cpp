#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/database/DatabaseController.h"
#include "core/play/frmComments.h"
#include "core/play/frmSelect.h"
#include "fakes/PlayFixture.h"
#include "text/Text.h"

namespace elark {
namespace {

// The play list, the sound chooser and the selections of categories and comments.
class PlayListTest : public test::PlayFixture {
 protected:
  std::string Category(int n) { return settings().Categories[size_t(n)]; }
  std::vector<test::Sound> Collection() {
    // Store order differs from the sorted order; the last record has a selected category.
    return {{"b.wav", 0}, {"Alpha.wav", 2}, {"c.wav", 1}, {"beta2.wav", 0}, {"gamma.wav", 2}, {"last.wav", 0}};
  }
};

TEST_F(PlayListTest, BuildTakesTheSelectedCategoriesSorted) {
  MakeSounds(Collection());
  play().selections().SelectedCategories = {Category(2), Category(0)};
  PlayModeOn();
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"Alpha.wav", "b.wav", "beta2.wav", "gamma.wav", "last.wav"}));
  EXPECT_EQ(chooser().lblFiles->Caption(), "5");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(dialogs.busyPointer);

  // A record marked deleted is gone from the disk and is left out.
  svc().Db().Search("Filename", "=", "gamma.wav");
  svc().Db().Delete();
  chooser().cmdRefresh->RaiseClick();
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"Alpha.wav", "b.wav", "beta2.wav", "last.wav"}));

  // No category selected: an empty list, and random play says so.
  play().selections().SelectedCategories.clear();
  chooser().cmdRefresh->RaiseClick();
  EXPECT_EQ(PlayList(), std::vector<std::string>{});
  EXPECT_EQ(chooser().lblFiles->Caption(), "0");
  Press("PLAY");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"There are no sounds to play on the play list."});
}

TEST_F(PlayListTest, CategoryNumberNoCategoryHasStopsTheBuildWithItsMessage) {
  MakeSounds({{"a.wav", 0}, {"c.wav", 5}, {"bad.wav", 31}, {"z.wav", 0}});
  PlayModeOn();  // the list that could be built is enough to play
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to build the file list.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"a.wav", "c.wav"}));  // what came before it
  EXPECT_EQ(chooser().lblFiles->Caption(), "2");
  EXPECT_FALSE(dialogs.busyPointer);

  // The store not open: the same message, an empty list.
  dialogs.messages.clear();
  svc().Db().Close();
  chooser().cmdRefresh->RaiseClick();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unable to build the file list."});
  EXPECT_EQ(chooser().lblFiles->Caption(), "0");
}

TEST_F(PlayListTest, BuildingLeavesTheStoreWhereAnotherWalkerStands) {
  MakeSounds(Collection());
  PlayModeOn();
  // A search for names holding "b" stands on b.wav and goes on to beta2.wav.
  TinyDB& db = svc().Db();
  db.Search("Filename", "HasLike", "B");
  const std::int64_t at = db.CurrentId();
  chooser().cmdRefresh->RaiseClick();
  EXPECT_EQ(PlayList().size(), 6u);
  EXPECT_EQ(db.CurrentId(), at);
  db.SearchNext();
  ASSERT_FALSE(db.NoMatch());
  EXPECT_EQ(db.GetField("Filename"), "beta2.wav");
}

TEST_F(PlayListTest, ListIsKeptAcrossPlayModeAndEmptiedByMaintenance) {
  MakeSounds(Collection());
  PlayModeOn();
  ASSERT_EQ(PlayList().size(), 6u);
  play().List().Replace({"searched.wav"});  // as a search result would stand
  Press("MODE");
  PlayModeOn();
  EXPECT_EQ(PlayList(), std::vector<std::string>{"searched.wav"});
  chooser().cmdRefresh->RaiseClick();  // undoes the search result
  EXPECT_EQ(PlayList().size(), 6u);

  // The maintenance is called off at its first question; the list is emptied all the same.
  dialogs.answers = {MsgAnswer::OK, MsgAnswer::Cancel};
  Press("DMAINTAIN");
  EXPECT_FALSE(svc().PlayModeActive());
  EXPECT_EQ(PlayList(), std::vector<std::string>{});
  PlayModeOn();
  EXPECT_EQ(PlayList().size(), 6u);
}

// The play list read ahead in parts, then play mode started: what changed in between
// (nothing, the records, the chosen categories) is in the list play mode shows.
TEST_F(PlayListTest, ReadAheadInPartsEndsInTheListPlayModeWouldBuild) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    std::vector<std::string> want;
  };
  const std::vector<std::string> all{"Alpha.wav", "b.wav", "beta2.wav", "c.wav", "gamma.wav", "last.wav"};
  const std::vector<Case> cases{
      {"nothing", [] {}, all},
      {"a record added",
       [this] { svc().Db().AddNew({{"Filename", "aa.wav"}, {"Category", 0}}); },
       {"aa.wav", "Alpha.wav", "b.wav", "beta2.wav", "c.wav", "gamma.wav", "last.wav"}},
      {"a record already read deleted",
       [this] {
         svc().Db().Search("Filename", "=", "b.wav");
         svc().Db().Delete();
       },
       {"Alpha.wav", "beta2.wav", "c.wav", "gamma.wav", "last.wav"}},
      {"the categories chosen",
       [this] { play().selections().SelectedCategories = {Category(2)}; },
       {"Alpha.wav", "gamma.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeSounds(Collection());
    bas().ClearPlayList();
    play().SelectAllCategories();
    ASSERT_TRUE(bas().ReadPlayListAhead(2));  // two of the six records read
    EXPECT_TRUE(PlayList().empty());
    c.meanwhile();
    PlayModeOn();
    EXPECT_EQ(PlayList(), c.want);
    EXPECT_TRUE(dialogs.messages.empty());
    Press("MODE");
  }

  // Read whole ahead, the list is in place before play mode; then nothing more is read.
  MakeSounds(Collection());
  bas().ClearPlayList();
  play().SelectAllCategories();
  int parts = 1;
  while (bas().ReadPlayListAhead(4)) ++parts;
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(PlayList(), all);
  EXPECT_FALSE(bas().ReadPlayListAhead(4));

  // A database that is not there, or a category number that is not one: nothing is read
  // ahead and nothing is said; play mode tells.
  bas().ClearPlayList();
  svc().Db().Close();
  settings().Database = (tempDir / "none.sdb").string();
  EXPECT_FALSE(bas().ReadPlayListAhead(4));
  MakeSounds({{"a.wav", 0}, {"bad.wav", 31}});
  EXPECT_FALSE(bas().ReadPlayListAhead(4));
  EXPECT_TRUE(PlayList().empty());
  EXPECT_TRUE(dialogs.messages.empty());
  PlayModeOn();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unable to build the file list."});
}

// A built list follows records that came, went and were renamed, each name once, and the
// user's choice goes with its record.
TEST_F(PlayListTest, FollowsChangedRecordsEachNameOnceWithTheChoice) {
  struct Case {
    const char* what;
    std::vector<std::string> added, gone;
    std::vector<std::pair<std::string, std::string>> renamed;
    bool noCategory;  // "no category" among the chosen categories
    std::vector<std::string> want;
    std::string chosen;  // after; "b.wav" is chosen before
  };
  const std::vector<Case> cases{
      {"nothing listed changes", {}, {"zz.wav"}, {{"yy.wav", "xx.wav"}}, true, {"a.wav", "b.wav", "c.wav"}, "b.wav"},
      {"added, one listed already", {"c.wav", "Ab.wav", "d.wav"}, {}, {}, true,
       {"a.wav", "Ab.wav", "b.wav", "c.wav", "d.wav"}, "b.wav"},
      {"added without no category", {"d.wav"}, {}, {}, false, {"a.wav", "b.wav", "c.wav"}, "b.wav"},
      {"the chosen one gone", {}, {"b.wav"}, {}, true, {"a.wav", "c.wav"}, ""},
      {"the chosen one renamed", {}, {}, {{"b.wav", "e.wav"}}, true, {"a.wav", "c.wav", "e.wav"}, "e.wav"},
      {"renamed to a listed name", {}, {}, {{"a.wav", "c.wav"}}, true, {"b.wav", "c.wav"}, "b.wav"},
      {"renamed and its new name added too", {"e.wav"}, {}, {{"c.wav", "e.wav"}}, true, {"a.wav", "b.wav", "e.wav"},
       "b.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play().SelectAllCategories();
    if (!c.noCategory) std::erase(play().selections().SelectedCategories, Category(0));
    play().List().Replace({"c.wav", "a.wav", "b.wav"});
    play().List().Select(1);
    bas().FollowRecords(c.added, c.gone, c.renamed);
    EXPECT_EQ(play().List().Copy(), c.want);
    EXPECT_EQ(play().List().SelectedName(), c.chosen);
  }
}

// The database there at start: its play list is read while the splash shows.
class PlayListAtStartTest : public PlayListTest {
 protected:
  void BeforeStart() override {
    MakeSounds(Collection());
    store.values[{"Data Files", "Database"}] = settings().Database;
  }
};

TEST_F(PlayListAtStartTest, IsReadWhileTheSplashShows) {
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"Alpha.wav", "b.wav", "beta2.wav", "c.wav", "gamma.wav", "last.wav"}));
  EXPECT_FALSE(svc().PlayModeActive());
  PlayModeOn();
  EXPECT_EQ(PlayList().size(), 6u);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlayListTest, CategorySelectionWindow) {
  MakeSounds(Collection());
  PlayModeOn();
  // At start every category is selected.
  std::string caption;
  std::vector<std::string> available, selected;
  windows.OnModal("frmSelect", [&](Form& f) {
    auto& w = static_cast<frmSelect&>(f);
    caption = w.Caption();
    available = w.lstAvailable->Items();
    selected = w.lstSelected->Items();
    // Move everything back, then choose category 2, then 0 and 5 together, then 4.
    w.cmdRemoveAll->RaiseClick();
    w.lstAvailable->SetSelected(2, true);
    w.cmdAdd->RaiseClick();
    w.lstAvailable->SetSelected(0, true);
    w.lstAvailable->SetSelected(4, true);
    w.cmdAdd->RaiseClick();
    w.lstAvailable->SetListIndex(2);  // now category 4: a double-click adds it
    w.lstAvailable->RaiseDblClick();
    w.cmdOK->RaiseClick();
  });
  Press("SCATEGORY");
  EXPECT_EQ(caption, "Select Categories...");
  EXPECT_EQ(available, std::vector<std::string>{});
  EXPECT_EQ(selected.size(), 31u);
  EXPECT_EQ(play().selections().SelectedCategories,
            (std::vector<std::string>{Category(2), Category(0), Category(5), Category(4)}));
  // Confirmed: the list is built again at once.
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"Alpha.wav", "b.wav", "beta2.wav", "gamma.wav", "last.wav"}));
  const std::vector<Form*> loaded = windows.LoadedForms();
  EXPECT_FALSE(std::any_of(loaded.begin(), loaded.end(), [](Form* f) { return f->Name() == "frmSelect"; }));

  // The next opening starts from the selection, in source order.
  windows.OnModal("frmSelect", [&](Form& f) {
    auto& w = static_cast<frmSelect&>(f);
    selected = w.lstSelected->Items();
    w.lstSelected->SetSelected(0, true);
    w.cmdRemove->RaiseClick();
    w.lstAvailable->SetSelected(0, true);
    w.cmdSelectAll->RaiseClick();
    EXPECT_EQ(w.lstAvailable->SelCount(), 28);
    w.cmdUnselectAll->RaiseClick();
    EXPECT_EQ(w.lstAvailable->SelCount(), 0);
    EXPECT_EQ(w.lstAvailable->List(27), Category(0));  // moved entries go to the end
    w.cmdCancel->RaiseClick();
  });
  Press("SCATEGORY");
  EXPECT_EQ(selected, (std::vector<std::string>{Category(0), Category(2), Category(4), Category(5)}));
  EXPECT_EQ(play().selections().SelectedCategories.size(), 4u);  // Cancel changes nothing

  // The close box is Cancel too; the list is not rebuilt.
  std::vector<std::string> marked = PlayList();
  marked.push_back("marker.wav");
  play().List().Replace(marked);
  windows.OnModal("frmSelect", [&](Form& f) {
    static_cast<frmSelect&>(f).cmdRemoveAll->RaiseClick();
    f.Unload(CloseReason::CloseBox);
  });
  Press("SCATEGORY");
  EXPECT_EQ(play().selections().SelectedCategories.size(), 4u);
  EXPECT_EQ(chooser().lstSelect->ListCount(), 6);

  // OK without a change still replaces the selection (in the right-hand order) and rebuilds.
  windows.OnModal("frmSelect", [&](Form& f) { static_cast<frmSelect&>(f).cmdOK->RaiseClick(); });
  Press("SCATEGORY");
  EXPECT_EQ(play().selections().SelectedCategories,
            (std::vector<std::string>{Category(0), Category(2), Category(4), Category(5)}));
  EXPECT_EQ(chooser().lstSelect->ListCount(), 5);

  // Everything under "Available:" empties the play list.
  windows.OnModal("frmSelect", [&](Form& f) {
    auto& w = static_cast<frmSelect&>(f);
    w.cmdRemoveAll->RaiseClick();
    w.cmdOK->RaiseClick();
  });
  Press("SCATEGORY");
  EXPECT_EQ(PlayList(), std::vector<std::string>{});
}

TEST_F(PlayListTest, RenamedCategoryLeavesThePlayListUntilSelectedAgain) {
  MakeSounds(Collection());
  settings().Categories[2] = "Jingles";
  PlayModeOn();
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"b.wav", "beta2.wav", "c.wav", "last.wav"}));
  EXPECT_FALSE(play().Select().IsCategorySelected(2));
  EXPECT_TRUE(play().Select().IsCategorySelected(1));
  EXPECT_FALSE(play().Select().IsCategorySelected(31));
  EXPECT_FALSE(play().Select().IsCategorySelected(-1));
}

TEST_F(PlayListTest, CommentSelectionsThroughTheQuestionWindow) {
  settings().PlayComments.push_back("Added later");  // not selected until the user selects it
  MakeSounds(Collection());
  PlayModeOn();
  Press("SCOMMENT");
  frmComments& q = play().Comments();
  EXPECT_TRUE(q.Visible());
  EXPECT_EQ(q.Caption(), "Select Play or Catch Comments?");
  EXPECT_TRUE(q.optPlay->Value());
  EXPECT_TRUE(windows.modalShown.empty());  // not modal itself

  std::string caption;
  std::vector<std::string> available;
  windows.OnModal("frmSelect", [&](Form& f) {
    auto& w = static_cast<frmSelect&>(f);
    caption = w.Caption();
    available = w.lstAvailable->Items();
    w.lstAvailable->SetSelected(0, true);
    w.cmdAdd->RaiseClick();
    w.cmdOK->RaiseClick();
  });
  q.cmdOK->RaiseClick();
  EXPECT_EQ(caption, "Select Play Comments...");
  EXPECT_EQ(available, std::vector<std::string>{"Added later"});
  EXPECT_EQ(play().selections().SelectedPlayComments,
            (std::vector<std::string>{"Played with Echolark", "Added later"}));
  EXPECT_TRUE(q.Visible());  // stays for the other kind

  q.optCatch->SetValue(true);
  windows.OnModal("frmSelect", [&](Form& f) {
    auto& w = static_cast<frmSelect&>(f);
    caption = w.Caption();
    w.cmdRemoveAll->RaiseClick();
    w.cmdOK->RaiseClick();
  });
  q.optCatch->RaiseDblClick();
  EXPECT_EQ(caption, "Select Catch Comments...");
  EXPECT_EQ(play().selections().SelectedCatchComments, std::vector<std::string>{});
  EXPECT_EQ(play().Select().RandomCatchComment(), "");

  q.cmdCancel->RaiseClick();
  EXPECT_FALSE(q.Loaded());
  Press("SCOMMENT");
  EXPECT_TRUE(play().Comments().optPlay->Value());  // every opening starts on play comments

  // One selected comment is every random comment.
  play().selections().SelectedPlayComments = {"Only this"};
  random.values = {0.0, 0.7, 0.999};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(play().Select().RandomPlayComment(), "Only this");
}

TEST_F(PlayListTest, SoundChooserTypeAheadAndArrows) {
  MakeSounds(Collection());
  PlayModeOn();
  frmSelectSound& c = chooser();
  EXPECT_FALSE(c.Visible());
  EXPECT_TRUE(c.Loaded());
  Press("SELECT");
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(windows.focused, c.txtSelect);
  EXPECT_EQ(c.Caption(), "Select Sound to Play");
  // Sorted: Alpha.wav b.wav beta2.wav c.wav gamma.wav last.wav
  struct Typed { const char* text; int index; };
  const Typed typed[] = {{"b", 1}, {"BE", 2}, {"bex", -1}, {"aL", 0}, {"", 0}, {"last.wav", 5}, {"last.wavs", -1}};
  for (const Typed& t : typed) {
    c.txtSelect->SetText(t.text);
    EXPECT_EQ(c.lstSelect->ListIndex(), t.index) << t.text;
  }
  struct Key { int from; int key; int to; };
  const Key keys[] = {{2, 38, 1}, {0, 38, 0}, {-1, 38, -1}, {2, 40, 3}, {5, 40, 5}, {-1, 40, 0}};
  for (const Key& k : keys) {
    c.lstSelect->SetListIndex(k.from);
    EXPECT_EQ(c.txtSelect->RaiseKeyDown(k.key, 0), 0);  // swallowed: the caret stays
    EXPECT_EQ(c.lstSelect->ListIndex(), k.to) << k.from << " " << k.key;
  }
  EXPECT_EQ(c.txtSelect->RaiseKeyDown('A', 0), 'A');
  play().List().Clear();
  c.lstSelect->SetListIndex(-1);
  c.txtSelect->RaiseKeyDown(40, 0);
  EXPECT_EQ(c.lstSelect->ListIndex(), -1);

  // The close box hides it; the list and the selection stay.
  chooser().cmdRefresh->RaiseClick();
  c.lstSelect->SetListIndex(3);
  EXPECT_FALSE(c.Unload(CloseReason::CloseBox));
  EXPECT_FALSE(c.Visible());
  Press("SELECT");
  EXPECT_EQ(c.lstSelect->ListIndex(), 3);
  EXPECT_EQ(PlayList().size(), 6u);
  Press("SELECT");
  EXPECT_FALSE(c.Visible());
  EXPECT_FALSE(c.Unload(CloseReason::TaskManager));
  EXPECT_EQ(dialogs.messages.back().text, "Please exit this application normally.");
}

TEST_F(PlayListTest, TheChoiceIsThePlayListsAndTheChooserShowsIt) {
  MakeSounds(Collection());
  PlayModeOn();
  frmSelectSound& c = chooser();
  elark::PlayList& list = play().List();
  // The user's click is told to the list; a choice made in the list shows.
  c.lstSelect->SelectFromUser(2);
  EXPECT_EQ(list.SelectedName(), "beta2.wav");
  list.Select(4);
  EXPECT_EQ(c.lstSelect->ListIndex(), 4);
  EXPECT_EQ(c.SelectedName(), "gamma.wav");
  list.Select(6);  // no such entry: none chosen
  EXPECT_EQ(c.lstSelect->ListIndex(), -1);

  // A new list, as a search makes it while an entry is chosen: in the chooser's order,
  // shown line for line, and nothing chosen, so Play only beeps.
  list.Select(1);
  list.Replace({"zeta.wav", "Alpha.wav", "alpha.wav", "beta.wav"});
  EXPECT_EQ(list.Copy(), (std::vector<std::string>{"Alpha.wav", "alpha.wav", "beta.wav", "zeta.wav"}));
  EXPECT_EQ(PlayList(), list.Copy());
  EXPECT_EQ(c.lblFiles->Caption(), "4");
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_EQ(c.lstSelect->ListIndex(), -1);
  Received();
  c.cmdPlay->RaiseClick();
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_EQ(Received(), std::vector<std::string>{});
  // Type-ahead and the arrows choose in the list.
  c.txtSelect->SetText("ALPHA");
  EXPECT_EQ(list.Selected(), 0);
  c.txtSelect->RaiseKeyDown(40, 0);
  EXPECT_EQ(list.SelectedName(), "alpha.wav");
}

TEST(PlayListModel, HoldsTheNamesOnceInTheChoosersOrderAndFindsByPrefix) {
  elark::PlayList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindPrefix(""), -1);
  elark::PlayList::Names names;
  for (const char* n : {"\xC3\x89t\xC3\xA9.wav", "b.wav", "", "Zed.wav", "\xC3\xA9" "clair.wav", "a.wav", "B.wav", "ab.wav"})
    names.Add(n);
  list.Replace(std::move(names));
  // Letter case ignored, ties in byte order, the empty name first, accented letters after z.
  const std::vector<std::string> shown{"", "a.wav", "ab.wav", "B.wav", "b.wav", "Zed.wav", "\xC3\xA9" "clair.wav",
                                       "\xC3\x89t\xC3\xA9.wav"};
  EXPECT_EQ(list.Copy(), shown);
  EXPECT_EQ(list.At(3), "B.wav");
  EXPECT_THROW(list.At(8), std::out_of_range);
  struct Find { const char* prefix; int at; };
  const Find finds[] = {{"", 0}, {"a", 1}, {"AB", 2}, {"b", 3}, {"b.WAV", 3}, {"bb", -1}, {"z", 5},
                        {"\xC3\x89", 6}, {"\xC3\xA9T", 7}, {"\xC3\xA9x", -1}, {"~", -1}};
  for (const Find& f : finds) EXPECT_EQ(list.FindPrefix(f.prefix), f.at) << f.prefix;
  // Names that come sorted keep their order as given.
  list.Replace(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(list.Copy(), (std::vector<std::string>{"a", "b"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// A store in name order with records added since, or in no order at all: the list shows the
// chooser's order either way.
TEST(PlayListModel, ShowsTheChoosersOrderWhateverOrderTheStoreIsIn) {
  const std::vector<std::vector<std::string>> cases{
      {"a", "c", "e", "g", "b", "f"},  // in order, with two added at the end
      {"z", "a", "b", "c", "d"},       // the first out of order
      {"e", "d", "c", "b", "a"},       // in no order
      {"a", "B", "b", "A", "c", "a"},  // letter case and repeats
      {"b", "a"},
      {}};
  for (const std::vector<std::string>& names : cases) {
    elark::PlayList list;
    list.Replace(names);
    std::vector<std::string> want = names;
    std::stable_sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
      const int c = elark::CompareNoCase(a, b);
      return c != 0 ? c < 0 : a < b;
    });
    EXPECT_EQ(list.Copy(), want) << ::testing::PrintToString(names);
  }
}

TEST_F(PlayListTest, SoundChooserButtons) {
  MakeSounds(Collection());
  settings().DisplayName = settings().DisplaySize = settings().DisplayLength = 0;
  PlayModeOn();
  frmSelectSound& c = chooser();
  Press("SELECT");
  EXPECT_TRUE(c.cmdPlay->Default());
  EXPECT_TRUE(c.cmdClose->Cancel());

  // Nothing chosen: Play and Details only beep.
  c.txtSelect->SetText("zz");
  Received();
  c.cmdPlay->RaiseClick();
  c.cmdDetails->RaiseClick();
  EXPECT_EQ(dialogs.beeps, 2);
  EXPECT_EQ(Received(), std::vector<std::string>{});

  c.txtSelect->SetText("ga");
  c.cmdPlay->RaiseClick();
  EXPECT_EQ(Received(), (std::vector<std::string>{"/splay stop", "/sound gamma.wav - https://echolark.example.org/"}));
  c.lstSelect->RaiseDblClick();
  EXPECT_EQ(Received().size(), 2u);

  // Details: the record editor on that record, without Previous and Next.
  std::string shown;
  bool navigate = true;
  windows.OnModal("frmDatabase", [&](Form& f) {
    auto& editor = static_cast<frmDatabase&>(f);
    shown = editor.txtFilename->Text();
    navigate = editor.cmdNext->Enabled() || editor.cmdPrevious->Enabled();
    editor.cmdClose->RaiseClick();
  });
  c.txtSelect->SetText("c.");
  c.cmdDetails->RaiseClick();
  EXPECT_EQ(shown, "c.wav");
  EXPECT_FALSE(navigate);

  // Search opens whatever search the program has.
  int searches = 0;
  play().OnSearch = [&] { ++searches; };
  c.cmdSearch->RaiseClick();
  EXPECT_EQ(searches, 1);

  c.cmdClose->RaiseClick();
  EXPECT_FALSE(c.Visible());
  // Leaving play mode hides it; closing the program unloads it.
  Press("SELECT");
  Press("MODE");
  EXPECT_FALSE(c.Visible());
  EXPECT_TRUE(c.Loaded());
  main().Unload(CloseReason::CloseBox);
  EXPECT_FALSE(c.Loaded());
}

}  // namespace
}  // namespace elark
