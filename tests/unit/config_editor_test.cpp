/*
 * Tests ConfigurationEditor alone over the stored defaults, with no window. Each call is made
 * directly and checked against the live settings, the dialog fakes and the OnEdited notices it
 * sends. Folder pickers are plain functions made by Picks, which record the caption asked for and
 * return a fixed answer. A notice is expected only when a call changes the live settings;
 * refusals, cancels and beeps send none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "core/config/ConfigurationEditor.h"
#include "fakes/AppFixture.h"

namespace elark {
namespace {

using Edited = ConfigurationEditor::Edited;
using Kind = ConfigurationEditor::CommentKind;

// The editor on its own, over the stored defaults: no window exists.
class ConfigEditorTest : public test::ServicesFixture {
 protected:
  std::unique_ptr<ConfigurationEditor> editor;
  std::vector<Edited> edits;          // what the editor told
  std::vector<std::string> captions;  // of each folder picker asked for

  void SetUp() override {
    ServicesFixture::SetUp();
    LoadDefaults();
    // The services object fills two of the constructor's roles.
    editor = std::make_unique<ConfigurationEditor>(*services, *services, services->Dialog(), services->Files());
    // Each notice is recorded, so a test can check how many were sent and for what.
    editor->OnEdited = [this](Edited what) { edits.push_back(what); };
  }
  Settings& live() { return services->Live(); }
  // A picker whose user chooses this folder, or cancels when none is given.
  ConfigurationEditor::FolderPicker Picks(std::optional<std::string> folder) {
    return [this, folder](const std::string& caption) {
      captions.push_back(caption);
      return folder;
    };
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    // Rows are written as "Type|Folder|Player", so a whole list compares in one expectation.
    for (const MediaType& t : services->Live().MediaTypes) rows.push_back(t.Type + "|" + t.Folder + "|" + t.Player);
    return rows;
  }
};

TEST_F(ConfigEditorTest, MediaTypeEditsChangeTheLiveListAndTellWhenTheyDo) {
  const std::string wav = "WAV|D:\\wav\\|WaveAudio:MCI", mid = "MID|D:\\mid\\|Sequencer:MCI";
  struct Case {
    const char* what;
    std::function<void(ConfigurationEditor&)> edit;
    std::vector<std::string> rows;  // from WAV, MID with MID selected
    int selected;
    bool told;
    std::string message;
  };
  // A non-empty argument to AddMediaType or ChoosePlayer is used as given with no prompt, and an
  // empty one asks the user. Adding a given type that is already present selects it and still
  // notifies, while a typed duplicate is refused with a message.
  const Case cases[] = {
      {"a type the wizard gives", [](auto& e) { e.AddMediaType("MP3"); },
       {wav, mid, "MP3|C:\\mIRC\\sounds\\|"}, 2, true, ""},
      {"the wizard's type again selects it", [](auto& e) { e.AddMediaType("WAV"); }, {wav, mid}, 0, true, ""},
      {"a typed type already there", [this](auto& e) { dialogs.inputAnswers = {" wave"}; e.AddMediaType(""); },
       {wav, mid}, 1, false, "The file type has already been defined."},
      {"a typed dot", [this](auto& e) { dialogs.inputAnswers = {"a.b"}; e.AddMediaType(""); },
       {wav, mid}, 1, false, "The media type should not contain the '.' character."},
      {"the folder chosen", [this](auto& e) { e.ChooseMediaFolder(Picks("E:\\x\\")); },
       {wav, "MID|E:\\x\\|Sequencer:MCI"}, 1, true, ""},
      {"the folder picker cancelled", [this](auto& e) { e.ChooseMediaFolder(Picks(std::nullopt)); },
       {wav, mid}, 1, false, ""},
      {"a player the wizard gives, with no question", [](auto& e) { e.ChoosePlayer("X:MCI"); },
       {wav, "MID|D:\\mid\\|X:MCI"}, 1, true, ""},
      {"a program chosen as the player",
       [this](auto& e) {
         dialogs.answers = {MsgAnswer::No};
         dialogs.openFileAnswers = {"C:\\p.exe"};
         e.ChoosePlayer("");
       },
       {wav, "MID|D:\\mid\\|C:\\p.exe"}, 1, true, "Input MCI internal identifier (choose 'No' to select an external player)?"},
      {"removal refused", [this](auto& e) { dialogs.answers = {MsgAnswer::No}; e.RemoveMediaType(); },
       {wav, mid}, 1, false,
       "Records in the database referencing files of this type will NOT be removed.  Remove the file type definition?"},
      {"removal agreed: the first is selected", [](auto& e) { e.RemoveMediaType(); }, {wav}, 0, true,
       "Records in the database referencing files of this type will NOT be removed.  Remove the file type definition?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    live().MediaTypes = {{"WAV", "D:\\wav\\", "WaveAudio:MCI"}, {"MID", "D:\\mid\\", "Sequencer:MCI"}};
    // SelectType(1) makes MID the selected row before each edit.
    editor->SelectType(1);
    edits.clear();
    dialogs.messages.clear();
    c.edit(*editor);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(live().SelectedMediaType, c.selected);
    EXPECT_EQ(edits, c.told ? std::vector<Edited>{Edited::MediaTypes} : std::vector<Edited>{});
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, c.message);
    }
  }
  // Only the two folder cases asked a picker, and each caption names the selected MID type.
  EXPECT_EQ(captions, (std::vector<std::string>{"Select .MID File Folder", "Select .MID File Folder"}));
  EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(ConfigEditorTest, WithoutASelectedTypeTheTypeEditsOnlyBeep) {
  // No type, and a selection left pointing past the list.
  for (int selected : {-1, 1}) {
    // A selection of -1 with no types, and 1 with only WAV, both count as no selected type.
    live().MediaTypes = selected < 0 ? std::vector<MediaType>{} : std::vector<MediaType>{{"WAV", "D:\\", ""}};
    live().SelectedMediaType = selected;
    dialogs.beeps = 0;
    editor->RemoveMediaType();
    editor->ChooseMediaFolder(Picks("E:\\"));
    editor->ChoosePlayer("");
    editor->ChoosePlayer("WaveAudio:MCI");
    // Four calls give four beeps, so even a player given directly is refused.
    EXPECT_EQ(dialogs.beeps, 4) << selected;
  }
  EXPECT_TRUE(captions.empty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(edits.empty());
  EXPECT_EQ(Rows(), std::vector<std::string>{"WAV|D:\\|"});
}

TEST_F(ConfigEditorTest, TheExecutableComesFromThePickedFolder) {
  // A cancelled pick keeps the default executable and sends no notice.
  editor->ChooseExecutableFolder(Picks(std::nullopt));
  EXPECT_EQ(live().Executable, "C:\\mIRC\\mIRC32.exe");
  EXPECT_TRUE(edits.empty());
  // Whichever of mIRC's two program files the folder holds; "mirc.exe" when both or neither.
  const struct {
    const char* folder;
    std::vector<std::string> files;
    std::string executable;
  } cases[] = {
      {"D:\\new\\", {"mirc.exe"}, "D:\\new\\mirc.exe"},
      {"D:\\old\\", {"MIRC32.EXE"}, "D:\\old\\mIRC32.exe"},
      {"D:\\both\\", {"mIRC32.exe", "mirc.exe"}, "D:\\both\\mirc.exe"},
      {"D:\\none\\", {"mirc.ini"}, "D:\\none\\mirc.exe"},
      {"E:\\", {"mIRC32.exe"}, "E:\\mIRC32.exe"},
  };
  for (const auto& c : cases) {
    // Files pile up in the fake across cases, and each folder is distinct. Names match regardless
    // of case, and a found 32-bit program is written as mIRC32.exe.
    for (const std::string& f : c.files) files.AddFile(c.folder + f);
    editor->ChooseExecutableFolder(Picks(c.folder));
    EXPECT_EQ(live().Executable, c.executable) << c.folder;
  }
  EXPECT_EQ(edits, std::vector<Edited>(std::size(cases), Edited::Executable));
  // There is one caption more than the cases, because the cancelled pick also asked.
  EXPECT_EQ(captions, std::vector<std::string>(std::size(cases) + 1, "Select mIRC Location"));
}

TEST_F(ConfigEditorTest, CommentsGoToTheirSortedPlaceAndOnlyNamedOnesAreTakenOut) {
  live().CatchComments = {"b", "d"};
  // AddComment trims the text and inserts it in sorted order regardless of case, returning the
  // index: "C" goes at 1 between "b" and "d", then "a" at 0.
  EXPECT_EQ(editor->AddComment(Kind::Catch, "  C "), 1u);
  EXPECT_EQ(editor->AddComment(Kind::Catch, "a"), 0u);
  EXPECT_EQ(live().CatchComments, (std::vector<std::string>{"a", "b", "C", "d"}));
  // The example text, once trimmed, is refused and gives nullopt.
  EXPECT_EQ(editor->AddComment(Kind::Catch, " - Enter new comment here "), std::nullopt);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Unable to add the example comment."});

  // Amend and remove take a comment only where the index names one.
  for (int index : {-1, 4}) {
    EXPECT_EQ(editor->AmendComment(Kind::Catch, index), std::nullopt);
    EXPECT_FALSE(editor->RemoveComment(Kind::Catch, index));
  }
  // Index -1 and index 4, one past the four comments, make each of the two calls beep: four beeps.
  EXPECT_EQ(dialogs.beeps, 4);
  EXPECT_EQ(editor->AmendComment(Kind::Catch, 2), "C");
  EXPECT_TRUE(editor->RemoveComment(Kind::Catch, 0));
  EXPECT_EQ(live().CatchComments, (std::vector<std::string>{"b", "d"}));
  // Four notices come from two adds, one amend and one remove; the refused and out-of-range calls
  // send none.
  EXPECT_EQ(edits, std::vector<Edited>(4, Edited::CatchComments));

  // The play list fills to 20 apart from the catch list.
  while (live().PlayComments.size() < 20) ASSERT_TRUE(editor->AddComment(Kind::Play, "x"));
  // The 21st play comment is refused, so the last notice is from the final accepted add.
  EXPECT_EQ(editor->AddComment(Kind::Play, "y"), std::nullopt);
  EXPECT_EQ(dialogs.Texts().back(), "You have reached the maximum number of Play Comments.");
  EXPECT_EQ(edits.back(), Edited::PlayComments);
  // A full play list does not stop catch comments.
  EXPECT_TRUE(editor->AddComment(Kind::Catch, "y"));
}

}  // namespace
}  // namespace elark
