/*
 * Exercises the form and control model against a fake window system. frmSample builds one window
 * with a control of most kinds and sends its events to the log vector, so each test drives
 * controls through their methods and checks the log, the list contents, the choice and what an
 * attached view is told. ListMirror and ModelListMirror are FormViews attached after Load that
 * rebuild a list's items or count from Sync calls alone, so a test passes only if that rebuilt
 * state matches the list. The last test checks that BusyPointer scopes on separate dialogs objects
 * keep separate depths.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ui/Form.h"
#include "core/ui/Scopes.h"
#include "fakes/FakeDialogs.h"
#include "text/Text.h"
#include "fakes/FakeWindowSystem.h"

namespace elark {
namespace {

using test::FakeWindowSystem;

// A small window declared the way the program's windows are.
class frmSample : public Form {
 public:
  // Each Add takes a name, then left, top, width and height, then optionally a caption and a
  // container.
  explicit frmSample(WindowSystem& ws) : Form(ws, "frmSample") {
    SetCaption("Sample");
    fraBox = Add<Frame>("fraBox", 120, 60, 3000, 2000, "Box");
    // Positions inside fraBox are relative to it: FormLeft is 120 + 150 = 270 and FormTop 60 + 300
    // = 360, as ContainedControlsFollowTheirContainer expects.
    cmdOK = Add<Button>("cmdOK", 150, 300, 1095, 375, "OK", fraBox);
    cmdOK->SetDefault(true);
    txtName = Add<TextBox>("txtName", 150, 800, 2000, 390);
    txtName->SetMaxLength(40);
    lstNames = Add<ListBox>("lstNames", 150, 1300, 2000, 1500);
    lstNames->SetSorted(true);
    // Both option buttons share the name optSelect and are told apart by SetIndex; setting one
    // true clears the other.
    optA = Add<OptionButton>("optSelect", 0, 0, 100, 100, "A");
    optA->SetIndex(0);
    optB = Add<OptionButton>("optSelect", 0, 200, 100, 100, "B");
    optB->SetIndex(1);
    tbarMain = Add<Toolbar>("tbarMain", 0, 0, 0, 0);
    // Buttons are numbered from 1 in the order added and the separator takes a number too, so PLAY
    // is button 3; it starts disabled, so clicking it does nothing until enabled.
    tbarMain->AddButton("CONFIG", "Configure...", 1);
    tbarMain->AddSeparator();
    tbarMain->AddButton("PLAY", "Play Random Sound", 11).SetEnabled(false);
    // The interval is in the units of ws.Advance: after a restart, 4999 of them bring no tick and
    // one more brings it.
    tmrHide = AddTimer("tmrHide", 5000);

    cmdOK->OnClick = [this] { cmdOK_Click(); };
    txtName->OnKeyPress = [this](int& k) { txtName_KeyPress(k); };
    txtName->OnChange = [this] { log.push_back("txtName_Change"); };
    lstNames->OnClick = [this] { log.push_back("lstNames_Click"); };
    tbarMain->OnButtonClick = [this](ToolbarButton& b) { log.push_back("ButtonClick " + b.Key()); };
    // A tick unloads the form; the timer test replaces this handler so its ticks only log.
    tmrHide->OnTimer = [this] { log.push_back("tmrHide_Timer"); Unload(); };
  }

  void Form_Load() override { log.push_back("Form_Load"); }
  void Form_Activate() override { log.push_back("Form_Activate"); }
  void Form_QueryUnload(CloseReason reason, bool& cancel) override {
    log.push_back(std::string("Form_QueryUnload ") + CloseReasonName(reason));
    // With refuseAbnormal set, only CloseBox and ProgramClose may close; WindowsShutdown, LogOff
    // and TaskManager set cancel and leave the form loaded.
    cancel = refuseAbnormal && reason != CloseReason::CloseBox && reason != CloseReason::ProgramClose;
  }
  void Form_Unload(bool&) override { log.push_back("Form_Unload"); }

  // Hiding is what ends ShowModal in the modal test: the form stays loaded but not visible.
  void cmdOK_Click() { log.push_back("cmdOK_Click"); Hide(); }
  void txtName_KeyPress(int& k) {
    // The key arrives by reference: 0 swallows it, another value replaces it, and RaiseKeyPress
    // returns what is left.
    if (k == '*') k = 0;            // swallow
    else if (k == 'a') k = 'A';     // replace
  }

  Frame* fraBox;
  Button* cmdOK;
  TextBox* txtName;
  ListBox* lstNames;
  OptionButton *optA, *optB;
  Toolbar* tbarMain;
  Timer* tmrHide;
  bool refuseAbnormal = true;
  std::vector<std::string> log;
};

// A sorted list orders case-insensitively, "_x.wav" ahead of the letters, and of two texts equal
// but for case the capitalised one comes first.
TEST(UiForm, SortedListIsCaseInsensitiveAndKeepsSelectionOnItsItem) {
  FakeWindowSystem ws;
  frmSample f(ws);
  for (const char* s : {"delta.wav", "Bravo.wav", "alpha.wav", "Charlie.mid", "bravo.wav", "_x.wav"})
    f.lstNames->AddItem(s);
  EXPECT_EQ(f.lstNames->Items(),
            (std::vector<std::string>{"_x.wav", "alpha.wav", "Bravo.wav", "bravo.wav", "Charlie.mid", "delta.wav"}));
  // Choosing from code still raises Click, unlike ItemInsertedAt in the tests of lists that hold
  // no items.
  f.lstNames->SetListIndex(4);  // Charlie.mid
  EXPECT_EQ(f.log.back(), "lstNames_Click");
  // AddItem returns where the item landed: "Able.wav" sorts between "_x.wav" and "alpha.wav", so
  // 1, and the chosen "Charlie.mid" moves from 4 to 5 with ListIndex following it.
  EXPECT_EQ(f.lstNames->AddItem("Able.wav"), 1);
  EXPECT_EQ(f.lstNames->ListIndex(), 5);
  EXPECT_EQ(f.lstNames->List(5), "Charlie.mid");
  f.lstNames->RemoveItem(5);
  // Removing the chosen item leaves nothing chosen.
  EXPECT_EQ(f.lstNames->ListIndex(), -1);
  EXPECT_THROW(f.lstNames->List(99), std::out_of_range);
}

TEST(UiForm, IdenticalTextsStandTogetherInASortedList) {
  FakeWindowSystem ws;
  frmSample f(ws);
  for (const char* s : {"a.wav", "A.wav", "a.wav"}) f.lstNames->AddItem(s);
  // "A.wav" was added second yet comes first, and the two identical "a.wav" stay side by side.
  EXPECT_EQ(f.lstNames->Items(), (std::vector<std::string>{"A.wav", "a.wav", "a.wav"}));
}

// Rebuilds a list from the changes its model reports, the way a renderer does.
class ListMirror : public FormView {
 public:
  // Starts from a copy of the list's items when built, then applies each Sync change.
  explicit ListMirror(ListControl& list) : list_(list), items(list.Items()) {}
  void SyncForm() override {}
  // ItemInserted and ItemChanged read the text back from the list at the given index, so the list
  // must already hold the change when it tells the view.
  void Sync(Control& c, ChangeKind what, int index) override {
    if (&c != &list_) return;
    switch (what) {
      case ChangeKind::Items: items = list_.Items(); ++refills; break;
      case ChangeKind::ItemInserted: items.insert(items.begin() + index, list_.List(index)); ++inserts; break;
      case ChangeKind::ItemRemoved: items.erase(items.begin() + index); break;
      case ChangeKind::ItemChanged: items[size_t(index)] = list_.List(index); break;
      // updates counts brackets begun and open their nesting; tests expect open back at 0 once a
      // batch ends.
      case ChangeKind::UpdateBegun: ++updates; ++open; break;
      case ChangeKind::UpdateEnded: --open; break;
      default: break;
    }
  }
  void SetFocusTo(Control&) override {}
  void Refresh() override {}

  ListControl& list_;
  std::vector<std::string> items;
  int refills = 0, inserts = 0, updates = 0, open = 0;
};

// Each case fills two forms alike, adds the same texts in bulk to one and one by one to the other,
// and expects items, ListIndex, NewIndex, each ItemData and the bulk list's mirror to agree, with
// no update left open.
TEST(UiForm, AddItemsPlacesItemsAsRepeatedAddItemWould) {
  struct Case { std::vector<std::string> had; std::vector<std::string> add; int chosen; };
  // In the second case the sorted start is "B.wav", "b.wav", "d.wav" with "b.wav" chosen at 1, and
  // the added texts repeat both spellings to test ties.
  for (const Case& c : {Case{{}, {"delta", "Bravo", "alpha", "bravo", "Alpha", "_x"}, -1},
                        Case{{"b.wav", "B.wav", "d.wav"}, {"a.wav", "B.wav", "b.wav", "c.wav", "z.wav", "b.wav"}, 1},
                        Case{{"m"}, {"z", "a"}, 0}}) {
    FakeWindowSystem ws;
    frmSample bulk(ws), single(ws);
    for (frmSample* f : {&bulk, &single}) {
      for (const auto& s : c.had) f->lstNames->AddItem(s);
      // ItemData 100 + i tags each starting item, so the comparison shows the data moved with its
      // item as new ones were placed around it.
      for (int i = 0; i < f->lstNames->ListCount(); ++i) f->lstNames->SetItemData(i, 100 + i);
      if (c.chosen >= 0) f->lstNames->SetListIndex(c.chosen);
    }
    bulk.Load();
    ListMirror mirror(*bulk.lstNames);
    bulk.AttachView(&mirror);
    bulk.lstNames->AddItems(c.add);
    for (const auto& s : c.add) single.lstNames->AddItem(s);

    const std::string label = c.had.empty() ? "into an empty list" : "into " + c.had.front() + "...";
    EXPECT_EQ(bulk.lstNames->Items(), single.lstNames->Items()) << label;
    EXPECT_EQ(bulk.lstNames->ListIndex(), single.lstNames->ListIndex()) << label;
    EXPECT_EQ(bulk.lstNames->NewIndex(), single.lstNames->NewIndex()) << label;
    for (int i = 0; i < bulk.lstNames->ListCount(); ++i)
      EXPECT_EQ(bulk.lstNames->ItemData(i), single.lstNames->ItemData(i)) << label << " item " << i;
    EXPECT_EQ(mirror.items, bulk.lstNames->Items()) << label;
    EXPECT_EQ(mirror.open, 0) << label;
  }
}

TEST(UiForm, AddItemsTellsTheViewItemByItemOnlyForAFew) {
  std::vector<std::string> many;
  // 7919 shares no factor with 1500, so i * 7919 % 1500 visits each of 0..1499 once: 1500 distinct
  // names in a scrambled order.
  for (int i = 0; i < 1500; ++i) many.push_back("Sound " + std::to_string(i * 7919 % 1500) + ".wav");
  struct Case { bool sorted; int had; int added; int refills; int inserts; };
  // In these cases a sorted list refills the view once when filling an empty list or doubling a
  // full one but reports 3 added items one by one, and an unsorted list reports all 1500 one by
  // one; item-by-item reports come inside one update bracket.
  for (Case c : {Case{true, 0, 1500, 1, 0}, Case{true, 1500, 3, 0, 3}, Case{true, 1500, 1500, 1, 0},
                 Case{false, 1500, 1500, 0, 1500}}) {
    FakeWindowSystem ws;
    frmSample f(ws);
    f.lstNames->SetSorted(c.sorted);
    // Items added before Load reach no view; the mirror copies them when built.
    f.lstNames->AddItems({many.begin(), many.begin() + c.had});
    f.Load();
    ListMirror mirror(*f.lstNames);
    f.AttachView(&mirror);
    f.lstNames->AddItems({many.rbegin(), many.rbegin() + c.added});
    const std::string label = std::to_string(c.added) + " into " + std::to_string(c.had) + (c.sorted ? " sorted" : "");
    EXPECT_EQ(mirror.refills, c.refills) << label;
    EXPECT_EQ(mirror.inserts, c.inserts) << label;
    EXPECT_EQ(mirror.updates, c.inserts ? 1 : 0) << label;
    EXPECT_EQ(mirror.items, f.lstNames->Items()) << label;
    EXPECT_EQ(f.lstNames->ListCount(), c.had + c.added) << label;
  }
}

TEST(UiForm, ListUpdatesNestAndTellTheViewOnce) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.Load();
  ListMirror mirror(*f.lstNames);
  f.AttachView(&mirror);
  // EndUpdate with no update open is ignored; an UpdateEnded here would leave the mirror's open at
  // -1 at the end.
  f.lstNames->EndUpdate();  // none open: nothing to end
  {
    ListUpdate outer(*f.lstNames);
    ListUpdate inner(*f.lstNames);
    f.lstNames->AddItem("one");
    // Two nested ListUpdate scopes open one bracket on the view, closed only when the outer scope
    // ends.
    EXPECT_EQ(mirror.open, 1);
  }
  EXPECT_FALSE(f.lstNames->Updating());
  EXPECT_EQ(mirror.open, 0);
  EXPECT_EQ(mirror.updates, 1);
  EXPECT_EQ(mirror.items, std::vector<std::string>{"one"});
}

TEST(UiForm, AListThatHoldsNoItemsShowsItsModel) {
  FakeWindowSystem ws;
  frmSample f(ws);
  ListBox& l = *f.lstNames;
  l.SetSorted(false);
  std::vector<std::string> model{"Alpha", "alpine", "beta", "Beth", "beta2"};
  int finds = 0;
  // ShowItemsOf takes the count, a reader giving item i's text, and a finder giving the first
  // model index whose text starts with the prefix in any case, or -1.
  l.ShowItemsOf(int(model.size()), [&](int i) { return std::string_view(model[size_t(i)]); },
                [&](std::string_view prefix) {
                  ++finds;
                  for (size_t i = 0; i < model.size(); ++i)
                    if (model[i].size() >= prefix.size() && EqualsNoCase(model[i].substr(0, prefix.size()), prefix))
                      return int(i);
                  return -1;
                });
  f.Load();
  EXPECT_FALSE(l.HoldsItems());
  EXPECT_EQ(l.ListCount(), 5);
  EXPECT_EQ(l.List(3), "Beth");
  // Texts are read from the model on each request, so this change shows without telling the list.
  model[3] = "Bethany";  // read from the model when asked
  EXPECT_EQ(l.ItemText(3), "Bethany");
  EXPECT_THROW(l.List(5), std::out_of_range);
  // The model changes; the list is told only its new count.
  EXPECT_THROW(l.AddItem("x"), std::logic_error);
  EXPECT_THROW(l.RemoveItem(0), std::logic_error);
  EXPECT_THROW(l.Items(), std::logic_error);
  l.SetListIndex(4);
  EXPECT_EQ(l.ListIndex(), 4);
  EXPECT_EQ(l.ItemData(4), 0);

  // Type-ahead: the next item after the caret that begins alike, or back to the first.
  struct Typed { const char* prefix; int after; int to; };
  // Each row is a prefix, the index to look after, and the result: "B" after 2 lands on "Beth" at
  // 3, "b" after 4 wraps to "beta" at 2, and "z" matches nothing, giving -1.
  const Typed typed[] = {{"b", -1, 2}, {"B", 2, 3}, {"b", 4, 2}, {"b", 0, 2}, {"AL", 0, 1}, {"a", 1, 0}, {"z", 0, -1}};
  for (const Typed& t : typed) EXPECT_EQ(l.NextStartingWith(t.prefix, t.after), t.to) << t.prefix << " " << t.after;
  // The finder runs once per lookup, seven in all.
  EXPECT_EQ(finds, 7);

  // A new count with no finder clears the choice.
  l.ShowItemsOf(2, [&](int i) { return std::string_view(model[size_t(i)]); }, nullptr);
  EXPECT_EQ(l.ListIndex(), -1);  // a new list: nothing chosen
  EXPECT_EQ(l.ListCount(), 2);
  // The items are "Alpha" and "alpine": after 0 the next match is 1, after 1 the search wraps to
  // 0.
  EXPECT_EQ(l.NextStartingWith("a", 0), 1);  // without a finder it looks item by item, wrapping
  EXPECT_EQ(l.NextStartingWith("a", 1), 0);
  l.Clear();
  EXPECT_EQ(l.ListCount(), 0);
  EXPECT_EQ(l.NextStartingWith("a", -1), -1);
}

TEST(UiForm, MultiSelectionStaysOnItsItemsWhenManyAreAdded) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.lstNames->SetMultiSelect(MultiSelect::Extended);
  f.lstNames->AddItems({"m", "k"});
  // Sorted, "k" is 0 and "m" is 1; once "z", "a" and "l" are added, "m" sits at 3 and its
  // selection and ListIndex follow it.
  f.lstNames->SetSelected(1, true);  // "m"
  f.lstNames->AddItems({"z", "a", "l"});
  EXPECT_EQ(f.lstNames->Items(), (std::vector<std::string>{"a", "k", "l", "m", "z"}));
  EXPECT_EQ(f.lstNames->SelCount(), 1);
  EXPECT_TRUE(f.lstNames->Selected(3));
  EXPECT_EQ(f.lstNames->ListIndex(), 3);
}

TEST(UiForm, ExtendedMultiSelection) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.lstNames->SetSorted(false);
  f.lstNames->SetMultiSelect(MultiSelect::Extended);
  for (const char* s : {"c", "a", "b"}) f.lstNames->AddItem(s);
  EXPECT_EQ(f.lstNames->List(0), "c");  // unsorted keeps adding order
  f.lstNames->SetSelected(0, true);
  f.lstNames->SetSelected(2, true);
  EXPECT_EQ(f.lstNames->SelCount(), 2);
  // Removing item 0 shifts the rest up: "b", chosen at 2, is now chosen at 1.
  f.lstNames->RemoveItem(0);
  EXPECT_FALSE(f.lstNames->Selected(0));
  EXPECT_TRUE(f.lstNames->Selected(1));
  // SelectionFromUser takes one flag per item and the focused index, which becomes ListIndex.
  f.lstNames->SelectionFromUser({true, true}, 0);
  EXPECT_EQ(f.lstNames->SelCount(), 2);
  EXPECT_EQ(f.lstNames->ListIndex(), 0);
  f.lstNames->Clear();
  EXPECT_EQ(f.lstNames->SelCount(), 0);
}

// Counts what a view of a list that holds no items is told, as a renderer keeps its count.
class ModelListMirror : public FormView {
 public:
  // Keeps only the count and a log of inserts, removals and choices by index; an Items change
  // rereads the count.
  explicit ModelListMirror(ListControl& list) : list_(list), count(list.ListCount()) {}
  void SyncForm() override {}
  void Sync(Control& c, ChangeKind what, int index) override {
    if (&c != &list_) return;
    switch (what) {
      case ChangeKind::Items: count = list_.ListCount(); ++refills; break;
      case ChangeKind::ItemInserted: ++count; told.push_back("+" + std::to_string(index)); break;
      case ChangeKind::ItemRemoved: --count; told.push_back("-" + std::to_string(index)); break;
      case ChangeKind::Selection: told.push_back("choice " + std::to_string(index)); break;
      default: break;
    }
  }
  void SetFocusTo(Control&) override {}
  void Refresh() override {}

  ListControl& list_;
  int count;
  int refills = 0;
  std::vector<std::string> told;
};

// The chosen items of a list, top to bottom.
std::vector<int> ChosenOf(const ListBox& l) {
  std::vector<int> chosen;
  // NextSelected with no argument gives the first chosen index and with i the next after i; a
  // negative result ends the walk.
  for (int i = l.NextSelected(); i >= 0; i = l.NextSelected(i)) chosen.push_back(i);
  return chosen;
}

TEST(UiForm, AListThatHoldsNoItemsTakesThemInAndOutAndItsChoiceMovesWithThem) {
  // Four items; one chosen (item 1) or two (items 1 and 3, 3 the last), then one change.
  struct Case { bool insert; int at; int single; std::vector<int> many; int focused; };
  // From a, b, c, d: inserting at 0 moves choice 1 to 2 and 3 to 4; inserting at 4 moves nothing;
  // removing 1 drops the single choice and moves 3 to 2; removing 3 drops the focused item, so
  // nothing has focus.
  const Case cases[] = {
      {true, 0, 2, {2, 4}, 4}, {true, 2, 1, {1, 4}, 4},  {true, 4, 1, {1, 3}, 3},
      {false, 1, -1, {2}, 2},  {false, 0, 0, {0, 2}, 2}, {false, 3, 1, {1}, -1},
  };
  // Single keeps one choice, ManyOwn keeps selection flags in the list, ManyInModel keeps them in
  // an ItemChoices the test updates itself.
  enum class Mode { Single, ManyOwn, ManyInModel };
  for (const Case& c : cases)
    for (Mode mode : {Mode::Single, Mode::ManyOwn, Mode::ManyInModel}) {
      SCOPED_TRACE(std::string(c.insert ? "insert at " : "remove at ") + std::to_string(c.at) + " mode " +
                   std::to_string(int(mode)));
      std::vector<std::string> model{"a", "b", "c", "d"};
      ItemChoices choices;
      choices.Reset(4);
      FakeWindowSystem ws;
      frmSample f(ws);
      ListBox& l = *f.lstNames;
      if (mode != Mode::Single) l.SetMultiSelect(MultiSelect::Extended);
      l.ShowItemsOf(4, [&](int i) { return std::string_view(model[size_t(i)]); }, nullptr,
                    mode == Mode::ManyInModel ? &choices : nullptr);
      f.Load();
      ModelListMirror mirror(l);
      f.AttachView(&mirror);
      int clicks = 0;
      l.OnClick = [&] { ++clicks; };
      if (mode == Mode::Single) {
        l.SetListIndex(1);
      } else {
        l.SetSelected(1, true);
        l.SetSelected(3, true);
      }
      if (mode == Mode::ManyInModel) EXPECT_EQ(choices.Count(), 2);  // the user's choice lands in the model
      const int clicksBefore = clicks;
      mirror.told.clear();
      // The model changes first and keeps its own flags; then the list is told where.
      if (c.insert) {
        model.insert(model.begin() + c.at, "new");
        if (mode == Mode::ManyInModel) choices.InsertAt(c.at);
        // Told only the position, the list shifts its own choice and focus, sends one "+at" to the
        // view without a refill and raises no Click.
        l.ItemInsertedAt(c.at);
      } else {
        model.erase(model.begin() + c.at);
        if (mode == Mode::ManyInModel) choices.EraseAt(c.at);
        l.ItemRemovedAt(c.at);
      }
      EXPECT_EQ(l.ListCount(), int(model.size()));
      EXPECT_EQ(mirror.count, int(model.size()));
      EXPECT_EQ(mirror.refills, 0);  // told the one change, never refilled
      EXPECT_EQ(mirror.told, std::vector<std::string>{(c.insert ? "+" : "-") + std::to_string(c.at)});
      EXPECT_EQ(clicks, clicksBefore);  // the program's change is no click
      if (mode == Mode::Single) {
        EXPECT_EQ(l.ListIndex(), c.single);
        EXPECT_EQ(ChosenOf(l), c.single < 0 ? std::vector<int>{} : std::vector<int>{c.single});
      } else {
        EXPECT_EQ(ChosenOf(l), c.many);
        EXPECT_EQ(l.SelCount(), int(c.many.size()));
        EXPECT_EQ(l.ListIndex(), c.focused);
      }
      if (mode == Mode::ManyInModel) EXPECT_EQ(choices.Count(), int(c.many.size()));
      if (c.insert) EXPECT_EQ(l.ItemText(c.at), "new");
    }
}

TEST(UiForm, AListThatHoldsNoItemsChoosesManyInTheModelsFlags) {
  std::vector<std::string> model{"a", "b", "c", "d", "e"};
  ItemChoices choices;
  choices.Reset(4);
  FakeWindowSystem ws;
  frmSample f(ws);
  ListBox& l = *f.lstNames;
  l.SetMultiSelect(MultiSelect::Extended);
  auto text = [&](int i) { return std::string_view(model[size_t(i)]); };
  // Four flags for five items throws std::invalid_argument.
  EXPECT_THROW(l.ShowItemsOf(5, text, nullptr, &choices), std::invalid_argument);  // one flag per item
  choices.Reset(5);
  l.ShowItemsOf(5, text, nullptr, &choices);
  f.Load();
  ModelListMirror mirror(l);
  f.AttachView(&mirror);
  int clicks = 0;
  l.OnClick = [&] { ++clicks; };

  // The user's action comes in runs (first -1: every item) and ends with one Click.
  struct Run { int first, last; bool on; std::vector<int> chosen; };
  // In {3, 99, false} the last index past the end stops at the last item, clearing 3 and 4 and
  // leaving 0 and 1.
  const Run runs[] = {{0, 4, true, {0, 1, 2, 3, 4}}, {-1, -1, false, {}}, {-1, -1, true, {0, 1, 2, 3, 4}},
                      {2, 2, false, {0, 1, 3, 4}},  {3, 99, false, {0, 1}},  {1, 3, true, {0, 1, 2, 3}}};
  for (const Run& r : runs) {
    // Each run writes the model's flags at once, so SelCount and choices.Count agree after every
    // run, and no Click comes until the action ends.
    l.SelectRangeFromUser(r.first, r.last, r.on);
    EXPECT_EQ(ChosenOf(l), r.chosen) << r.first << ".." << r.last;
    EXPECT_EQ(l.SelCount(), int(r.chosen.size()));
    EXPECT_EQ(choices.Count(), int(r.chosen.size()));
  }
  EXPECT_EQ(clicks, 0);
  // Ending the action raises one Click and focuses the given item; the view is not told, as the
  // window made these changes.
  l.SelectionEndedByUser(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(l.ListIndex(), 2);
  EXPECT_TRUE(mirror.told.empty());  // the window made these changes; nothing goes back to it

  // The model chooses: the view is told which item, and no Click comes.
  choices.Set(4, true);
  // After the model sets a flag, ChoiceShown focuses that item and tells the view, with no Click.
  l.ChoiceShown(4);
  EXPECT_TRUE(l.Selected(4));
  EXPECT_EQ(l.ListIndex(), 4);
  EXPECT_EQ(mirror.told, std::vector<std::string>{"choice 4"});
  EXPECT_EQ(clicks, 1);

  // A new count keeps the model's flags; a list's own choice starts afresh.
  l.ShowCount(5);
  EXPECT_EQ(l.SelCount(), 5);
  EXPECT_EQ(l.ListIndex(), -1);
  frmSample g(ws);
  g.lstNames->SetMultiSelect(MultiSelect::Extended);
  g.lstNames->ShowItemsOf(5, text, nullptr);
  g.lstNames->SelectRangeFromUser(-1, -1, true);
  EXPECT_EQ(g.lstNames->SelCount(), 5);
  // Without model flags, a new count drops the list's own selection.
  g.lstNames->ShowCount(3);
  EXPECT_EQ(g.lstNames->SelCount(), 0);
  // With 3 items, 3 is past the last to remove and 4 past the end to insert at; both throw
  // std::out_of_range.
  EXPECT_THROW(g.lstNames->ItemRemovedAt(3), std::out_of_range);
  EXPECT_THROW(g.lstNames->ItemInsertedAt(4), std::out_of_range);
  EXPECT_THROW(f.lstNames->SetSelected(5, true), std::out_of_range);
}

TEST(UiForm, ToolbarButtonsByNumberAndKey) {
  FakeWindowSystem ws;
  frmSample f(ws);
  auto& bar = *f.tbarMain;
  EXPECT_EQ(bar.ButtonCount(), 3);
  EXPECT_EQ(bar.Buttons(1).Key(), "CONFIG");
  EXPECT_TRUE(bar.Buttons(2).IsSeparator());
  ASSERT_NE(bar.ButtonByKey("PLAY"), nullptr);
  EXPECT_EQ(bar.ButtonByKey("PLAY")->Index(), 3);
  // Keys match case exactly; the separator's empty key matches nothing.
  EXPECT_EQ(bar.ButtonByKey("play"), nullptr);  // keys match with case
  EXPECT_EQ(bar.ButtonByKey(""), nullptr);      // separators have no key
  EXPECT_THROW(bar.Buttons(0), std::out_of_range);
  EXPECT_THROW(bar.Buttons(4), std::out_of_range);

  // Clicks on a disabled button or a separator raise no ButtonClick.
  bar.ClickButton(3);  // disabled: nothing
  bar.ClickButton(2);  // separator: nothing
  bar.ClickButton(1);
  bar.Buttons(3).SetEnabled(true);
  bar.ClickButton(3);
  EXPECT_EQ(f.log, (std::vector<std::string>{"ButtonClick CONFIG", "ButtonClick PLAY"}));
}

TEST(UiForm, KeyPressCanBeSwallowedOrReplacedAndFormPreviewsFirst) {
  FakeWindowSystem ws;
  frmSample f(ws);
  EXPECT_EQ(f.txtName->RaiseKeyPress('*'), 0);
  EXPECT_EQ(f.txtName->RaiseKeyPress('a'), 'A');
  EXPECT_EQ(f.txtName->RaiseKeyPress('b'), 'b');
}

TEST(UiForm, TextBoxSelectionAndChange) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.txtName->SetText("hello");
  EXPECT_EQ(f.log.back(), "txtName_Change");
  f.log.clear();
  f.txtName->SetText("hello");  // unchanged: no event
  EXPECT_TRUE(f.log.empty());
  f.txtName->SetSelStart(2);
  // With nothing selected, SetSelText inserts at the caret, "he" + "XY" + "llo", and moves the
  // caret to 2 + 2 = 4.
  f.txtName->SetSelText("XY");
  EXPECT_EQ(f.txtName->Text(), "heXYllo");
  EXPECT_EQ(f.txtName->SelStart(), 4);
  f.txtName->UpdateFromUser("heXYllo!", 8, 0);
  EXPECT_EQ(f.txtName->Text(), "heXYllo!");
  EXPECT_EQ(f.log.back(), "txtName_Change");
  // SetSelStart clamps to the text length, 8.
  f.txtName->SetSelStart(99);  // kept inside the text
  EXPECT_EQ(f.txtName->SelStart(), 8);
}

TEST(UiForm, OptionButtonsExcludeEachOther) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.optA->SetValue(true);
  f.optB->SetValue(true);
  EXPECT_FALSE(f.optA->Value());
  EXPECT_TRUE(f.optB->Value());
  // With two controls named optSelect, Find needs the index; without it the result is null.
  EXPECT_EQ(f.Find("optSelect", 1), f.optB);
  EXPECT_EQ(f.Find("optSelect"), nullptr);
}

TEST(UiForm, LoadShowModalAndUnloadRunEventsInOrder) {
  FakeWindowSystem ws;
  frmSample f(ws);
  // The fake runs this handler while the form is modal, standing in for the user.
  ws.OnModal("frmSample", [](Form& form) { static_cast<frmSample&>(form).cmdOK->RaiseClick(); });
  // ShowModal loads and activates the form first, so Form_Load and Form_Activate precede the
  // click.
  f.ShowModal();
  EXPECT_EQ(f.log, (std::vector<std::string>{"Form_Load", "Form_Activate", "cmdOK_Click"}));
  EXPECT_TRUE(f.Loaded());
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(ws.modalShown, std::vector<std::string>{"frmSample"});
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.Loaded());
  EXPECT_TRUE(ws.LoadedForms().empty());
}

TEST(UiForm, ModalLeftOpenByTheUserFailsLoudly) {
  FakeWindowSystem ws;
  frmSample f(ws);
  // A handler that neither hides nor unloads leaves the modal open, and ShowModal throws
  // std::logic_error.
  ws.OnModal("frmSample", [](Form&) {});
  EXPECT_THROW(f.ShowModal(), std::logic_error);
}

TEST(UiForm, CloseReasonsReachQueryUnload) {
  struct Case { CloseReason reason; bool closes; };
  for (Case c : {Case{CloseReason::CloseBox, true}, Case{CloseReason::ProgramClose, true},
                 Case{CloseReason::WindowsShutdown, false}, Case{CloseReason::LogOff, false},
                 Case{CloseReason::TaskManager, false}}) {
    FakeWindowSystem ws;
    frmSample f(ws);
    // Show logs Form_Load and Form_Activate, so QueryUnload is log[2].
    f.Show();
    EXPECT_EQ(f.Unload(c.reason), c.closes) << CloseReasonName(c.reason);
    EXPECT_EQ(f.Loaded(), !c.closes);
    EXPECT_EQ(f.log[2], std::string("Form_QueryUnload ") + CloseReasonName(c.reason));
    // A refused close runs no Form_Unload, leaving QueryUnload last.
    EXPECT_EQ(f.log.back(), c.closes ? "Form_Unload" : f.log[2]);
  }
}

TEST(UiForm, TimerRestartsWhenReEnabledAndStopsWithItsForm) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.tmrHide->OnTimer = [&] { f.log.push_back("tick"); };
  // A timer on a form not loaded does not run.
  ws.Advance(10000);  // not loaded: no ticks
  EXPECT_TRUE(f.log.empty());
  f.Show();
  f.log.clear();
  ws.Advance(3000);
  // Disabling and enabling again restarts the full interval, so the 3000 already elapsed count for
  // nothing.
  f.tmrHide->SetEnabled(false);  // restart, as a new message does
  f.tmrHide->SetEnabled(true);
  ws.Advance(4999);
  EXPECT_TRUE(f.log.empty());
  ws.Advance(1);
  EXPECT_EQ(f.log, std::vector<std::string>{"tick"});
  f.Unload();
  ws.Advance(20000);
  // Unload stops the timer: no further ticks over 20000.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "tick"), 1);
}

TEST(UiForm, ModelChangesReachTheView) {
  FakeWindowSystem ws;
  frmSample f(ws);
  f.cmdOK->SetEnabled(false);  // before loading: nothing to tell
  EXPECT_TRUE(ws.syncLog.empty());
  f.Load();
  f.cmdOK->SetEnabled(true);
  f.tbarMain->Buttons(3).SetPressed(true);
  // The fake logs each sync as the control's name and a number, one entry per change made after
  // loading.
  EXPECT_EQ(ws.syncLog, (std::vector<std::string>{"cmdOK:0", "tbarMain:4"}));
}

TEST(UiForm, ContainedControlsFollowTheirContainer) {
  FakeWindowSystem ws;
  frmSample f(ws);
  EXPECT_EQ(f.cmdOK->FormLeft(), 270);
  EXPECT_EQ(f.cmdOK->FormTop(), 360);
  f.fraBox->SetVisible(false);
  // Visible reports the control's own flag; EffectiveVisible and EffectiveEnabled also take in its
  // container.
  EXPECT_TRUE(f.cmdOK->Visible());
  EXPECT_FALSE(f.cmdOK->EffectiveVisible());
  f.fraBox->SetEnabled(false);
  EXPECT_FALSE(f.cmdOK->EffectiveEnabled());
}

TEST(UiForm, CentredOnTheScreenWhenFirstShown) {
  FakeWindowSystem ws;
  ws.metrics = ScreenMetrics{15, 15, 800, 600};
  frmSample f(ws);
  f.Move(0, 0, 6000, 3000);
  f.SetStartUpPosition(StartUpPosition::CenterScreen);
  f.Show();
  // The expected values centre a 6000 x 3000 twip form on a 12000 x 9000 twip screen, 800 x 600
  // pixels at 15 twips each.
  EXPECT_EQ(f.Left(), (12000 - 6000) / 2);
  EXPECT_EQ(f.Top(), (9000 - 3000) / 2);
}

TEST(UiForm, AccessKeys) {
  FakeWindowSystem ws;
  frmSample f(ws);
  // The access key is the letter after a single "&", upper-cased; "&&" is a literal ampersand and
  // a trailing "&" gives 0, so "R&&D &x" yields 'X'.
  for (auto [caption, key] : std::vector<std::pair<std::string, char>>{
           {"&Play", 'P'}, {"De&tails...", 'T'}, {"A && B", 0}, {"R&&D &x", 'X'}, {"End&", 0}}) {
    f.cmdOK->SetCaption(caption);
    EXPECT_EQ(f.cmdOK->AccessKey(), key) << caption;
  }
}

}  // namespace
}  // namespace elark

namespace elark {
namespace {

// The busy pointer of one dialogs object is not held up by another's: each keeps its depth.
TEST(UiScopes, EachDialogsObjectKeepsItsOwnBusyDepth) {
  // Scopes nest per dialogs object: b's pointer goes off when its scope ends, and the inner scope
  // on a ending leaves a on while outer is open.
  test::FakeDialogs a, b;
  {
    BusyPointer outer(a);
    EXPECT_TRUE(a.busyPointer);
    {
      BusyPointer other(b);
      EXPECT_TRUE(b.busyPointer);
      BusyPointer inner(a);
    }
    EXPECT_FALSE(b.busyPointer);
    EXPECT_TRUE(a.busyPointer);
  }
  EXPECT_FALSE(a.busyPointer);
}

}  // namespace
}  // namespace elark
