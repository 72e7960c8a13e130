/*
 * Tests the helpers that turn a media file name into a place on disk and a way to play it.
 * FindMediaType upper-cases the last three characters of the name and returns the first entry of
 * the table whose Type equals them. LocateMediaFile and PlayerFor build on that match: the first
 * joins the type's folder to the name, and the second requires the Player path to exist as a file
 * in the fake file system. When no usable match is found, a dialog message is raised. Most cases
 * share the kTypes table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shared/basUtils.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeFileSystem.h"

namespace elark {
namespace {

// With wantName true, the text after the last backslash is returned; otherwise everything up to
// and including that backslash. A path with no backslash is all name and no folder, and a path
// ending in a backslash has an empty name.
TEST(SplitPath, NameAndFolderParts) {
  struct Case {
    std::string path;
    bool wantName;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {"C:\\a\\b.wav", true, "b.wav"},
           {"C:\\a\\b.wav", false, "C:\\a\\"},
           {"b.wav", true, "b.wav"},
           {"b.wav", false, ""},
           {"C:\\a\\", true, ""},
           {"C:\\a\\", false, "C:\\a\\"},
           {"C:\\x\\y\\z.mid", false, "C:\\x\\y\\"},
           {"", true, ""},
       }) {
    EXPECT_EQ(SplitPath(c.path, c.wantName), c.expected) << c.path << " " << c.wantName;
  }
}

TEST(TrimAtNul, CutsAtTheFirstNul) {
  // The string is built with an explicit length of 12, so the NULs and the junk after them are
  // really part of it; a plain literal would stop at the first NUL.
  EXPECT_EQ(TrimAtNul(std::string("AB.WAV\0\0junk", 12)), "AB.WAV");
  // A buffer of nothing but NULs cuts down to an empty string.
  EXPECT_EQ(TrimAtNul(std::string(300, '\0')), "");
  EXPECT_EQ(TrimAtNul("whole"), "whole");
}

// WAV is listed twice, so the first entry must win; "WA" is a two-letter type.
const std::vector<MediaType> kTypes = {
    {"WAV", "C:\\mIRC\\sounds\\", "WaveAudio:MCI"},
    {"MID", "C:\\mIRC\\midi\\", "Sequencer:MCI"},
    {"WA", "C:\\two\\", ""},
    {"PEG", "C:\\video\\peg\\", "C:\\players\\peg.exe"},
    {"MPE", "C:\\video\\mpe\\", "C:\\players\\mpe.exe"},
    {"WAV", "C:\\second\\", "C:\\players\\second.exe"},
    {"MP3", "C:\\mp3\\", "C:\\players\\mp3.exe"},
    {"OGG", "C:\\ogg\\", "Sequencer:mci"},
    {"AU", "C:\\au\\", ""},
};

TEST(FindMediaType, MatchesTheLastThreeCharactersUpperCased) {
  struct Case {
    std::string name;
    const char* folder;  // nullptr: no type matches
  };
  for (const Case& c : std::vector<Case>{
           {"song.wav", "C:\\mIRC\\sounds\\"},  // first of the two WAV entries
           {"SONG.WAV", "C:\\mIRC\\sounds\\"},
           {"Song.Wav", "C:\\mIRC\\sounds\\"},
           {"drumWAV", "C:\\mIRC\\sounds\\"},   // no dot needed
           {"SONGWA~1.WAV", "C:\\mIRC\\sounds\\"},  // a short (8.3) name
           {"clip.mpeg", "C:\\video\\peg\\"},   // last three, not the extension
           {"C:\\other\\tune.mid", "C:\\mIRC\\midi\\"},
           {"x.wa", nullptr},                   // two-letter type: ".wa" is compared
           {"wa", nullptr},                     // names shorter than three match nothing
           {"au", nullptr},
           {"a.au", nullptr},
           {"", nullptr},
           {"song.wav ", nullptr},              // the trailing space counts
           {"x.flac", nullptr},
       }) {
    // For clip.mpeg the compared text is PEG, not the extension. The two-letter WA never equals a
    // three-character tail such as .WA.
    const MediaType* t = FindMediaType(kTypes, c.name);
    if (c.folder == nullptr) {
      EXPECT_EQ(t, nullptr) << c.name << " matched " << (t ? t->Type : "");
    } else {
      // ASSERT stops the case here, so a null result is never dereferenced on the next line.
      ASSERT_NE(t, nullptr) << c.name;
      EXPECT_EQ(t->Folder, c.folder) << c.name;
    }
  }
}

TEST(FindMediaType, UpperCasesAccentedLetters) {
  // Upper-casing works on characters, not bytes. The last three characters here span five bytes,
  // and the lower-case accented letters must become the upper-case ones for the match to succeed.
  const std::vector<MediaType> types = {{"\xC3\x89T\xC3\x89", "C:\\e\\", ""}};  // "ÉTÉ"
  const MediaType* t = FindMediaType(types, "summer.\xC3\xA9t\xC3\xA9");     // ".été"
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Folder, "C:\\e\\");
}

TEST(LocateMediaFile, JoinsTheTypeFolderAndTheName) {
  test::FakeDialogs dialogs;
  // The folder already ends in a backslash and is joined as it is, and the name keeps its own
  // letter case.
  EXPECT_EQ(LocateMediaFile("Hello.Wav", kTypes, dialogs), "C:\\mIRC\\sounds\\Hello.Wav");
  EXPECT_EQ(LocateMediaFile("clip.mpeg", kTypes, dialogs), "C:\\video\\peg\\clip.mpeg");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(LocateMediaFile, WarnsOnOneLineEveryTimeNoTypeMatches) {
  test::FakeDialogs dialogs;
  // Nothing is remembered between calls, so the same unknown name warns again the second time.
  EXPECT_EQ(LocateMediaFile("tune.xm", kTypes, dialogs), "");
  EXPECT_EQ(LocateMediaFile("tune.xm", kTypes, dialogs), "");

  ASSERT_EQ(dialogs.messages.size(), 2u);
  const MessageRequest& m = dialogs.messages[0];
  EXPECT_EQ(m.text,
            "Echolark was unable to find the path to the file tune.xm due to a missing file definition.  "
            "Please re-configure Echolark to handle files of this type.  There may be files of this type "
            "listed in the database or another IRC user may have played a file of this type.");
  // The warning is a single paragraph with no line breaks.
  EXPECT_EQ(m.text.find('\n'), std::string::npos);
  EXPECT_EQ(m.title, "Configuration Problem Detected");
  EXPECT_EQ(m.icon, MsgIcon::Exclamation);
  EXPECT_EQ(m.buttons, MsgButtons::OK);
}

TEST(LocateMediaFile, EmptyListWarns) {
  test::FakeDialogs dialogs;
  // An empty table matches nothing, so it warns in the same way as an unknown type.
  EXPECT_EQ(LocateMediaFile("a.wav", {}, dialogs), "");
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST(MciDeviceFor, OnlyAnExactUpperCaseSuffixNamesADevice) {
  struct Case {
    std::string name;
    std::string device;
  };
  for (const Case& c : std::vector<Case>{
           {"a.wav", "WaveAudio"},
           {"C:\\x\\b.MID", "Sequencer"},
           {"c.ogg", ""},   // ":mci" in lower case is a program path
           {"d.mp3", ""},   // a program
           {"e.xm", ""},    // no type
           {"f.au", ""},
       }) {
    // A device name comes back only when the Player text ends in an upper-case :MCI. WaveAudio:MCI
    // gives WaveAudio, while Sequencer:mci and a plain program path give an empty string.
    EXPECT_EQ(MciDeviceFor(c.name, kTypes), c.device) << c.name;
  }
}

// Each test starts with no messages and an empty fake file system.
class PlayerForTest : public ::testing::Test {
 protected:
  test::FakeDialogs dialogs;
  test::FakeFileSystem fs;
};

TEST_F(PlayerForTest, GivesAnExistingPlayerSilently) {
  fs.AddFile("C:\\Players\\MP3.EXE");  // Windows names ignore case
  // The player comes back as the table spells it, not in the case under which the file was added.
  EXPECT_EQ(PlayerFor("song.mp3", kTypes, fs, dialogs), "C:\\players\\mp3.exe");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlayerForTest, NoTypeIsSilent) {
  // With no matching type, the result is empty and no message is shown; only a matched type whose
  // player cannot be used is reported.
  EXPECT_EQ(PlayerFor("song.xm", kTypes, fs, dialogs), "");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PlayerForTest, MissingOrMciPlayersAreReported) {
  fs.AddFolder("C:\\players");
  for (const std::string& name : {std::string("song.mp3"),      // player file missing
                                  std::string("C:\\d\\a.wav"),  // MCI device, not a program
                                  std::string("b.ogg")}) {      // lower-case ":mci" looked up as a file
    // Messages are cleared on each pass, so each name is shown to produce exactly one message.
    dialogs.messages.clear();
    EXPECT_EQ(PlayerFor(name, kTypes, fs, dialogs), "") << name;
    ASSERT_EQ(dialogs.messages.size(), 1u) << name;
    // The message ends with the name exactly as passed, including any folder.
    EXPECT_EQ(dialogs.messages[0].text, "Unable to find the player for the file: " + name);
    EXPECT_EQ(dialogs.messages[0].title, "Echolark");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Stop);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OK);
  }
}

TEST_F(PlayerForTest, EmptyPlayerIsReported) {
  const std::vector<MediaType> types = {{"MOD", "C:\\mod\\", ""}};
  // An empty Player string is reported in the same way as a missing file.
  EXPECT_EQ(PlayerFor("a.mod", types, fs, dialogs), "");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to find the player for the file: a.mod");
}

TEST_F(PlayerForTest, PlayerMustExistAtThatExactPath) {
  // A folder, or a pattern that other files match, is not the player.
  fs.AddFile("C:\\players\\other.exe");
  fs.AddFolder("C:\\players\\dir.exe");
  const std::vector<MediaType> types = {{"MOD", "C:\\mod\\", "C:\\players\\*.exe"},
                                        {"S3M", "C:\\s3m\\", "C:\\players\\dir.exe"}};
  // The pattern is looked up as an exact path, so the existing other.exe does not satisfy *.exe.
  EXPECT_EQ(PlayerFor("a.mod", types, fs, dialogs), "");
  // dir.exe exists, but as a folder, so it does not count as a player.
  EXPECT_EQ(PlayerFor("a.s3m", types, fs, dialogs), "");
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST(IsMircNativeType, WavAndMidOnlyByTheirLastThreeCharacters) {
  struct Case {
    std::string name;
    bool native;
  };
  for (const Case& c : std::vector<Case>{
           {"a.wav", true},
           {"B.MID", true},
           {"c.Wav", true},
           {"drumwav", true},
           {"wav", true},
           {"C:\\x\\y.mid", true},
           {"a.mp3", false},
           {"a.midi", false},
           {"av", false},
           {"", false},
       }) {
    // Only WAV and MID count, compared without case on the last three characters. a.midi ends in
    // IDI and fails, while the bare name wav passes.
    EXPECT_EQ(IsMircNativeType(c.name), c.native) << c.name;
  }
}

TEST(ShortFileName, NameOnlyOrEmpty) {
  test::FakeFileSystem fs;
  // The folder's short name plays no part in the result; only the file's own short name is
  // returned.
  fs.AddFolder("C:\\Program Files", {.shortName = "PROGRA~1"});
  fs.AddFile("C:\\Program Files\\My long sound.wav", {.shortName = "MYLONG~1.WAV"});
  fs.AddFile("C:\\Program Files\\short.wav");

  EXPECT_EQ(ShortFileName("C:\\Program Files\\My long sound.wav", fs), "MYLONG~1.WAV");
  // A file with no separate short name gives back its own name.
  EXPECT_EQ(ShortFileName("C:\\Program Files\\short.wav", fs), "short.wav");
  // A file that does not exist gives an empty string.
  EXPECT_EQ(ShortFileName("C:\\Program Files\\missing.wav", fs), "");
}

}  // namespace
}  // namespace elark
