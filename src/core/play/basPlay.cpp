#include "core/play/basPlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/AppInfo.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "core/play/basSelect.h"
#include "core/ports/PlatformError.h"
#include "core/services/PlayList.h"
#include "core/services/Roles.h"
#include "core/services/SoundRecords.h"
#include "core/settings/NumberReading.h"
#include "core/shared/basUtils.h"
#include "core/ui/Scopes.h"
#include "text/Text.h"
#include "store/TinyDB.h"

namespace elark {

namespace {

bool On(int checkState) { return checkState == 1; }

// Closes the device however the measuring ends.
class Opened {
 public:
  explicit Opened(MediaDevice& device) : device_(device) {}
  ~Opened() {
    IgnoreFailureOf("the measurement has its answer or its error already", [&] { device_.Close(); });
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

 private:
  MediaDevice& device_;
};


}  // namespace

// ------------------------------------------------------------------------- basPlay

basPlay::basPlay(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
                 MainWindowRole& mainWindow, basSelect& select, PlayList& playList)
    : ports_(ports),
      messages_(messages),
      settings_(settings),
      store_(store),
      mainWindow_(mainWindow),
      select_(select),
      playList_(playList) {}

basPlay::~basPlay() = default;

MediaDevice& basPlay::mciPlay() {
  if (!mciPlay_) mciPlay_ = ports_.Media().NewDevice();
  return *mciPlay_;
}

void basPlay::AttachAutoDelayTimer(Timer& timer) {
  autoDelay_ = &timer;
  timer.OnTimer = [this] { tmrAutoDelay_Timer(); };
}

long long basPlay::AutoPlayCountdown() const { return countdown_; }

void basPlay::SetAutoPlayCountdown(long long seconds) { countdown_ = seconds; }

void basPlay::SetAutoPlayCountdown(const std::string& value) {
  SetAutoPlayCountdown((long long)NumericPrefixValue(value));
}

void basPlay::tmrAutoDelay_Timer() {
  long long n = AutoPlayCountdown();
  if (n > -2) {
    --n;
    SetAutoPlayCountdown(n);
  }
  // The toolbar's own play greys the button, and so does leaving play mode.
  if (n == 0 && mainWindow_.Buttons().Enabled(ButtonId::Play)) PlayRandomSound(true);
}

// ------------------------------------------------------------------------- the play list

std::array<bool, kCategoryCount> basPlay::SelectedCategories() const {
  std::array<bool, kCategoryCount> selected{};
  for (int i = 0; i < kCategoryCount; ++i) selected[size_t(i)] = select_.IsCategorySelected(i);
  return selected;
}

std::optional<std::int64_t> basPlay::ReadPlayListNames(PlayList::Names& names,
                                                       const std::array<bool, kCategoryCount>& selected,
                                                       std::optional<std::int64_t> afterId, std::size_t rows,
                                                       std::size_t* seen) {
  // Read in one walk by identity: the store's current record stays where the record
  // editor stands. Marked records are gone from the disk and cannot be found to be played.
  // Each name is copied once, into the play list's pool; the rows are not kept.
  static constexpr std::string_view kFields[] = {"Filename", "Category"};
  std::optional<std::string> bad;  // the first category number that is not one
  std::size_t count = 0;
  const auto visit = [&](std::int64_t, std::span<const std::string_view> row) {
    ++count;
    const std::string category(row[1]);
    std::size_t used = 0;
    long long c = -1;
    try {
      c = std::stoll(category, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (category.empty() || used != category.size() || c < 0 || c >= kCategoryCount) {
      bad = category;
      return false;
    }
    if (selected[size_t(c)]) names.Add(row[0]);
    return true;
  };
  const std::optional<std::int64_t> last = store_.Db().VisitRowsAfter(kFields, afterId, rows, visit);
  if (seen) *seen = count;
  if (bad) throw PlatformError("The category number " + *bad + " is not valid.");
  return last;
}

void basPlay::BuildPlayList() {
  BusyPointer busy(ports_.Dialog());
  const auto began = std::chrono::steady_clock::now();
  const auto msSince = [](std::chrono::steady_clock::time_point t) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
  };
  PlayList::Names names;
  std::optional<std::int64_t> after;
  // What a reading ahead read of the same records for the same categories is kept.
  if (ahead_ && ahead_->version == store_.Db().Version() && ahead_->selected == SelectedCategories()) {
    names = std::move(ahead_->names);
    after = ahead_->last;
  }
  ahead_.reset();
  try {
    ReadPlayListNames(names, SelectedCategories(), after, 0);
  } catch (const std::exception&) {
    messages_.Message("Unable to build the file list.", MsgIcon::Exclamation);
  }
  const std::string read = msSince(began);
  const auto shown = std::chrono::steady_clock::now();
  const int count = names.Count();
  playList_.Replace(std::move(names));
  trace::Lazy("play", [&] {
    return "play list of " + std::to_string(count) + " names: read in " + read + " ms, sorted and shown in " +
           msSince(shown) + " ms";
  });
}

bool basPlay::ReadPlayListAhead(std::size_t rows) {
  TinyDB& db = store_.Db();
  if (playList_.Count() > 0) {
    ahead_.reset();  // built already (a search, play mode)
    return false;
  }
  if (!ahead_) {
    // The database is opened as play mode would open it, but quietly.
    const std::string path = store_.DatabasePath();
    try {
      if (!db.IsOpen() && ports_.Files().FileExists(path)) db.Open(path);
    } catch (const std::exception& e) {
      trace::Write("play", "the play list is not read ahead: " + std::string(e.what()));
      return false;
    }
    if (!db.IsOpen()) return false;
    ahead_.emplace();
    ahead_->version = db.Version();
    ahead_->selected = SelectedCategories();
  }
  if (ahead_->version != db.Version() || ahead_->selected != SelectedCategories()) {
    ahead_.reset();
    return false;
  }
  std::size_t seen = 0;
  try {
    ahead_->last = ReadPlayListNames(ahead_->names, ahead_->selected, ahead_->last, rows, &seen);
  } catch (const std::exception& e) {
    trace::Write("play", "the play list is not read ahead: " + std::string(e.what()));
    ahead_.reset();
    return false;
  }
  // Fewer than asked for: the walk reached the end.
  if (rows != 0 && seen == rows) return true;
  const int count = ahead_->names.Count();
  playList_.Replace(std::move(ahead_->names));
  ahead_.reset();
  trace::Lazy("play", [&] { return "play list of " + std::to_string(count) + " names read ahead"; });
  return false;
}

bool basPlay::EnsurePlayList() {
  try {
    if (playList_.Count() == 0) BuildPlayList();
    return true;
  } catch (const std::exception&) {
    messages_.Message("Unable to prepare play list.  The database may be empty.", MsgIcon::Stop, "Error");
    return false;
  }
}

void basPlay::ClearPlayList() { playList_.Clear(); }

void basPlay::FollowRecords(const std::vector<std::string>& added, const std::vector<std::string>& gone,
                            const std::vector<std::pair<std::string, std::string>>& renamed) {
  // An empty list is built afresh when play mode starts.
  if (playList_.Count() == 0) return;
  // A list of a million names follows a few changes without a walk of its names: the
  // entries that leave are found by halves, and the list is made anew only when one of
  // them is on it or a name joins.
  std::vector<int> leaving;  // places of the entries whose records went or were renamed
  auto leave = [&](const std::string& name) {
    bool listed = false;
    for (int i = playList_.Find(name); i >= 0 && i < playList_.Count() && playList_.At(i) == name; ++i) {
      leaving.push_back(i);
      listed = true;
    }
    return listed;
  };
  const std::string chosen = playList_.SelectedName();
  std::string chosenNow = chosen;
  std::vector<std::string> coming;
  for (const std::string& name : gone)
    if (leave(name) && name == chosen) chosenNow.clear();
  for (const auto& [from, to] : renamed) {
    // A renamed record keeps its category, so its place on the list.
    if (!leave(from)) continue;
    coming.push_back(to);
    if (from == chosen) chosenNow = to;
  }
  if (select_.IsCategorySelected(0)) coming.insert(coming.end(), added.begin(), added.end());
  std::sort(leaving.begin(), leaving.end());
  leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
  // A name joins once, and not beside an entry of that name that stays.
  std::sort(coming.begin(), coming.end());
  coming.erase(std::unique(coming.begin(), coming.end()), coming.end());
  std::erase_if(coming, [&](const std::string& name) {
    const int at = playList_.Find(name);
    return at >= 0 && !std::binary_search(leaving.begin(), leaving.end(), at);
  });
  if (leaving.empty() && coming.empty()) return;

  PlayList::Names names;
  std::size_t next = 0;
  for (int i = 0; i < playList_.Count(); ++i) {
    if (next < leaving.size() && leaving[next] == i) {
      ++next;
      continue;
    }
    names.Add(playList_.At(i));
  }
  for (const std::string& name : coming) names.Add(name);
  playList_.Replace(std::move(names));
  if (!chosenNow.empty()) playList_.Select(playList_.Find(chosenNow));
}

// ------------------------------------------------------------------------- one play

void basPlay::PlayFile(const std::string& name, bool LocalOnly) {
  std::optional<SoundRecord> record;
  try {
    // Read by its name, not by moving the store: a window may be showing another record.
    record = FindSound(store_.Db(), name);
    // Without a match some other sound must not play.
    if (!record) throw PlatformError("No record has the file name " + name + ".");
  } catch (const std::exception&) {
    messages_.Message("Unable to play the sound " + name + ".", MsgIcon::Exclamation);
    return;
  }
  SendPlayCommand(*record, LocalOnly);
}

void basPlay::Send(const std::string& command) { ports_.Mirc().SendMircCommand(OneCommandLine(command)); }

std::string basPlay::MircShortName(const std::string& path) {
  std::string name = ShortFileName(path, ports_.Files());
  if (name.empty()) {
    // The file's size is asked for only to learn the platform's reason.
    ports_.Files().Size(path);
    throw PlatformError("The file " + path + " has no short name.");
  }
  return name;
}

void basPlay::SendPlayCommand(const SoundRecord& record, bool LocalOnly) {
  const Settings& s = settings_.Live();
  const std::string& fileName = record.Filename;
  try {
    Send("/splay stop");
    const std::string path = LocateMediaFile(fileName, s.MediaTypes, ports_.Dialog());
    if (path.empty()) return;
    // A name with a folder in it would lead outside the media folder.
    if (fileName.find_first_of("\\/") != std::string::npos)
      throw PlatformError("The file " + path + " is not in its media folder.");
    const bool native = IsMircNativeType(path);
    state_.LastPlayedFile = path;

    std::string command;
    if (native) {
      if (state_.LocalPlay) {
        command = s.LocalCommand + " " + MircShortName(path);
        Send(command);
        return;
      }
      command = s.PlayCommand;
      if (!state_.LockedChannel.empty()) command += " " + state_.LockedChannel;
    } else {
      if (!MciDeviceFor(path, s.MediaTypes).empty()) {
        messages_.Message("Please configure an external player for the file: " + path, MsgIcon::Information);
        return;
      }
      const std::string player = PlayerFor(path, s.MediaTypes, ports_.Files(), ports_.Dialog());
      if (player.empty()) return;
      ports_.ShellPort().StartProgram(player + " \"" + path + "\"", true);
      if (LocalOnly || state_.LocalPlay) return;
      if (state_.LockedChannel.empty()) {
        messages_.Message("Please lock onto a channel to broadcast the file " + path, MsgIcon::Exclamation);
        return;
      }
      command = "/CTCP " + state_.LockedChannel + " SOUND";
    }
    command += ' ';
    command += MircShortName(path);
    command += ComposePlayComment(record, path);
    Send(command);
  } catch (const std::exception& e) {
    messages_.ShowPlayError("Unable to communicate with mIRC or could not play " + fileName + "." + '\n' + e.what());
    SetAutoPlayCountdown(5);
  }
}

std::string basPlay::ComposePlayComment(const SoundRecord& record, const std::string& path) {
  const Settings& s = settings_.Live();
  std::string comment = " - " + kWebAddress;
  if (On(s.RandomPlayComment)) {
    const std::string random = select_.RandomPlayComment();
    if (!random.empty()) comment += " - " + random;
  }
  if (state_.AwayMode)
    comment += " - AWAY FROM COMPUTER, playing a random sound every " + s.TimedDelay + " seconds";
  if (On(s.DisplayName)) comment += " - File: " + ShortFileName(path, ports_.Files());
  if (On(s.DisplaySize))
    comment += " - Size: " + FormatByteCount(ports_.Files().Size(path), ports_.Region().ThousandsSeparator());
  const double seconds = MeasureSoundLength(path);
  if (On(s.DisplayLength) && seconds > 0)
    comment += " - Length: " + FormatTenths(lastLengthMs_, ports_.Region().DecimalSeparator()) + " seconds";
  const long long category = record.Category;
  // Category 0 is the one a record has until the user gives it another; a number no
  // category has is left out rather than shown.
  if (On(s.DisplayCategory) && category > 0 && category < kCategoryCount)
    comment += " - Category: " + s.Categories[size_t(category)];
  const std::string& artist = record.Artist;
  if (On(s.DisplayArtist) && !artist.empty()) comment += " - Artist: " + artist;
  const std::string& title = record.Title;
  if (On(s.DisplayTitle) && !title.empty()) comment += " - Title: " + title;
  const std::string& remark = record.Comment;
  if (On(s.DisplayComment) && !remark.empty()) comment += " - Comment: " + remark;
  return comment;
}

double basPlay::MeasureSoundLength(const std::string& path) {
  const Settings& s = settings_.Live();
  double result = -1;
  lastLengthMs_ = -1;
  if (!MciDeviceFor(path, s.MediaTypes).empty()) {
    MediaDevice& device = mciPlay();
    {
      // The platform picks the device from the file's extension.
      device.Open(path);
      Opened open(device);
      lastLengthMs_ = device.Length();
    }
    result = double(lastLengthMs_) / 1000.0;
    const long long n = (long long)std::floor(result) + 1;
    if (NumericPrefixValue(s.TimedDelay) < double(n)) {
      SetAutoPlayCountdown(n);
      return result;
    }
  }
  SetAutoPlayCountdown(s.TimedDelay);
  return result;
}

// ------------------------------------------------------------------------- random play and modes

void basPlay::PlayRandomSound(bool FromTimer) {
  if (FromTimer && (state_.AutoPlayPaused || !On(settings_.Live().Timed))) return;
  const int c = playList_.Count();
  if (c == 0) {
    messages_.Message("There are no sounds to play on the play list.", MsgIcon::Exclamation);
    return;
  }
  const int i = std::min(c - 1, int(double(c) * ports_.Rand().Next()));
  // The name is taken now: the play lets events run, and a search may replace the list.
  const std::string name(playList_.At(i));
  PlayFile(name, false);
}

void basPlay::PlayRandomOfCategory(int category) {
  const Settings& s = settings_.Live();
  if (category < 0 || category >= kCategoryCount) return;
  std::vector<std::string> names;
  try {
    const long long number[] = {category};
    names = store_.Db().CollectIn("Filename", "Category", number);
  } catch (const std::exception& e) {
    messages_.Message(
        "Unable to read the sounds of the category " + s.Categories[size_t(category)] + "." + '\n' + e.what(),
        MsgIcon::Exclamation);
    return;
  }
  if (names.empty()) {
    messages_.Message("There are no sounds in the category " + s.Categories[size_t(category)] + ".",
                      MsgIcon::Exclamation);
    return;
  }
  const int c = int(names.size());
  const int i = std::min(c - 1, int(double(c) * ports_.Rand().Next()));
  PlayFile(names[size_t(i)], false);
}

void basPlay::TogglePause() {
  state_.AutoPlayPaused = !state_.AutoPlayPaused;
  if (state_.AutoPlayPaused) {
    mainWindow_.Buttons().SetPressed(ButtonId::Pause, true);
  } else {
    mainWindow_.Buttons().SetPressed(ButtonId::Pause, false);
    SetAutoPlayCountdown(5);
  }
}

void basPlay::ToggleAway() {
  state_.AwayMode = !state_.AwayMode;
  mainWindow_.Buttons().SetPressed(ButtonId::Away, state_.AwayMode);
}

void basPlay::CancelAwayMode() {
  if (On(settings_.Live().Timed) && state_.AwayMode) ToggleAway();
}

void basPlay::ToggleLocalPlay() {
  state_.LocalPlay = !state_.LocalPlay;
  mainWindow_.Buttons().SetPressed(ButtonId::Local, state_.LocalPlay);
}

void basPlay::SetChannelLock() {
  if (!state_.LockedChannel.empty()) {
    state_.LockedChannel.clear();
    mainWindow_.Buttons().SetPressed(ButtonId::Lock, false);
    return;
  }
  const std::string stored = settings_.Registry().ReadSetting("Options", "Channel Lock");
  const std::optional<std::string> answer =
      ports_.Dialog().InputBox("Enter the name of the channel to lock onto:", "Channel Lock", stored);
  if (!answer || answer->empty()) return;
  std::string channel = *answer;
  if (channel[0] != '#' && channel[0] != '&') channel = "#" + channel;
  state_.LockedChannel = channel;
  mainWindow_.Buttons().SetPressed(ButtonId::Lock, true);
  settings_.Registry().WriteSetting("Options", "Channel Lock", channel);
}

void basPlay::DeleteLastPlayed() {
  // The file is fixed before the question: a play while it is open changes the last
  // played file, and the user said Yes to this one.
  const std::string path = state_.LastPlayedFile;
  if (path.empty()) {
    messages_.Message("There is no sound to delete.", MsgIcon::Exclamation);
    return;
  }
  if (messages_.Message("Delete " + path + "?", MsgIcon::Question, "", MsgButtons::YesNo) != MsgAnswer::Yes) return;
  try {
    ports_.Files().Delete(path);
    if (state_.LastPlayedFile == path) state_.LastPlayedFile.clear();
  } catch (const std::exception& e) {
    messages_.Message("Unable to delete " + path + "." + '\n' + e.what(), MsgIcon::Exclamation);
  }
}

}  // namespace elark
