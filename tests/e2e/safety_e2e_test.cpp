// Timed play keeps running while the user answers a question or edits a record; what the
// user confirmed must be what happens. Driven with real clicks and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "Fixture.h"
#include "Input.h"
#include "store/TinyDB.h"

namespace e2e {
namespace {

// Places of the buttons in the full toolbar.
enum Button { kConnect = 2, kCreate = 7, kMaintain = 8, kDDelete = 9, kMode = 11, kDelete = 14, kSelect = 15 };

class SafetyE2E : public ProgramE2E, protected StandInLines {
 protected:
  void SetUp() override {
    ProgramE2E::SetUp();
    wav = folder + "\\wav";
    std::filesystem::create_directories(std::filesystem::path(W(wav)));
  }

  // The name of the sound a "/sound" line played ("" for other lines).
  static std::string Played(const std::string& line) {
    if (line.rfind("/sound ", 0) != 0) return {};
    const size_t end = line.find(' ', 7);
    return line.substr(7, end == std::string::npos ? std::string::npos : end - 7);
  }
  // Waits for the next timed play and gives the name of its sound.
  std::string NextPlay(int ms = 15000) {
    for (;;) {
      std::vector<std::string> lines = Next(1, ms);
      if (lines.empty()) return {};
      for (const std::string& l : lines)
        if (!Played(l).empty()) return Played(l);
    }
  }
  // Waits until a timed play of a sound other than name comes.
  bool PlayOfAnotherThan(const std::string& name) {
    for (int tries = 0; tries < 12; ++tries) {
      const std::string p = NextPlay();
      if (p.empty()) return false;
      if (p != name) return true;
    }
    return false;
  }
  // A record of the database file as the program left it.
  std::string Field(const std::string& file, const std::string& field) {
    elark::TinyDB db;
    db.Open(folder + "\\Elark32.sdb");
    db.Search("Filename", "=", file);
    return db.NoMatch() ? "<none>" : db.GetField(field);
  }
  HWND WaitCaptionStarting(const std::string& start) {
    HWND found = nullptr;
    WaitFor([&] {
      for (HWND h : TopWindows(program.Id()))
        if (ClassOf(h) == "ElarkForm" && TextOf(h).rfind(start, 0) == 0) return (found = h) != nullptr;
      return false;
    }, 10000);
    return found;
  }
  static HWND NthEdit(HWND window, int n) {
    for (HWND h : Children(window))
      if (ClassOf(h) == "Edit" && n-- == 0) return h;
    return nullptr;
  }
  // Clicks a message box's button through the input queue.
  static bool Press(const MessageBoxInfo& box, const std::string& caption) {
    HWND b = FindChildByText(box.h, caption);
    return b && Click(b);
  }

  // Waits for a message box, checks its text and clicks one of its buttons.
  void ClickBox(const std::string& text, const std::string& press) {
    auto box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box) << "no message box for: " << text;
    EXPECT_EQ(box->text, text);
    ASSERT_TRUE(Press(*box, press)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box->h); }, 5000));
  }

  // The program's windows, for a failure's message.
  std::string Windows() {
    std::string out;
    for (HWND h : TopWindows(program.Id())) out += "\n  " + ClassOf(h) + " \"" + TextOf(h) + "\"";
    return out;
  }

  std::string wav;
};

TEST_F(SafetyE2E, TimedPlaysInsideQuestionsAndEditorsTouchNothingTheUserConfirmed) {
  WriteTone(wav + "\\alpha.wav", 800);
  WriteTone(wav + "\\beta.wav", 800);
  outFile = folder + "\\mirc.txt";
  mirc = Process::Start(FakeMircExe(), "-mirc -out \"" + outFile + "\"");
  ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));
  MainWindow main = StartConfigured([&] {
    RegWriteWavFolder(wav, "WaveAudio:MCI");
    RegWrite("Options", "Timed", "1");
    RegWrite("Options", "TimedDelay", "1");
    RegWrite("Data Files", "Auto-Catch", "0");
  });
  ASSERT_TRUE(WaitFor([&] { return main.Pressed(kConnect); }, 5000));
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kCreate)) << InputError();
  ClickBox("Media files added to new database: 2.", "OK");
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kMode)) << InputError();

  // DELETE after a timed play; another sound plays while the question is open; Yes
  // deletes the sound the question named.
  ASSERT_FALSE(NextPlay().empty()) << "no timed play came";
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kDelete)) << InputError();
  auto box = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(box);
  // Whichever sound played last before the click.
  ASSERT_EQ(box->text.rfind("Delete " + wav + "\\", 0), 0u) << box->text;
  const std::string named = box->text.substr(7, box->text.size() - 8);
  const std::string last = named.substr(wav.size() + 1);
  ASSERT_TRUE(last == "alpha.wav" || last == "beta.wav") << box->text;
  Next(0, 0);  // what played before the question was open
  ASSERT_TRUE(PlayOfAnotherThan(last)) << "no other sound played while the question was open";
  ASSERT_TRUE(Press(*box, "&Yes")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !Exists(named); }, 5000)) << named << " was not deleted";
  const std::string other = last == "alpha.wav" ? "beta.wav" : "alpha.wav";
  EXPECT_TRUE(Exists(wav + "\\" + other)) << "the sound played meanwhile was deleted";
  // The user gets the file back, so that every timed play from here on plays.
  WriteTone(named, 800);

  // A record is edited from the chooser while timed play goes on.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kSelect)) << InputError();
  HWND chooser = WaitTop(program.Id(), "ElarkForm", std::string("Select Sound to Play"), 10000);
  ASSERT_TRUE(chooser) << Windows();
  HWND find = FindChildByClass(chooser, "Edit");
  ASSERT_TRUE(Click(find)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return KeyboardFocus() == find; }, 5000)) << "the chooser's text box has no focus";
  ASSERT_TRUE(Type(other.substr(0, 2))) << InputError();
  HWND list = FindList(chooser);
  ASSERT_TRUE(WaitFor([&] { int i = ListIndexOf(list); return i >= 0 && ListText(list, i) == other; }, 5000));
  ASSERT_TRUE(Click(FindChildByText(chooser, "De&tails..."))) << InputError();
  HWND editor = WaitCaptionStarting("Database Editor - Record: ");
  ASSERT_TRUE(editor) << "no record editor";
  ASSERT_TRUE(WaitFor([&] { return EditText(NthEdit(editor, 0)) == other; }, 5000));
  // A play of the other sound moves the store to its record.
  ASSERT_TRUE(PlayOfAnotherThan(other)) << "no timed play of " << last << " came while the editor was open";
  HWND comment = NthEdit(editor, 4);
  ASSERT_TRUE(Click(comment)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return KeyboardFocus() == comment; }, 5000)) << "the comment box has no focus";
  ASSERT_TRUE(Type("mine")) << InputError();
  ASSERT_TRUE(WaitFor([&] { return EditText(comment) == "mine"; }, 5000)) << EditText(comment);
  ASSERT_TRUE(Click(FindChildByText(editor, "Save"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(FindChildByText(editor, "Save")); }, 5000));
  ASSERT_TRUE(Click(FindChildByText(editor, "Close"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 5000));
  EXPECT_EQ(Field(other, "Comment"), "mine");
  EXPECT_EQ(Field(last, "Comment"), "");

  // Maintenance hides the toolbar window; the editor opened from it keeps it hidden.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kMaintain)) << InputError();
  ClickBox("Please ensure you leave all IRC channels before proceeding.", "OK");
  HWND maintain = WaitTop(program.Id(), "ElarkForm", std::string("Maintain Database"), 15000);
  ASSERT_TRUE(maintain) << "no maintain window";
  EXPECT_FALSE(IsWindowVisible(main.form));
  const size_t linesBefore = ReceivedLines(outFile).size();
  HWND dbList = nullptr;
  int at = -1;
  for (HWND h : Children(maintain)) {
    if (ClassOf(h) != "ListBox" && ClassOf(h) != "SysListView32") continue;
    const std::vector<std::string> names = ListItems(h);
    if (const auto it = std::find(names.begin(), names.end(), other); it != names.end()) {
      dbList = h;
      at = int(it - names.begin());
    }
  }
  ASSERT_TRUE(dbList) << "the database list does not hold " << other;
  ASSERT_TRUE(ClickListEntry(dbList, at)) << InputError();
  HWND details = FindChildByText(maintain, "De&tails...");
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(details) != FALSE; }, 10000))  // set by the window's timer
      << "\"Details...\" stayed disabled after a record was chosen";
  ASSERT_TRUE(Click(details)) << InputError();
  editor = WaitCaptionStarting("Database Editor - Record: ");
  ASSERT_TRUE(editor) << "no record editor from the maintain window";
  EXPECT_FALSE(IsWindowVisible(main.form)) << "the editor brought the toolbar window back";
  ASSERT_TRUE(Click(FindChildByText(editor, "Close"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 5000));
  EXPECT_FALSE(IsWindowVisible(main.form)) << "the toolbar window came back while maintenance runs";
  // Closing the maintain window rebuilds the database and brings the toolbar back.
  ASSERT_TRUE(Click(FindChildByText(maintain, "Files:"))) << InputError();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == maintain; }, 5000))
      << "active: " << ClassOf(ActiveWindow()) << " \"" << TextOf(ActiveWindow()) << "\"" << Windows();
  ASSERT_TRUE(Key(VK_F4, kAlt)) << InputError();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main.form); }, 15000));
  EXPECT_TRUE(Exists(folder + "\\Elark32.sdb"));
  EXPECT_EQ(ReceivedLines(outFile).size(), linesBefore) << "something was sent during maintenance";
  EXPECT_EQ(Field(other, "Comment"), "mine");

  // A close from the task bar while a question is open waits for the answer, then ends
  // the program; No keeps the database.
  ASSERT_TRUE(ClickToolbarButton(main.toolbar, kDDelete)) << InputError();
  auto question = WaitMessageBox(program.Id(), 10000);
  ASSERT_TRUE(question) << Windows();
  EXPECT_EQ(question->text, "Delete the existing database (this operation cannot be undone)?");
  // The task bar's "Close window" is this command, to a window the question has disabled.
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(main.form, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_NORMAL, 20000, &ignored));
  EXPECT_TRUE(IsWindow(question->h)) << "the close did not wait for the question";
  EXPECT_EQ(program.ExitCode(), DWORD(STILL_ACTIVE));
  ASSERT_TRUE(Press(*question, "&No")) << InputError();
  EXPECT_TRUE(program.WaitExit(60000)) << "the close asked for during the question never came" << Windows();
  EXPECT_TRUE(Exists(folder + "\\Elark32.sdb"));
}

}  // namespace
}  // namespace e2e
