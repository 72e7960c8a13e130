#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "Input.h"
#include "store/TinyDB.h"

namespace e2e {
namespace {

enum Button { kCreate = 7, kMaintain = 8, kMode = 11, kPlay = 13, kSelect = 15 };

// The visible list box of a window holding this entry.
HWND ListHolding(HWND form, const std::string& entry) {
  for (HWND h : Children(form))
    if ((ClassOf(h) == "ListBox" || ClassOf(h) == "SysListView32") && IsWindowVisible(h))
      for (const std::string& item : ListItems(h))
        if (item == entry) return h;
  return nullptr;
}

// Clicks the entry of a single-selection list and waits until it is the chosen one.
bool Choose(HWND list, const std::string& entry) {
  const auto items = ListItems(list);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != entry) continue;
    return ClickListEntry(list, int(i)) && WaitFor([&] { return ListIndexOf(list) == int(i); }, 5000);
  }
  return Refuse("the list has no entry " + entry);
}

// The label that follows the one with this caption (the number beside it).
HWND LabelAfter(HWND form, const std::string& caption) {
  const auto kids = Children(form);
  for (size_t i = 0; i + 1 < kids.size(); ++i)
    if (TextOf(kids[i]) == caption) return kids[i + 1];
  return nullptr;
}

class MaintainE2E : public ProgramE2E {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    wav = folder + "\\wav";
    database = folder + "\\Elark32.sdb";
    std::filesystem::create_directories(std::filesystem::path(W(wav)));
  }
  // Answers the input box of a rename as a user does: it opens with the keyboard in its box and
  // the old name selected, so the typed name replaces it, and Enter is OK.
  void AnswerRename(const std::string& text) {
    HWND box = WaitTop(program.Id(), "ElarkForm", std::string("Rename File"), 10000);
    ASSERT_TRUE(box) << "no rename question";
    HWND edit = FindChildByClass(box, "Edit");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == box && KeyboardFocus() == edit; }, 5000))
        << "the keyboard is on " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
    ASSERT_TRUE(Type(text)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return EditText(edit) == text; }, 5000)) << EditText(edit);
    ASSERT_TRUE(Key(VK_RETURN)) << InputError();
  }
  std::string wav, database;
};

TEST_F(MaintainE2E, ScanReviewAddRenameDeleteRebuildAndSearch) {
  WriteTone(wav + "\\alpha.wav", 800);
  WriteTone(wav + "\\Beta.wav", 800);
  WriteTone(wav + "\\gone.wav", 800);
  MainWindow main = StartConfigured([&] {
    RegWrite("Options", "AutoCatch", "0");
    RegWriteWavFolder(wav, "WaveAudio:MCI");
    // The files change behind the program's back: with the live library off, only the
    // maintenance finds out.
    RegWrite("Live Library", "Enabled", "0");
  });
  ASSERT_TRUE(main.form);
  ASSERT_TRUE(main.Click(kCreate)) << InputError();
  ExpectBox("Media files added to new database: 3.", "Echolark", "OK");

  // On disk one file goes and two come.
  std::filesystem::remove(std::filesystem::path(W(wav + "\\gone.wav")));
  WriteTone(wav + "\\New One.wav", 800);
  WriteTone(wav + "\\Second.WAV", 40000);  // five seconds: long enough to watch it play

  ASSERT_TRUE(main.Click(kMaintain)) << InputError();
  ExpectBox(std::string("The file gone.wav listed in the database is missing.  This file will be removed from the ") +
                "database.\n\nAutomatically delete any other missing files?",
            "Echolark", "Yes");
  HWND w = WaitTop(program.Id(), "ElarkForm", std::string("Maintain Database"), 20000);
  ASSERT_TRUE(w) << "no maintain window";
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main.form); }, 5000)) << "the toolbar window is still shown";
  // The keyboard starts on the first control as they lie, the preview's slider below the
  // counts; Tab goes on to "Ed&it." (the buttons before it wait for a chosen file).
  HWND slider = FindChildByClass(w, "msctls_trackbar32");
  ASSERT_TRUE(slider);
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == w && KeyboardFocus() == slider; }, 5000))
      << "the keyboard is on " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
  ASSERT_TRUE(Key(VK_TAB)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return KeyboardFocus() == FindChildByText(w, "Ed&it."); }, 5000))
      << "Tab went to " << (KeyboardFocus() ? ClassOf(KeyboardFocus()) + " " + TextOf(KeyboardFocus()) : "nothing");
  HWND review = ListHolding(w, "second.wav");
  HWND found = ListHolding(w, "alpha.wav");
  ASSERT_TRUE(review && found);
  EXPECT_EQ(ListItems(review), (std::vector<std::string>{"new one.wav", "second.wav"}));
  EXPECT_EQ(ListItems(found), (std::vector<std::string>{"alpha.wav", "beta.wav"}));

  // A click previews the file: its position moves on.
  ASSERT_TRUE(Choose(review, "second.wav")) << InputError();
  HWND position = LabelAfter(w, "Position:");
  ASSERT_TRUE(position);
  EXPECT_TRUE(WaitFor([&] { return std::atof(TextOf(position).c_str()) > 0.0; }, 10000))
      << "the position stayed at " << TextOf(position);
  EXPECT_EQ(TextOf(LabelAfter(w, "Length:")), "5.00");
  EXPECT_EQ(TextOf(w), wav + "\\second.wav");

  // Add without the editor.
  HWND edit = FindChildByText(w, "Ed&it.");
  ASSERT_TRUE(edit);
  if (SendMessageW(edit, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    ASSERT_TRUE(ClickControl(edit)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(edit, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 5000));
  }
  ASSERT_TRUE(Choose(review, "new one.wav")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(FindChildByText(w, "&Add")) != FALSE; }, 5000));
  ASSERT_TRUE(ClickControl(FindChildByText(w, "&Add"))) << InputError();
  EXPECT_TRUE(WaitFor([&] { return ListItems(found).size() == 3; }, 5000));
  EXPECT_EQ(ListItems(found), (std::vector<std::string>{"alpha.wav", "beta.wav", "new one.wav"}));
  EXPECT_EQ(ListItems(review), std::vector<std::string>{"second.wav"});
  EXPECT_FALSE(FindTop(program.Id(), "ElarkForm", std::string("Database Editor - Record: 3")));
  // The added record comes chosen; the database list chooses runs with Shift and single
  // entries with Ctrl, as a list box of extended selection does, and Details opens the
  // first one chosen.
  EXPECT_TRUE(WaitFor([&] { return ListSelection(found) == std::vector<int>{2}; }, 5000))
      << ::testing::PrintToString(ListSelection(found));
  ASSERT_TRUE(ClickListEntry(found, 0)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ListSelection(found) == std::vector<int>{0}; }, 5000));
  ASSERT_TRUE(ClickListEntry(found, 2, false, kShift)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return ListSelection(found) == (std::vector<int>{0, 1, 2}); }, 5000))
      << ::testing::PrintToString(ListSelection(found));
  ASSERT_TRUE(ClickListEntry(found, 0, false, kCtrl)) << InputError();
  ASSERT_TRUE(ClickListEntry(found, 1, false, kCtrl)) << InputError();
  EXPECT_TRUE(WaitFor([&] { return ListSelection(found) == std::vector<int>{2}; }, 5000))
      << ::testing::PrintToString(ListSelection(found));
  ASSERT_TRUE(ClickControl(FindChildByText(w, "De&tails..."))) << InputError();
  HWND details = nullptr;
  // Its record is the fourth: gone.wav keeps its place until the rebuild.
  EXPECT_TRUE(WaitFor([&] { return (details = FindTop(program.Id(), "ElarkForm", std::string("Database Editor - Record: 4"))) != nullptr; }, 10000))
      << "Details did not open the chosen record" << DescribeTopWindows();
  if (details) {
    ASSERT_TRUE(ClickControl(FindChildByText(details, "Close"))) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(details) || !IsWindowVisible(details); }, 5000));
  }

  // Rename: a slash is refused; a plain name keeps the extension.
  ASSERT_TRUE(WaitFor([&] { return ListIndexOf(review) == 0; }, 5000));
  ASSERT_TRUE(ClickControl(FindChildByText(w, "R&ename"))) << InputError();
  AnswerRename("a/b");
  ExpectBox("A file name cannot hold any of the characters / : * ? \" < > | or a control character.", "Error", "OK");
  EXPECT_TRUE(Exists(wav + "\\Second.WAV"));
  ASSERT_TRUE(ClickControl(FindChildByText(w, "R&ename"))) << InputError();
  AnswerRename("newname");
  EXPECT_TRUE(WaitFor([&] { return ListItems(review) == std::vector<std::string>{"newname.wav"}; }, 5000));
  EXPECT_TRUE(Exists(wav + "\\newname.wav"));
  EXPECT_FALSE(Exists(wav + "\\Second.WAV"));

  // Delete asks, then removes the file.
  ASSERT_TRUE(ClickControl(FindChildByText(w, "&Delete"))) << InputError();
  ExpectBox("Delete " + wav + "\\newname.wav?", "Echolark", "Yes");
  EXPECT_TRUE(WaitFor([&] { return !Exists(wav + "\\newname.wav"); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return ListItems(review).empty(); }, 5000));

  // Closing rebuilds: found and added records, the missing one gone; the toolbar is back.
  ASSERT_TRUE(CloseByKeyboard(w)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main.form) != FALSE; }, 20000)) << "no toolbar window";
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); }, 5000));
  {
    elark::TinyDB db;
    db.Open(database);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.RecordCount(), 3);
    EXPECT_EQ(db.Collect("Filename", "Filename", "HasLike", ""),
              (std::vector<std::string>{"alpha.wav", "beta.wav", "new one.wav"}));
  }

  // The chooser's search replaces the play list.
  ASSERT_TRUE(main.Click(kMode)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return main.Enabled(kPlay); }, 10000)) << "play mode did not start";
  ASSERT_TRUE(main.Click(kSelect)) << InputError();
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  ASSERT_TRUE(chooser);
  HWND playList = FindList(chooser);
  ASSERT_TRUE(WaitFor([&] { return ListItems(playList).size() == 3; }, 5000));
  ASSERT_TRUE(ClickControl(FindChildByText(chooser, "&Search"))) << InputError();
  HWND search = WaitTop(program.Id(), "ElarkForm", std::string("Database Search"), 10000);
  ASSERT_TRUE(search);
  HWND fields = FindChildByClass(search, "ComboBox");
  ASSERT_TRUE(fields);
  ASSERT_TRUE(ChooseComboEntry(fields, 0)) << InputError();  // "[All Fields]" sorts first
  HWND find = FindChildByClass(search, "Edit");
  ASSERT_TRUE(TypeText(find, "ET")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return EditText(find) == "ET"; }, 5000));
  ASSERT_TRUE(ClickControl(FindChildByText(search, "Create &Play List"))) << InputError();
  EXPECT_TRUE(WaitFor([&] { return ListItems(playList) == std::vector<std::string>{"beta.wav"}; }, 5000))
      << ::testing::PrintToString(ListItems(playList));
  EXPECT_TRUE(WaitFor([&] { return TextOf(LabelAfter(chooser, "Files:")) == "1"; }, 5000));

  CloseNormally();
}

}  // namespace
}  // namespace e2e
