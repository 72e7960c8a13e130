// What runs while the user is inside a question, a modal window or a long piece of work:
// timers keep ticking in there (timed play, the catch log), mIRC may go away, a toolbar
// key or a close may arrive. None of it may write, delete or play onto what the user is
// looking at, and the user must always be able to finish what they started.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/catch/CatchController.h"
#include "core/config/ConfigurationController.h"
#include "core/database/DatabaseController.h"
#include "core/services/SoundRecords.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

const char* const kLog = "C:\\irc\\Elark32.cat";

// What arrives while the user is inside something.
enum class Event { TimedPlay, CatchOwned, CatchLacking, GetFail, LinkDrops, ToolbarDelete, ToolbarMode, Close };
// What the user is inside.
enum class Inside { DeleteQuestion, EditorSave, EditorSaveQuestion, CategoryPicker, FloodQuestion, GetFailQuestion,
                    MaintainEditor, Configure, SendPass, ClearQuestion };

const char* Name(Event e) {
  switch (e) {
    case Event::TimedPlay: return "TimedPlay";
    case Event::CatchOwned: return "CatchOwned";
    case Event::CatchLacking: return "CatchLacking";
    case Event::GetFail: return "GetFail";
    case Event::LinkDrops: return "LinkDrops";
    case Event::ToolbarDelete: return "ToolbarDelete";
    case Event::ToolbarMode: return "ToolbarMode";
    case Event::Close: return "Close";
  }
  return "?";
}
const char* Name(Inside i) {
  switch (i) {
    case Inside::DeleteQuestion: return "DeleteQuestion";
    case Inside::EditorSave: return "EditorSave";
    case Inside::EditorSaveQuestion: return "EditorSaveQuestion";
    case Inside::CategoryPicker: return "CategoryPicker";
    case Inside::FloodQuestion: return "FloodQuestion";
    case Inside::GetFailQuestion: return "GetFailQuestion";
    case Inside::MaintainEditor: return "MaintainEditor";
    case Inside::Configure: return "Configure";
    case Inside::SendPass: return "SendPass";
    case Inside::ClearQuestion: return "ClearQuestion";
  }
  return "?";
}

struct Case {
  Inside inside;
  Event event;
};

// The whole program on fakes in play mode with timed play and auto-catch on. The user
// has alpha.wav, beta.wav and tune.mp3 (played by an external player, and here on a
// catch since others' plays of a type mIRC cannot play are delegated).
class InterleavingTest : public test::PlayFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    Settings& s = settings();
    s.AutoCatch = 1;
    s.Delegate = 1;
    s.Timed = 1;
    s.TimedDelay = "60";
    s.LogFile = kLog;
    files.AddFolder("C:\\irc");
    for (const char* folder : {"C:\\snd\\wav", "C:\\snd\\mid", "C:\\snd\\mp3"}) files.AddFolder(folder);
    MakeSounds({{"alpha.wav"}, {"beta.wav"}, {"tune.mp3"}});
    PlayModeOn();
    // A timed play picks the middle of alpha.wav, beta.wav, tune.mp3: never the record
    // the user works on.
    random.values = {0.5};
    Quiet();
    dialogs.messages.clear();
    Received();
  }

  // No timed play until an event asks for one.
  void Quiet() { bas().SetAutoPlayCountdown(1000); }

  std::optional<SoundRecord> Record(const std::string& name) { return FindSound(svc().Db(), name); }

  void Fire(Event e) {
    fired = true;
    switch (e) {
      case Event::TimedPlay:
        bas().SetAutoPlayCountdown(1);
        windows.Advance(1000);
        Quiet();
        break;
      case Event::CatchOwned:
        files.AppendBytes(kLog, "NOSOUND bob tune.mp3\r\n");
        windows.Advance(5000);
        break;
      case Event::CatchLacking:
        files.AppendBytes(kLog, "NOSOUND carol lack.wav\r\n");
        windows.Advance(5000);
        break;
      case Event::GetFail:
        files.AppendBytes(kLog, "GETFAIL dave got.wav\r\n");
        windows.Advance(5000);
        break;
      case Event::LinkDrops:
        dde.serverOn = false;
        dde.open = false;
        windows.Advance(2000);
        break;
      case Event::ToolbarDelete:
        Press("DDELETE");
        break;
      case Event::ToolbarMode:
        Press("MODE");
        break;
      case Event::Close:
        closeAccepted = main().Unload(CloseReason::CloseBox);
        break;
    }
  }

  // Fires the event at the first question with this text.
  void FireAtQuestion(const std::string& text, Event e) {
    dialogs.onMessage = [this, text, e](const MessageRequest& r) {
      if (!fired && r.text == text) Fire(e);
    };
  }

  void Type(TextBox& box, const std::string& text) { box.UpdateFromUser(text, int(text.size()), 0); }

  bool fired = false;
  bool closeAccepted = false;
  std::optional<std::string> deleted;  // the file the user agreed to delete
  std::optional<std::string> commented;  // the record whose comment the user saved
  std::optional<std::string> categorised;  // the record the user gave category 3
  std::vector<std::string> requested;  // the catch requests the user asked for
};

TEST_P(InterleavingTest, NothingButWhatTheUserConfirmedChanges) {
  const Case c = GetParam();
  const std::string dbPath = settings().Database;
  CatchController& katch = app->catchList();

  switch (c.inside) {
    case Inside::DeleteQuestion: {
      bas().PlayFile("alpha.wav", false);
      Received();
      const std::string alpha = PathOf("alpha.wav");
      FireAtQuestion("Delete " + alpha + "?", c.event);
      Press("DELETE");
      deleted = alpha;
      break;
    }
    case Inside::EditorSave:
    case Inside::EditorSaveQuestion: {
      windows.OnModal("frmDatabase", [&](Form&) {
        frmDatabase& ed = app->database().Editor();
        ASSERT_EQ(ed.txtFilename->Text(), "alpha.wav");
        Type(*ed.txtComment, "mine");
        if (c.inside == Inside::EditorSave) {
          Fire(c.event);
          ed.cmdSave->RaiseClick();
        } else {
          FireAtQuestion("Save changes to this record?", c.event);
        }
        ed.cmdClose->RaiseClick();
      });
      play().ShowDetails("alpha.wav");
      commented = "alpha.wav";
      break;
    }
    case Inside::CategoryPicker: {
      windows.OnModal("frmDatabase", [&](Form&) {
        frmDatabase& ed = app->database().Editor();
        windows.OnModal("frmCategory", [&](Form&) {
          Fire(c.event);
          frmCategory& pick = app->database().Category();
          pick.lstCategory->SelectFromUser(3);
          pick.lstCategory->RaiseDblClick();
        });
        ed.cmdSelectCategory->RaiseClick();
        ed.cmdClose->RaiseClick();
      });
      play().ShowDetails("alpha.wav");
      categorised = "alpha.wav";
      break;
    }
    case Inside::FloodQuestion: {
      Press("SHOW");
      ListBox& list = *katch.Window().lstCatchList;
      katch.Sounds().Clear();
      for (int i = 0; i < 7; ++i) katch.Sounds().Add({"n" + std::to_string(i), "s" + std::to_string(i) + ".wav"});
      // The first entry is the one left out, as a selection made downwards from the
      // second would leave it.
      for (int i = 1; i < 7; ++i) {
        list.SetSelected(i, true);
        requested.push_back("!n" + std::to_string(i) + " s" + std::to_string(i) + ".wav");
      }
      FireAtQuestion("Are you sure you want to flood the channel?", c.event);
      Press("CATCH");
      break;
    }
    case Inside::GetFailQuestion: {
      FireAtQuestion("bad.wav\nfrom\neve\ndid not complete.  Request this file again?", c.event);
      files.AppendBytes(kLog, "GETFAIL eve bad.wav\r\n");
      windows.Advance(5000);
      requested.push_back("!eve bad.wav");
      break;
    }
    case Inside::MaintainEditor: {
      Press("DMAINTAIN");
      frmMaintain* m = app->database().Maintenance();
      ASSERT_TRUE(m && m->Visible()) << (dialogs.messages.empty() ? "" : dialogs.messages.back().text);
      ASSERT_FALSE(main().Visible());
      windows.OnModal("frmDatabase", [&](Form&) {
        frmDatabase& ed = app->database().Editor();
        Type(*ed.txtComment, "mine");
        Fire(c.event);
        ed.cmdSave->RaiseClick();
        ed.cmdClose->RaiseClick();
      });
      for (int i = 0; i < m->lstDatabase->ListCount(); ++i)
        m->lstDatabase->SetSelected(i, m->lstDatabase->List(i) == "alpha.wav");
      m->cmdDetails->RaiseClick();
      commented = "alpha.wav";
      // The toolbar window stays hidden, and its commands cannot reach the database
      // the maintain window holds.
      EXPECT_FALSE(main().Visible());
      dialogs.onMessage = nullptr;
      const size_t before = dialogs.messages.size();
      Press("DDELETE");
      Press("MODE");
      EXPECT_FALSE(svc().PlayModeActive());
      EXPECT_EQ(dialogs.messages.size(), before + 2);
      EXPECT_EQ(dialogs.messages.back().text, "Please close the Maintain Database window first.");
      EXPECT_TRUE(files.Has(dbPath));
      m->Unload(CloseReason::CloseBox);
      EXPECT_TRUE(main().Visible());
      break;
    }
    case Inside::Configure: {
      windows.OnModal("frmConfigure", [&](Form& f) {
        Fire(c.event);
        static_cast<frmConfigure&>(f).cmdCancel->RaiseClick();
      });
      Press("CONFIG");
      break;
    }
    case Inside::SendPass: {
      // The events a send lets run before its line goes to mIRC.
      windows.onDoEvents = [&] {
        if (!fired) Fire(c.event);
      };
      bas().PlayFile("alpha.wav", false);
      windows.onDoEvents = nullptr;
      // The user's line went out once, as asked, whatever was sent meanwhile,
      if (c.event != Event::LinkDrops) {
        const std::vector<std::string> sent = Received();
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const std::string& l) { return l.rfind("/sound alpha.wav - ", 0) == 0; }),
                  1)
            << ::testing::PrintToString(sent);
        // and nothing went twice in place of another line.
        std::vector<std::string> sounds;
        for (const std::string& l : sent)
          if (l.rfind("/sound ", 0) == 0) sounds.push_back(l);
        std::sort(sounds.begin(), sounds.end());
        EXPECT_EQ(std::adjacent_find(sounds.begin(), sounds.end()), sounds.end()) << ::testing::PrintToString(sent);
      }
      break;
    }
    case Inside::ClearQuestion: {
      Press("SHOW");
      katch.Sounds().Clear();
      for (int i = 0; i < 3; ++i) katch.Sounds().Add({"n" + std::to_string(i), "s" + std::to_string(i) + ".wav"});
      FireAtQuestion("Clear the Catch List?", c.event);
      Press("CLEAR");
      // What was listed when the user said Yes is gone; what came while the question
      // was open is left for the user to see.
      for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(katch.Sounds().Listed({"n" + std::to_string(i), "s" + std::to_string(i) + ".wav"}));
      if (c.event == Event::CatchLacking) EXPECT_TRUE(katch.Sounds().Listed({"carol", "lack.wav"}));
      break;
    }
  }
  dialogs.onMessage = nullptr;
  ASSERT_TRUE(fired) << "the event never came inside";

  // The program did not end inside: a close waits until the user is done, then goes on.
  EXPECT_FALSE(windows.quit);
  if (c.event == Event::Close) {
    EXPECT_FALSE(closeAccepted);
    windows.RunIdle();
    EXPECT_TRUE(windows.quit) << "the close asked for inside never came";
  }

  // No file but the one the user agreed to delete is gone, and the database is there.
  for (const char* name : {"alpha.wav", "beta.wav", "tune.mp3"})
    EXPECT_EQ(files.Has(PathOf(name)), deleted != PathOf(name)) << name;
  EXPECT_TRUE(files.Has(dbPath));

  // No record but the one the user confirmed changed.
  if (!svc().Db().IsOpen()) svc().Db().Open(svc().DatabasePath());
  for (const char* name : {"alpha.wav", "beta.wav", "tune.mp3"}) {
    const std::optional<SoundRecord> r = Record(name);
    ASSERT_TRUE(r) << name << " is gone from the database";
    EXPECT_EQ(r->Comment, commented == name ? "mine" : "") << name;
    EXPECT_EQ(r->Category, categorised == name ? 3 : 0) << name;
  }

  // The catch requests the user confirmed went out, and no others (while mIRC is there).
  if (!requested.empty()) {
    std::vector<std::string> sent;
    for (const std::string& line : dde.received)
      if (line.rfind("!", 0) == 0 && line.rfind("!dave", 0) != 0) sent.push_back(line);
    if (c.event == Event::LinkDrops) {
      EXPECT_TRUE(sent.size() <= requested.size());
      for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], requested[i]);
    } else {
      EXPECT_EQ(sent, requested);
    }
  }
}

// Toolbar clicks given while a play waits on mIRC run once it is done, each meeting the
// gates as they stand then, as a click at that moment would.
TEST_F(InterleavingTest, AQueuedClickMeetsTheGatesAsTheyStandWhenItRuns) {
  struct Queued {
    const char* first;
    const char* then;
    const char* refusedButton;  // the second click's, refused because of the first
  };
  for (const Queued& q : {Queued{"MODE", "PLAY", "PLAY"}, Queued{"SHOW", "CATCH", "CATCH"},
                          Queued{"SHOW", "CLEAR", "CLEAR"}}) {
    SCOPED_TRACE(std::string(q.first) + " then " + q.then);
    if (!svc().PlayModeActive()) PlayModeOn();
    CatchController& katch = app->catchList();
    if (std::string(q.first) == "SHOW") {
      if (!katch.Window().Visible()) Press("SHOW");
      ASSERT_TRUE(katch.Window().Visible());
      katch.Sounds().Clear();
      katch.Sounds().Add({"n0", "s0.wav"});
      katch.Window().lstCatchList->SetSelected(0, true);
    }
    Received();
    // A timed play: the clicks come while its line waits to go out.
    windows.onDoEvents = [&] {
      windows.onDoEvents = nullptr;
      Press(q.first);
      Press(q.then);
    };
    bas().SetAutoPlayCountdown(1);
    windows.Advance(1000);
    Quiet();
    const size_t beeps = dialogs.beeps;
    windows.RunIdle();
    EXPECT_EQ(dialogs.beeps, beeps + 1) << "the refused click is not heard";

    // Nothing the refused command would have done was done.
    const std::vector<std::string> sent = Received();
    for (const std::string& line : sent) EXPECT_EQ(line.rfind("!", 0), std::string::npos) << line;
    if (std::string(q.first) == "MODE") {
      EXPECT_FALSE(svc().PlayModeActive());
      EXPECT_FALSE(main().Enabled(ButtonId::Play));
      // Nor does the timer play outside play mode.
      Seconds(120);
      EXPECT_TRUE(Received().empty());
    } else {
      EXPECT_FALSE(katch.Window().Visible());
      EXPECT_EQ(katch.Sounds().Count(), 1);
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (Inside i : {Inside::DeleteQuestion, Inside::EditorSave, Inside::EditorSaveQuestion, Inside::CategoryPicker,
                   Inside::FloodQuestion, Inside::GetFailQuestion, Inside::MaintainEditor, Inside::Configure,
                   Inside::SendPass, Inside::ClearQuestion})
    for (Event e : {Event::TimedPlay, Event::CatchOwned, Event::CatchLacking, Event::GetFail, Event::LinkDrops,
                    Event::ToolbarDelete, Event::ToolbarMode, Event::Close})
      out.push_back({i, e});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Matrix, InterleavingTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(Name(info.param.inside)) + "_" + Name(info.param.event);
                         });

}  // namespace
}  // namespace elark
