/*
 * Plays single sounds through bas().PlayFile and checks the exact lines sent to mIRC, the external
 * player commands started, and the message boxes and play-error window shown. The fixture turns
 * every display switch off, so each case turns on only the pieces it checks, and CommentOf cuts a
 * broadcast down to its comment. Table tests copy the settings, play state, selections and
 * regional format they change, then restore them after each case and press MODE, so no case sees
 * another's changes. Every play that reaches mIRC is expected to send "/splay stop" first and then
 * its play line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fakes/PlayFixture.h"

namespace elark {
namespace {

// The suffix each broadcast comment starts with, even with every display switch off. The comment
// pieces follow it, each after " - ".
const std::string kWeb = " - https://echolark.example.org/";

// One play of one sound, end to end: the record found, the command line composed and
// sent, the comment's pieces, and what the user sees when it cannot be done.
class PlaySoundTest : public test::PlayFixture {
 protected:
  // With these flags off, a comment is only kWeb plus whatever a case turns on.
  void SetUp() override {
    PlayFixture::SetUp();
    Settings& s = settings();
    for (int* flag : {&s.DisplayName, &s.DisplaySize, &s.DisplayLength, &s.DisplayCategory, &s.DisplayArtist,
                      &s.DisplayTitle, &s.DisplayComment, &s.RandomPlayComment})
      *flag = 0;
  }
  // Plays the sound and gives the comment of the broadcast "/sound SHORT...".
  std::string CommentOf(const test::Sound& sound) {
    // Expects exactly the stop line and then a broadcast headed by the short name, or by the name
    // when the sound has no short name. Anything else is reported with the lines, dialog texts and
    // play-error text, and "<failed>" is returned so the comparison fails as well. The comment
    // returned is what follows the head, so it starts with kWeb.
    MakeSounds({sound});
    PlayModeOn();
    Received();
    bas().PlayFile(sound.name, false);
    std::vector<std::string> got = Received();
    const std::string head = "/sound " + (sound.shortName.empty() ? sound.name : sound.shortName);
    if (got.size() != 2 || got[0] != "/splay stop" || got[1].rfind(head, 0) != 0) {
      ADD_FAILURE() << "unexpected lines: " << ::testing::PrintToString(got) << " / "
                    << ::testing::PrintToString(dialogs.Texts()) << " / " << PlayErrorText();
      return "<failed>";
    }
    return got[1].substr(head.size());
  }
};

TEST_F(PlaySoundTest, CommentPieces) {
  // Fields in order: name, category, artist, title, comment, size, length in ms, short name. The
  // File piece shows the short name.
  const test::Sound base{"hello.wav", 3, "Ann", "Hi", "Nice", 1234, 3500, "HELLO.WAV"};
  struct Case {
    const char* name;
    std::function<void(Settings&, PlayState&, test::Sound&, test::FakeRegional&, Selections&)> setup;
    std::string comment;
  };
  const Case cases[] = {
      {"every switch off", [](auto&, auto&, auto&, auto&, auto&) {}, kWeb},
      {"file name", [](Settings& s, auto&, auto&, auto&, auto&) { s.DisplayName = 1; }, kWeb + " - File: HELLO.WAV"},
      {"size with separators", [](Settings& s, auto&, auto&, auto&, auto&) { s.DisplaySize = 1; },
       kWeb + " - Size: 1,234"},
      {"size of millions", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplaySize = 1; x.size = 1234567; },
       kWeb + " - Size: 1,234,567"},
      {"size below a thousand", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplaySize = 1; x.size = 0; },
       kWeb + " - Size: 0"},
      {"regional separators", [](Settings& s, auto&, auto&, test::FakeRegional& r, auto&) {
         // Separators come from the regional fake: with "." for thousands and "," for decimals,
         // 1234 reads "1.234" and 3500 ms reads "3,5".
         s.DisplaySize = 1; s.DisplayLength = 1; r.thousands = "."; r.decimal = ",";
       }, kWeb + " - Size: 1.234 - Length: 3,5 seconds"},
      {"length", [](Settings& s, auto&, auto&, auto&, auto&) { s.DisplayLength = 1; }, kWeb + " - Length: 3.5 seconds"},
      {"length rounds half up", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplayLength = 1; x.lengthMs = 3250; },
       kWeb + " - Length: 3.3 seconds"},
      {"zero length", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplayLength = 1; x.lengthMs = 0; }, kWeb},
      {"type without device", [](Settings& s, auto&, auto&, auto&, auto&) {
         // With no player for hello.wav's type (MediaTypes[0] here), the length piece is left out.
         s.DisplayLength = 1; s.MediaTypes[0].Player = "";
       }, kWeb},
      {"category", [](Settings& s, auto&, auto&, auto&, auto&) { s.DisplayCategory = 1; }, kWeb + " - Category: Category 3"},
      {"category 0", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplayCategory = 1; x.category = 0; }, kWeb},
      {"category beyond the list", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplayCategory = 1; x.category = 31; },
       kWeb},
      {"negative category", [](Settings& s, auto&, test::Sound& x, auto&, auto&) { s.DisplayCategory = 1; x.category = -4; },
       kWeb},
      {"artist, title, comment", [](Settings& s, auto&, auto&, auto&, auto&) {
         s.DisplayArtist = s.DisplayTitle = s.DisplayComment = 1;
       }, kWeb + " - Artist: Ann - Title: Hi - Comment: Nice"},
      {"empty fields", [](Settings& s, auto&, test::Sound& x, auto&, auto&) {
         // Empty artist, title and comment are left out, not shown with empty values.
         s.DisplayArtist = s.DisplayTitle = s.DisplayComment = 1; x.artist = x.title = x.comment = "";
       }, kWeb},
      {"away notice", [](Settings& s, PlayState& p, auto&, auto&, auto&) { p.AwayMode = true; s.TimedDelay = "120"; },
       kWeb + " - AWAY FROM COMPUTER, playing a random sound every 120 seconds"},
      {"random comment", [](Settings& s, auto&, auto&, auto&, Selections& sel) {
         // A random comment needs both the switch and at least one selected comment; the next two
         // cases each lack one of them.
         s.RandomPlayComment = 1; sel.SelectedPlayComments = {"Enjoy!"};
       }, kWeb + " - Enjoy!"},
      {"random comment switch off", [](auto&, auto&, auto&, auto&, Selections& sel) { sel.SelectedPlayComments = {"Enjoy!"}; },
       kWeb},
      {"no comment selected", [](Settings& s, auto&, auto&, auto&, Selections& sel) {
         s.RandomPlayComment = 1; sel.SelectedPlayComments.clear();
       }, kWeb},
      {"everything, in order", [](Settings& s, PlayState& p, auto&, auto&, Selections& sel) {
         // Everything on shows the order of the pieces: random comment, away notice, File, Size,
         // Length, Category, Artist, Title, Comment. The away notice uses the default delay of 90.
         s.DisplayName = s.DisplaySize = s.DisplayLength = s.DisplayCategory = s.DisplayArtist = s.DisplayTitle =
             s.DisplayComment = s.RandomPlayComment = 1;
         sel.SelectedPlayComments = {"Enjoy!"};
         p.AwayMode = true;
       }, kWeb + " - Enjoy! - AWAY FROM COMPUTER, playing a random sound every 90 seconds - File: HELLO.WAV"
              " - Size: 1,234 - Length: 3.5 seconds - Category: Category 3 - Artist: Ann - Title: Hi - Comment: Nice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from the same start.
    Settings& s = settings();
    // Copies are taken before setup because the lambdas edit the settings, state, sound and
    // selections in place through references.
    const Settings saved = s;
    const Selections savedSel = play().selections();
    test::Sound sound = base;
    c.setup(s, state(), sound, regional, play().selections());
    EXPECT_EQ(CommentOf(sound), c.comment);
    // Leaves play mode and restores everything the setup could have changed, so the next case
    // starts from the same base.
    Press("MODE");
    s = saved;
    play().selections() = savedSel;
    state() = PlayState{};
    regional = test::FakeRegional{};
    bas().ClearPlayList();
  }
}

// Shows which lines and player commands one play produces. Native types (wav, mid) go to mIRC as
// PlayCommand, or as LocalCommand with no comment when LocalPlay is on, with the channel before
// the short name when one is locked. Other types start the configured player minimized on the
// quoted full path. They broadcast a /CTCP SOUND line only when a channel is locked and neither
// local play nor local-only is on.
TEST_F(PlaySoundTest, CommandShapes) {
  // The mp3's full path, as the player receives it in quotes.
  const std::string mp3 = std::string(kMp3) + "song.mp3";
  struct Case {
    const char* name;
    std::string sound;
    std::function<void(Settings&, PlayState&)> setup;
    // The second argument to PlayFile; native types ignore it.
    bool localOnly;
    std::vector<std::string> lines;
    std::vector<std::string> started;  // player command lines
    std::string message;               // the one box shown, if any
  };
  const Case cases[] = {
      {"native, no channel", "hello.wav", [](auto&, auto&) {}, false, {"/splay stop", "/sound HELLO.WAV" + kWeb}, {}, ""},
      {"native, channel locked", "hello.wav", [](auto&, PlayState& p) { p.LockedChannel = "#chat"; }, false,
       {"/splay stop", "/sound #chat HELLO.WAV" + kWeb}, {}, ""},
      {"native, own commands", "hello.wav", [](Settings& s, auto&) { s.PlayCommand = "/msound"; }, false,
       {"/splay stop", "/msound HELLO.WAV" + kWeb}, {}, ""},
      {"native, local play", "hello.wav", [](auto&, PlayState& p) { p.LocalPlay = true; p.LockedChannel = "#chat"; }, false,
       {"/splay stop", "/splay HELLO.WAV"}, {}, ""},
      {"native, local command", "tune.mid", [](Settings& s, PlayState& p) { p.LocalPlay = true; s.LocalCommand = "/play"; },
       false, {"/splay stop", "/play TUNE.MID"}, {}, ""},
      {"native ignores local-only", "hello.wav", [](auto&, auto&) {}, true, {"/splay stop", "/sound HELLO.WAV" + kWeb}, {}, ""},
      {"other type, channel locked", "song.mp3", [](auto&, PlayState& p) { p.LockedChannel = "#chat"; }, false,
       {"/splay stop", "/CTCP #chat SOUND SONG.MP3" + kWeb}, {std::string(kPlayer) + " \"" + mp3 + "\""}, ""},
      {"other type, local play", "song.mp3", [](auto&, PlayState& p) { p.LocalPlay = true; p.LockedChannel = "#chat"; },
       false, {"/splay stop"}, {std::string(kPlayer) + " \"" + mp3 + "\""}, ""},
      {"other type, local only", "song.mp3", [](auto&, PlayState& p) { p.LockedChannel = "#chat"; }, true,
       {"/splay stop"}, {std::string(kPlayer) + " \"" + mp3 + "\""}, ""},
      {"other type, no channel", "song.mp3", [](auto&, auto&) {}, false, {"/splay stop"},
       {std::string(kPlayer) + " \"" + mp3 + "\""}, "Please lock onto a channel to broadcast the file " + mp3},
      {"other type on an MCI device", "song.mp3", [](Settings& s, PlayState& p) {
         // An MCI device is not an external player: nothing starts and the user is asked to
         // configure one.
         s.MediaTypes[2].Player = "MPEGVideo:MCI"; p.LockedChannel = "#chat";
       }, false, {"/splay stop"}, {}, "Please configure an external player for the file: " + mp3},
      {"player missing", "song.mp3", [](Settings& s, PlayState& p) {
         // A player path that does not exist starts nothing.
         s.MediaTypes[2].Player = "C:\\players\\gone.exe"; p.LockedChannel = "#chat";
       }, false, {"/splay stop"}, {}, "Unable to find the player for the file: " + mp3},
      {"type not configured", "song.mp3", [](Settings& s, auto&) { s.MediaTypes.pop_back(); }, false, {"/splay stop"}, {},
       "Echolark was unable to find the path to the file song.mp3 due to a missing file definition.  Please "
       "re-configure Echolark to handle files of this type.  There may be files of this type listed in the database "
       "or another IRC user may have played a file of this type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings saved = settings();
    MakeSounds({{"hello.wav", 0, "", "", "", 10, 1000, "HELLO.WAV"},
                {"tune.mid", 0, "", "", "", 10, 1000, "TUNE.MID"},
                {"song.mp3", 0, "", "", "", 10, -1, "SONG.MP3"}});
    PlayModeOn();
    c.setup(settings(), state());
    Received();
    shell.started.clear();
    dialogs.messages.clear();
    bas().PlayFile(c.sound, c.localOnly);
    EXPECT_EQ(Received(), c.lines);
    EXPECT_EQ(shell.started, c.started);
    // Every started player is started minimized.
    if (!c.started.empty()) EXPECT_TRUE(shell.lastMinimized);
    EXPECT_EQ(dialogs.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // None of these count as play errors; problems here are shown in a message box.
    EXPECT_EQ(PlayErrorText(), "<none>");
    Press("MODE");
    settings() = saved;
    state() = PlayState{};
  }
}

// Each problem has its own icon: Exclamation for no channel, Information for an MCI device, Stop
// for no player. The last-played path is set once the type is found, even if nothing was sent. It
// is kept when a later sound's type is unknown.
TEST_F(PlaySoundTest, MessageIconsAndLastPlayedFile) {
  MakeSounds({{"song.mp3", 0, "", "", "", 10, -1, "SONG.MP3"}, {"other.ogg"}});
  PlayModeOn();
  bas().PlayFile("song.mp3", false);  // no channel locked
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  // The type was found, so this is the sound the user can delete, though nothing was sent.
  EXPECT_EQ(state().LastPlayedFile, std::string(kMp3) + "song.mp3");
  settings().MediaTypes[2].Player = "MPEGVideo:MCI";
  bas().PlayFile("song.mp3", false);
  EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Information);
  // An empty player for the mp3 type.
  settings().MediaTypes[2].Player = "";
  bas().PlayFile("song.mp3", false);
  EXPECT_EQ(dialogs.messages.back().icon, MsgIcon::Stop);
  // No type found: the path of the last sound stays.
  bas().PlayFile("other.ogg", false);
  EXPECT_EQ(dialogs.messages.back().title, "Configuration Problem Detected");
  EXPECT_EQ(state().LastPlayedFile, std::string(kMp3) + "song.mp3");
}

// Failures while sending to mIRC or starting a player go to the play-error window instead of a
// box. Its text names the sound and adds the system's reason. The countdown is set to 5, and the
// window unloads itself after five seconds.
TEST_F(PlaySoundTest, FailuresShowThePlayErrorWindowAndRetryInFiveSeconds) {
  settings().DisplaySize = 1;
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    std::string sound;
    std::string text;
  };
  const Case cases[] = {
      {"mIRC gone", [&] { dde.open = false; }, "hello.wav",
       "Unable to communicate with mIRC or could not play hello.wav.\nNo DDE conversation with mIRC is open."},
      {"mIRC refuses", [&] { dde.pokeError = "The DDE server refused the data."; }, "hello.wav",
       "Unable to communicate with mIRC or could not play hello.wav.\nThe DDE server refused the data."},
      {"file gone", [&] { files.Delete(PathOf("gone.wav")); }, "gone.wav",
       "Unable to communicate with mIRC or could not play gone.wav.\nThe system cannot find the file specified."},
      {"media layer cannot open it", [] {}, "broken.wav",
       "Unable to communicate with mIRC or could not play broken.wav.\n"
       "The specified file cannot be played on the specified MCI device."},
      {"player cannot start", [&] { shell.startFailure = "Access is denied."; state().LockedChannel = "#x"; }, "song.mp3",
       "Unable to communicate with mIRC or could not play song.mp3.\nAccess is denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSounds({{"hello.wav"}, {"gone.wav"}, {"broken.wav", 0, "", "", "", 10, -1}, {"song.mp3", 0, "", "", "", 10, -1}});
    PlayModeOn();
    // The countdown is forced to -2 first, so the 5 seen afterwards comes from the failure.
    bas().SetAutoPlayCountdown(-2);
    c.breakIt();
    dialogs.messages.clear();
    bas().PlayFile(c.sound, false);
    EXPECT_EQ(PlayErrorText(), c.text);
    EXPECT_TRUE(svc().PlayError().Visible());
    EXPECT_TRUE(dialogs.messages.empty());  // the window asks nothing
    EXPECT_EQ(Countdown(), "5");
    Seconds(5);
    EXPECT_FALSE(svc().PlayError().Loaded());  // gone by itself
    Press("MODE");
    // Restores the fakes that a case may have broken, so the next case plays normally.
    dde.open = true;
    dde.pokeError.reset();
    shell.startFailure.clear();
    state() = PlayState{};
  }
}

// A name that no record has plays nothing, rather than whatever record was current.
TEST_F(PlaySoundTest, NameWithoutRecordPlaysNothing) {
  MakeSounds({{"hello.wav"}, {"other.wav"}});
  PlayModeOn();
  // The search leaves other.wav as the current record; the play must still not use it.
  svc().Db().Search("Filename", "=", "other.wav");
  Received();
  bas().PlayFile("nothere.wav", false);
  EXPECT_EQ(Received(), std::vector<std::string>{});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Unable to play the sound nothere.wav.");
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  EXPECT_EQ(state().LastPlayedFile, "");
  // The store failing is told the same way.
  svc().Db().Close();
  bas().PlayFile("hello.wav", false);
  EXPECT_EQ(dialogs.messages.back().text, "Unable to play the sound hello.wav.");
  EXPECT_EQ(Received(), std::vector<std::string>{});
}

// One play is one command line: line breaks and other control characters in records,
// comments and the channel are left out; mIRC's formatting codes stay.
TEST_F(PlaySoundTest, CommandLineCarriesNoControlCharacters) {
  Settings& s = settings();
  // Every text piece is on, so each field carrying control characters reaches the line.
  s.DisplayTitle = s.DisplayArtist = s.DisplayComment = s.RandomPlayComment = 1;
  MakeSounds({{"hello.wav", 0, "A\r\nB", std::string("\x02") + "bold\x02 \x03" "4red \x0Fplain \x16rev \x1Funder",
               std::string("x\ty") + '\0' + "z\x7F\x1B", 10, 1000, "HELLO.WAV"}});
  play().selections().SelectedPlayComments = {"two\nlines"};
  PlayModeOn();
  // The typed channel carries CR LF. It is locked with # added and kept as typed; only the sent
  // line drops the two characters.
  dialogs.inputAnswers = {std::string("ch\r\nan")};
  Press("LOCK");
  EXPECT_EQ(state().LockedChannel, "#ch\r\nan");  // what was typed, kept as typed
  Received();
  bas().PlayFile("hello.wav", false);
  const std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 2u);
  // CR, LF, tab, NUL, DEL and ESC are dropped from the random comment, artist, comment and
  // channel. The bytes 0x02, 0x03, 0x0F, 0x16 and 0x1F stay in the title.
  EXPECT_EQ(got[1], "/sound #chan HELLO.WAV" + kWeb + " - twolines - Artist: AB - Title: \x02" "bold\x02 \x03" "4red \x0F"
                    "plain \x16rev \x1Funder - Comment: xyz");
}

// mIRC is only ever given the platform's short name of a file in its media folder.
TEST_F(PlaySoundTest, OnlyShortNamesOfFilesInTheirFolderReachMirc) {
  // One name climbs out of the media folder and one lies below it. Both are refused through the
  // play-error window: only the stop line is sent and no last-played path is set.
  MakeSounds({{"hello.wav"}, {"..\\secret.wav"}, {"sub\\deep.wav"}});
  // A file with a short name exists at this path, so that file is present and has a short name.
  files.AddFile("C:\\snd\\secret.wav", test::FakeFileOptions{.size = 5, .shortName = "SECRET.WAV"});
  settings().DisplayLength = 0;
  PlayModeOn();
  for (const char* name : {"..\\secret.wav", "sub\\deep.wav"}) {
    SCOPED_TRACE(name);
    Received();
    bas().PlayFile(name, false);
    EXPECT_EQ(Received(), std::vector<std::string>{"/splay stop"});
    EXPECT_EQ(PlayErrorText(), "Unable to communicate with mIRC or could not play " + std::string(name) +
                                   ".\nThe file " + std::string(kWav) + name + " is not in its media folder.");
    EXPECT_EQ(state().LastPlayedFile, "");
  }
  // A file that is not there has no short name: nothing goes out with an empty name.
  settings().DisplaySize = 0;
  settings().DisplayName = 0;
  files.Delete(PathOf("hello.wav"));
  // The missing file is refused the same way in broadcast and in local play.
  for (bool local : {false, true}) {
    state().LocalPlay = local;
    Received();
    bas().PlayFile("hello.wav", false);
    EXPECT_EQ(Received(), std::vector<std::string>{"/splay stop"});
    EXPECT_EQ(PlayErrorText(),
              "Unable to communicate with mIRC or could not play hello.wav.\nThe system cannot find the file specified.");
  }
}

}  // namespace
}  // namespace elark
