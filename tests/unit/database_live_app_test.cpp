#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catch/CatchController.h"
#include "core/config/frmConfigure.h"
#include "fakes/FakeFolderWatch.h"
#include "fakes/PlayFixture.h"

namespace elark {
namespace {

// The whole program on fakes with a folder watch: what the live library does reaches the
// play list and the Catch List, and the configuration switches it.
class LiveAppTest : public test::PlayFixture {
 protected:
  test::FakeFolderWatch watch;

  void SetUp() override {
    folderWatch = &watch;
    watch.files = &files;
    PlayFixture::SetUp();
  }
  void Saw(FolderChange::Kind kind, const std::string& path, const std::string& oldPath = {}) {
    watch.Saw(kWav, {kind, 0, path, oldPath, ""});
  }
  // Long enough for any batch to be applied.
  void Settle() { windows.Advance(LiveLibrary::kTickMs * (LiveLibrary::kBatchTicks + 2)); }
};

TEST_F(LiveAppTest, FilesComingGoingAndRenamedReachThePlayListAndTheCatchList) {
  MakeSounds({{"alpha.wav"}, {"bravo.wav"}, {"charlie.wav"}});
  app->FollowFolders();
  ASSERT_NE(watch.IdOf(kWav), 0);
  PlayModeOn();
  ASSERT_EQ(PlayList(), (std::vector<std::string>{"alpha.wav", "bravo.wav", "charlie.wav"}));
  play().List().Select(2);  // charlie.wav, chosen by the user
  app->catchList().Sounds().Add({"someone", "New One.wav"});
  app->catchList().Sounds().Add({"someone", "other.wav"});

  files.AddFile(std::string(kWav) + "New One.wav");
  Saw(FolderChange::Kind::Added, std::string(kWav) + "New One.wav");
  files.Delete(std::string(kWav) + "bravo.wav");
  Saw(FolderChange::Kind::Removed, std::string(kWav) + "bravo.wav");
  files.Rename(std::string(kWav) + "charlie.wav", std::string(kWav) + "Delta.wav");
  Saw(FolderChange::Kind::Renamed, std::string(kWav) + "Delta.wav", std::string(kWav) + "charlie.wav");
  Settle();

  EXPECT_EQ(PlayList(), (std::vector<std::string>{"alpha.wav", "delta.wav", "new one.wav"}));
  EXPECT_EQ(play().List().SelectedName(), "delta.wav") << "the user's choice follows its file";
  ASSERT_EQ(app->catchList().Sounds().Count(), 1);
  EXPECT_EQ(app->catchList().Sounds().Entries()[0].File(), "other.wav");

  // The new sound plays at once, by the line mIRC expects.
  Received();
  play().PlayLocally("new one.wav");
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.back().text;
}

TEST_F(LiveAppTest, ARecordTheUserTypedIntoOutlivesItsFileUntilMaintenanceAsksAboutIt) {
  MakeSounds({{"plain.wav"}, {"titled.wav", 0, "", "A title"}});
  app->FollowFolders();
  PlayModeOn();
  for (const char* name : {"plain.wav", "titled.wav"}) {
    files.Delete(std::string(kWav) + name);
    Saw(FolderChange::Kind::Removed, std::string(kWav) + name);
  }
  Settle();
  EXPECT_FALSE(svc().Db().FindKey("plain.wav"));
  ASSERT_TRUE(svc().Db().FindKey("titled.wav")) << "what the user typed was dropped";
  EXPECT_TRUE(app->live()->IsMissing("titled.wav"));
  EXPECT_TRUE(PlayList().empty()) << "a sound whose file is gone stays playable";

  dialogs.messages.clear();
  Press("DMAINTAIN");
  bool asked = false;
  for (const auto& m : dialogs.messages)
    asked = asked || m.text.rfind("The file titled.wav listed in the database is missing.", 0) == 0;
  EXPECT_TRUE(asked) << "maintenance did not ask about the record whose file went";
}

TEST_F(LiveAppTest, SoundsDroppedOnTheChooserAreCopiedIntoTheirFolderAndBecomePlayable) {
  MakeSounds({{"alpha.wav"}});
  app->FollowFolders();
  PlayModeOn();
  files.AddFolder("C:\\in");
  for (const char* name : {"C:\\in\\Fresh.wav", "C:\\in\\alpha.wav", "C:\\in\\notes.txt", "C:\\in\\song.ogg"})
    files.AddFile(name);
  dialogs.answers = {MsgAnswer::No};  // alpha.wav is not replaced

  chooser().RaiseDropFiles({"C:\\in\\Fresh.wav", "C:\\in\\alpha.wav", "C:\\in\\notes.txt",
                            "C:\\in\\song.ogg", std::string(kWav) + "alpha.wav"});
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, std::string("A file named alpha.wav is in ") + kWav + " already.  Replace it?");
  EXPECT_EQ(dialogs.messages[1].text,
            "These files are not of a media type set up in Configure, Media Files, and were not added:\nnotes.txt\nsong.ogg");
  EXPECT_TRUE(files.FileExists(std::string(kWav) + "Fresh.wav"));

  // The watch sees the copy; the sound is then on the play list.
  Saw(FolderChange::Kind::Added, std::string(kWav) + "Fresh.wav");
  Settle();
  EXPECT_EQ(PlayList(), (std::vector<std::string>{"alpha.wav", "fresh.wav"}));

  // While a question is open a drop is refused with a beep, and nothing is copied.
  dialogs.messages.clear();
  files.AddFile("C:\\in\\Later.wav");
  dialogs.onMessage = [&](const MessageRequest&) {
    dialogs.onMessage = nullptr;
    main().RaiseDropFiles({"C:\\in\\Later.wav"});
  };
  const int beeps = dialogs.beeps;
  svc().Message("Delete it?", MsgIcon::Question, "", MsgButtons::YesNo);
  EXPECT_EQ(dialogs.beeps, beeps + 1);
  EXPECT_FALSE(files.FileExists(std::string(kWav) + "Later.wav"));
}

TEST_F(LiveAppTest, TheSwitchAndTheMediaTypesOfTheConfigurationRestartOrEndTheWatches) {
  MakeSounds({{"alpha.wav"}});
  app->FollowFolders();
  ASSERT_NE(watch.IdOf(kWav), 0);

  // Another folder for WAV: watched from the next closing of the configuration on.
  settings().MediaTypes[0].Folder = "C:\\elsewhere";
  files.AddFolder("C:\\elsewhere");
  app->config().OnClosed();
  EXPECT_EQ(watch.IdOf(kWav), 0);
  EXPECT_NE(watch.IdOf("C:\\elsewhere\\"), 0);

  // Off: stored in its own section, nothing watched.
  frmConfigure& w = app->config().Configure();
  w.chkLiveLibrary->SetValue(0);
  w.cmdOK->RaiseClick();
  app->config().OnClosed();
  EXPECT_TRUE(watch.watched.empty());
  EXPECT_EQ((store.values[{"Live Library", "Enabled"}]), "0");

  // The version stamp's reset of every default leaves the switch as the user set it.
  store.values[{"Version", "CurrentVersion"}] = "1";
  svc().Registry().LoadSettings(settings());
  EXPECT_EQ(settings().LiveLibrary, 0);
  EXPECT_EQ((store.values[{"Version", "CurrentVersion"}]), "3040");
}

}  // namespace
}  // namespace elark
