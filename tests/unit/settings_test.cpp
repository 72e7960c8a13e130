/*
 * Tests the settings layer in two parts. First the three number readers are run against fixed text
 * cases. Then basRegistry is driven against a fake settings store, with a fake dialogs object
 * recording each warning. LoadSettings is checked for first-run defaults, for a reset on any
 * version stamp other than "3040", for per-key warnings that keep the earlier value, and for
 * carrying on after failed reads or writes. SaveSettings and the window placement calls are
 * checked by the keys they write, which the fake store records in order in store.writes.
 */
#include <gtest/gtest.h>

#include "core/AppInfo.h"
#include "core/settings/NumberReading.h"
#include "core/settings/basRegistry.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeSettingsStore.h"

namespace elark {
namespace {

using test::FakeDialogs;
using test::FakeScreen;
using test::FakeSettingsStore;

// The one warning text that every failed or refused read is expected to show.
const std::string kWarning = "An error occured while reading from the registry.  Error ignored.";

// ReadLeadingNumber takes the number at the start of the text and rounds halves to the even
// integer ("2.5" gives 2, "3.5" gives 4). It returns nullopt outside -32768..32767, and text with
// no leading number reads as 0. "32767.5" rounds to 32768 and so is out of range, and "1.5e1x"
// reads 1.5e1 = 15 before the letter stops it.
TEST(NumberReading, LeadingNumber) {
  struct Case { const char* text; std::optional<int> want; };
  const Case cases[] = {
      {"", 0},          {"abc", 0},        {"12abc", 12},     {"  7", 7},       {"-", 0},
      {"32767", 32767}, {"32768", std::nullopt}, {"-32768", -32768}, {"-32769", std::nullopt},
      {"2.5", 2},       {"3.5", 4},        {"-2.5", -2},      {"32767.5", std::nullopt},
      {"1e3", 1000},    {"3040", 3040},    {"1 2", 1},        {".5", 0},       {"1.5e1x", 15},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLeadingNumber(c.text), c.want) << '"' << c.text << '"';
}

// ReadStrictInteger allows spaces around the number but refuses any other trailing text. Empty or
// all-space text gives nullopt instead of 0. "2.5" still rounds to 2, and "40000" is past the
// 16-bit range.
TEST(NumberReading, StrictInteger) {
  struct Case { const char* text; std::optional<int> want; };
  const Case cases[] = {
      {"", std::nullopt}, {" 5 ", 5}, {"5x", std::nullopt}, {"abc", std::nullopt}, {"2.5", 2},
      {"0", 0}, {"2", 2}, {"-1", -1}, {"40000", std::nullopt}, {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadStrictInteger(c.text), c.want) << '"' << c.text << '"';
}

// ReadDecimal is strict in the same way as ReadStrictInteger but keeps fractions and returns a
// float.
TEST(NumberReading, Decimal) {
  EXPECT_EQ(ReadDecimal("1.5"), 1.5f);
  EXPECT_EQ(ReadDecimal(" 300 "), 300.0f);
  EXPECT_EQ(ReadDecimal("-20"), -20.0f);
  EXPECT_EQ(ReadDecimal("12x"), std::nullopt);
  EXPECT_EQ(ReadDecimal(""), std::nullopt);
  EXPECT_EQ(ReadDecimal("1e60"), std::nullopt);  // beyond single precision
}

// Each test gets a fresh fake store, dialogs and screen. basRegistry is given the program folder,
// which the expected default paths join with the data file names.
class SettingsTest : public ::testing::Test {
 protected:
  FakeSettingsStore store;
  FakeDialogs dialogs;
  FakeScreen screen;
  basRegistry reg{store, dialogs, screen, "C:\\Program Files\\Echolark"};
  Settings s;

  // Writes the defaults into the empty store, then forgets those writes and messages so a test
  // sees only what its own load or save does.
  void FirstLoad() {
    reg.LoadSettings(s);
    store.writes.clear();
    dialogs.messages.clear();
  }
};

TEST_F(SettingsTest, FirstLoadWritesEveryDefaultWithoutMessage) {
  reg.LoadSettings(s);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(store.Get("Version", "CurrentVersion"), "3040");
  EXPECT_EQ(store.Get("Data Files", "Database"), "C:\\Program Files\\Echolark\\Elark32.sdb");
  EXPECT_EQ(store.Get("Data Files", "LogFile"), "C:\\Program Files\\Echolark\\Elark32.cat");
  EXPECT_EQ(store.Get("Options", "Display Wizard"), "1");
  EXPECT_EQ(store.Get("Options", "Channel Lock"), "#");
  EXPECT_EQ(store.Get("Window", "MainLeft"), "300");
  EXPECT_EQ(store.Get("Window", "CatchListWidth"), "6000");
  // The default CatchListLeft is the screen width in twips less the list width: 1024 * 15 - 6000 =
  // 9360.
  EXPECT_EQ(store.Get("Window", "CatchListLeft"), std::to_string(1024 * 15 - 6000));
  EXPECT_EQ(store.Get("Window", "CatchListHeight"), "4380");
  // Written in the documented order: version first, window placement last.
  ASSERT_FALSE(store.writes.empty());
  EXPECT_EQ(store.writes.front(), (FakeSettingsStore::Key{"Version", "CurrentVersion"}));
  EXPECT_EQ(store.writes[1], (FakeSettingsStore::Key{"Data Files", "Executable"}));
  EXPECT_EQ(store.writes.back(), (FakeSettingsStore::Key{"Window", "CatchListTop"}));
  // The groups add up to 66 writes, so a key added to or dropped from the defaults changes this
  // count.
  EXPECT_EQ(store.writes.size(), 1u + 6 + 1 + 8 + 4 + 9 + 31 + 6);

  // And loaded into the live settings.
  EXPECT_EQ(s.Executable, "C:\\mIRC\\mIRC32.exe");
  EXPECT_TRUE(s.MediaTypes.empty());
  // With no media types loaded, the selection index is -1 rather than 0.
  EXPECT_EQ(s.SelectedMediaType, -1);
  EXPECT_EQ(s.Categories[0], "Uncategorised");
  EXPECT_EQ(s.Categories[1], "Category 1");
  EXPECT_EQ(s.Categories[30], "Category 30");
  EXPECT_EQ(s.PlayComments, std::vector<std::string>{"Played with Echolark"});
  EXPECT_EQ(s.CatchComments, std::vector<std::string>{"- Caught with Echolark"});
  EXPECT_EQ(s.TimedDelay, "90");
  EXPECT_EQ(s.AutoCatch, 1);
  EXPECT_EQ(s.DisplayName, 1);
  EXPECT_EQ(s.DisplayComment, 0);
}

TEST_F(SettingsTest, OtherReleaseStampResetsEverything) {
  // An older and a newer stamp both count as another release, so the check is equality with
  // "3040", not order.
  for (const char* stamp : {"3039", "3041"}) {
    store.values.clear();
    store.values[{"Version", "CurrentVersion"}] = stamp;
    store.values[{"Media Files", "NumFiles"}] = "2";
    store.values[{"Media Files", "0Type"}] = "WAV";
    store.values[{"Media Files", "1Type"}] = "MID";
    store.values[{"Options", "Display Wizard"}] = "0";
    store.values[{"Categories", "Category3"}] = "Laughs";
    s = Settings{};
    reg.LoadSettings(s);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(store.Get("Version", "CurrentVersion"), "3040");
    // The reset writes a count of 0 media files, so the stale numbered keys past that count are
    // never read.
    EXPECT_EQ(store.Get("Media Files", "NumFiles"), "0");
    EXPECT_EQ(store.Get("Media Files", "0Type"), "WAV");  // left behind, not listed
    EXPECT_EQ(store.Get("Options", "Display Wizard"), "1");
    EXPECT_TRUE(s.MediaTypes.empty());
    EXPECT_EQ(s.Categories[3], "Category 3");
  }
}

TEST_F(SettingsTest, MediaTypesLoadAsParallelListsWithFirstSelected) {
  FirstLoad();
  store.values[{"Media Files", "NumFiles"}] = "2";
  store.values[{"Media Files", "0Type"}] = "WAV";
  store.values[{"Media Files", "0Folder"}] = "C:\\mIRC\\sounds";
  store.values[{"Media Files", "0Player"}] = "WaveAudio:MCI";
  store.values[{"Media Files", "1Type"}] = "MP3";
  // 1Folder and 1Player absent: empty items
  reg.LoadSettings(s);
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(s.MediaTypes.size(), 2u);
  EXPECT_EQ(s.MediaTypes[0].Folder, "C:\\mIRC\\sounds");
  EXPECT_EQ(s.MediaTypes[1].Type, "MP3");
  EXPECT_EQ(s.MediaTypes[1].Folder, "");
  // Loading a non-empty media list selects its first entry.
  EXPECT_EQ(s.SelectedMediaType, 0);
}

TEST_F(SettingsTest, MissingDisplayKeyWarnsOnceAndKeepsThatBox) {
  FirstLoad();
  store.values.erase({"Display", "Size"});
  store.values[{"Display", "Artist"}] = "1";
  s.DisplaySize = 2;  // what the box showed before this load
  reg.LoadSettings(s);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kWarning);
  EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OK);
  EXPECT_EQ(dialogs.messages[0].title, "Echolark");
  // The missing key leaves DisplaySize as it was before this load. The other Display keys still
  // load, with a single warning for the single missing key.
  EXPECT_EQ(s.DisplaySize, 2);
  EXPECT_EQ(s.DisplayArtist, 1);
  EXPECT_EQ(s.DisplayLength, 1);
  EXPECT_EQ(store.Get("Display", "Size"), "<absent>");  // nothing rewritten
}

TEST_F(SettingsTest, BadFlagValuesWarnAndKeepEarlierValue) {
  FirstLoad();
  store.values[{"Data Files", "Auto-Start"}] = "3";   // not a check state
  store.values[{"Data Files", "Delegate"}] = "2";     // indeterminate is allowed
  store.values[{"Display", "Title"}] = "1x";          // strict reading refuses letters
  store.values[{"Options", "Timed"}] = "1abc";        // leading reading takes the digits
  reg.LoadSettings(s);
  // Two warnings are expected. Auto-Start "3" is not 0, 1 or 2, and Title "1x" fails the strict
  // reader. "Timed" uses the leading reader, so it reads 1 without complaint.
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{kWarning, kWarning}));
  // Each refused value keeps what FirstLoad put there.
  EXPECT_EQ(s.AutoStart, 0);
  EXPECT_EQ(s.Delegate, 2);
  EXPECT_EQ(s.DisplayTitle, 0);
  EXPECT_EQ(s.Timed, 1);
}

TEST_F(SettingsTest, TimedDelayShowsTheNumberOfItsDigits) {
  FirstLoad();
  // TimedDelay is kept as text. Digits after leading spaces are kept, no digits gives "0", and
  // "7.5" keeps its fraction rather than rounding as ReadLeadingNumber would.
  const std::pair<const char*, const char*> cases[] = {{"45abc", "45"}, {"", "0"}, {"abc", "0"}, {"  120", "120"}, {"7.5", "7.5"}};
  for (auto [stored, shown] : cases) {
    store.values[{"Options", "TimedDelay"}] = stored;
    reg.LoadSettings(s);
    EXPECT_EQ(s.TimedDelay, shown) << stored;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsTest, FailingReadsWarnPerStepAndLoadingGoesOn) {
  FirstLoad();
  store.failReads.insert({"Data Files", "Executable"});
  store.failReads.insert({"Comments", "PlayComment0"});
  store.values[{"Data Files", "Database"}] = "D:\\sounds.sdb";
  s.Executable = "kept";
  reg.LoadSettings(s);
  // There is one warning per failing read. Executable keeps its earlier value, and the next key,
  // Database, still loads.
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(s.Executable, "kept");
  EXPECT_EQ(s.Database, "D:\\sounds.sdb");
  // A failed read of the first play comment leaves the play comment list empty.
  EXPECT_TRUE(s.PlayComments.empty());
}

TEST_F(SettingsTest, CommentsAreKeptSortedIgnoringCase) {
  FirstLoad();
  store.values[{"Comments", "NumPlayComments"}] = "5";
  store.values[{"Comments", "PlayComment0"}] = "zebra";
  store.values[{"Comments", "PlayComment1"}] = "\xC3\x89mile";   // "Emile" with a capital E-acute
  store.values[{"Comments", "PlayComment2"}] = "Apple";
  store.values[{"Comments", "PlayComment3"}] = "\xC3\xA9" "clair";  // "eclair" with a small e-acute
  store.values[{"Comments", "PlayComment4"}] = "banana";
  reg.LoadSettings(s);
  // Case is folded before comparing, accented letters included. Both accented entries sort after
  // the plain ASCII ones by their lead byte. Once the capital E-acute folds to the small one, "c"
  // before "m" puts the eclair entry first.
  EXPECT_EQ(s.PlayComments,
            (std::vector<std::string>{"Apple", "banana", "zebra", "\xC3\xA9" "clair", "\xC3\x89mile"}));
}

TEST_F(SettingsTest, SaveCategoriesOnlyTouchesTheNames) {
  FirstLoad();
  s.Categories[5] = "Movie quotes";
  s.Executable = "X:\\changed.exe";
  reg.SaveSettings(s, false);
  // SaveSettings with false writes the 31 category names, Category0 to Category30 in order, and
  // nothing else. That is why the changed Executable keeps its stored value.
  ASSERT_EQ(store.writes.size(), 31u);
  for (int n = 0; n < 31; ++n)
    EXPECT_EQ(store.writes[n], (FakeSettingsStore::Key{"Categories", "Category" + std::to_string(n)}));
  EXPECT_EQ(store.Get("Categories", "Category5"), "Movie quotes");
  EXPECT_EQ(store.Get("Data Files", "Executable"), "C:\\mIRC\\mIRC32.exe");
}

TEST_F(SettingsTest, SaveAllRoundTripsThroughLoad) {
  FirstLoad();
  s.MediaTypes = {{"WAV", "C:\\s", "WaveAudio:MCI"}, {"MP3", "D:\\m", "C:\\p.exe"}};
  s.PlayComments = {"a", "b"};
  s.AutoStart = 1;
  s.TimedDelay = "120";
  s.DisplayComment = 1;
  reg.SaveSettings(s, true);
  // A full save also writes the current version stamp, so the next load does not reset everything.
  EXPECT_EQ(store.Get("Version", "CurrentVersion"), "3040");
  Settings loaded;
  reg.LoadSettings(loaded);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(loaded.MediaTypes.size(), 2u);
  EXPECT_EQ(loaded.MediaTypes[1].Player, "C:\\p.exe");
  EXPECT_EQ(loaded.PlayComments, s.PlayComments);
  EXPECT_EQ(loaded.AutoStart, 1);
  EXPECT_EQ(loaded.TimedDelay, "120");
  EXPECT_EQ(loaded.DisplayComment, 1);
}

TEST_F(SettingsTest, PlacementPastTheRightEdgeComesBackTwentyPixelsIn) {
  FirstLoad();
  WindowPlacement w;
  w.Width = 606 * 15;
  w.Height = 780;
  store.values[{"Window", "MainLeft"}] = std::to_string(1024 * 15 - 100);
  store.values[{"Window", "MainTop"}] = "1500";
  // Without size restore, only Left and Top change. A Left of 15260 plus the 9090-twip width
  // passes the 15360-twip screen edge, so Left falls back to 300 twips, which is 20 pixels at 15
  // twips each.
  reg.RestoreWindowPlacement(w, "Main", false);
  EXPECT_EQ(w.Left, 300);
  EXPECT_EQ(w.Top, 1500);
  EXPECT_EQ(w.Width, 606 * 15);  // size not restored

  // The same rule holds at the bottom: 11510 + 780 passes 768 * 15 = 11520, so Top becomes 300.
  store.values[{"Window", "MainTop"}] = std::to_string(768 * 15 - 10);
  reg.RestoreWindowPlacement(w, "Main", false);
  EXPECT_EQ(w.Top, 300);
}

TEST_F(SettingsTest, PlacementWithSizeAndMinimizedSave) {
  FirstLoad();
  WindowPlacement w;
  reg.RestoreWindowPlacement(w, "CatchList", true);
  EXPECT_EQ(w.Width, 6000);
  EXPECT_EQ(w.Height, 4380);
  EXPECT_EQ(w.Left, 1024 * 15 - 6000);  // touching the right edge is allowed
  EXPECT_EQ(w.Top, 2250);

  w.Left = 12.5;
  w.Minimized = true;
  // A minimized window saves nothing, so its minimized coordinates never replace the stored place.
  reg.SaveWindowPlacement(w, "CatchList", true);
  EXPECT_TRUE(store.writes.empty());
  w.Minimized = false;
  reg.SaveWindowPlacement(w, "CatchList", true);
  EXPECT_EQ(store.Get("Window", "CatchListLeft"), "12.5");
  // A size-saving call writes four keys, and a fractional Left is stored as "12.5".
  EXPECT_EQ(store.writes.size(), 4u);
}

TEST_F(SettingsTest, FailingDefaultWriteWarnsAndLoadingContinues) {
  // This write fails partway through the defaults, after the Data Files keys have already been
  // written.
  store.failWrites.insert({"Options", "Timed"});
  store.values[{"Data Files", "Executable"}] = "before";
  reg.LoadSettings(s);
  // One warning for the defaults, then one for each "Display" key they never reached.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(1 + 9, kWarning));
  EXPECT_EQ(store.Get("Data Files", "Executable"), "C:\\mIRC\\mIRC32.exe");  // written before the failure
  EXPECT_EQ(s.Executable, "C:\\mIRC\\mIRC32.exe");
}

}  // namespace
}  // namespace elark
