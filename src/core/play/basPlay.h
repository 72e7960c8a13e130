#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/services/PlayList.h"
#include "core/services/Roles.h"

namespace elark {

class basSelect;
class PlayList;
class MediaDevice;
struct SoundRecord;
class Timer;

// How plays behave; program-wide, starting off at every start and kept when play
// mode ends. Of all this only the last locked channel's name is stored.
struct PlayState {
  bool AutoPlayPaused = false;
  bool AwayMode = false;
  bool LocalPlay = false;
  std::string LockedChannel;   // "" when no channel is locked
  std::string LastPlayedFile;  // full path; "" when there is none
};

// The play list being read ahead: the names so far, the last record read, and the store and
// the categories as the reading began.
struct PlayListAhead {
  PlayList::Names names;
  std::optional<std::int64_t> last;
  std::uint64_t version = 0;
  std::array<bool, kCategoryCount> selected{};
};

// Playing: the play list, one play with its command line and comment, random and timed
// play, and the play modes.
class basPlay {
 public:
  basPlay(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, StoreRole& store,
          MainWindowRole& mainWindow, basSelect& select, PlayList& playList);
  ~basPlay();

  PlayState& State() { return state_; }

  // The main window's auto-delay timer ticks here once a second and counts down the
  // auto-play countdown, in seconds: a random sound plays at 0; -1 until play mode
  // first starts timed play, and it rests at -2 once it has run down.
  void AttachAutoDelayTimer(Timer& timer);
  long long AutoPlayCountdown() const;
  void SetAutoPlayCountdown(long long seconds);
  // A number of seconds as the settings keep it (text; what is not a number counts 0).
  void SetAutoPlayCountdown(const std::string& value);
  void tmrAutoDelay_Timer();

  // --- the play list
  // Rebuilds the play list from the records of the selected categories.
  void BuildPlayList();
  // Builds the play list if it is empty; false when play mode must not start. What a
  // reading ahead has read of it already is not read again.
  bool EnsurePlayList();
  // Reads the next part (at most rows records) of the play list ahead of play mode, while
  // nothing else is under way (the splash shows), and puts it in place once whole; true
  // while more is to be read. A reading ahead is quiet: a database that is not there or
  // cannot be read is left for play mode to tell of. It is given up, and play mode reads
  // the list whole, when the records or the chosen categories change under it.
  bool ReadPlayListAhead(std::size_t rows);
  static constexpr std::size_t kAheadRows = 20000;  // some 15 ms of reading under Wine
  void ClearPlayList();
  // The records changed by name (a file came, went or was renamed while the program ran):
  // a built play list follows, keeping the user's choice where it still is. New records
  // have no category yet, so they join only when "no category" is selected.
  void FollowRecords(const std::vector<std::string>& added, const std::vector<std::string>& gone,
                     const std::vector<std::pair<std::string, std::string>>& renamed);

  // --- one play
  // Plays the database sound of this file name.
  void PlayFile(const std::string& name, bool LocalOnly);
  // Plays this record.
  void SendPlayCommand(const SoundRecord& record, bool LocalOnly);
  // The comment line for the record and its file at path.
  std::string ComposePlayComment(const SoundRecord& record, const std::string& path);
  // Seconds, or -1 when the file's type has no media device; re-arms the countdown.
  double MeasureSoundLength(const std::string& path);

  // --- random play and the modes
  void PlayRandomSound(bool FromTimer);
  // A random sound of one category, from every record that has it (the selection of
  // categories and a search do not narrow it).
  void PlayRandomOfCategory(int category);
  void TogglePause();
  void ToggleAway();
  void CancelAwayMode();
  void ToggleLocalPlay();
  void SetChannelLock();
  void DeleteLastPlayed();

 private:
  // Reads the names of the records of the selected categories after afterId (all: from the
  // first) into names, at most rows records (0: every one); returns the id of the last record
  // read, and the number of records read in seen when given. Throws on a category number that
  // is not one and when the store cannot be read.
  std::optional<std::int64_t> ReadPlayListNames(PlayList::Names& names,
                                                const std::array<bool, kCategoryCount>& selected,
                                                std::optional<std::int64_t> afterId, std::size_t rows,
                                                std::size_t* seen = nullptr);
  std::array<bool, kCategoryCount> SelectedCategories() const;
  // The name mIRC is given for the sound at path.
  std::string MircShortName(const std::string& path);
  // Sends one command line to mIRC.
  void Send(const std::string& command);
  MediaDevice& mciPlay();

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  StoreRole& store_;
  MainWindowRole& mainWindow_;
  basSelect& select_;
  PlayList& playList_;
  PlayState state_;
  Timer* autoDelay_ = nullptr;
  long long countdown_ = -1;
  std::unique_ptr<MediaDevice> mciPlay_;
  long long lastLengthMs_ = -1;  // of the latest measurement
  std::optional<PlayListAhead> ahead_;
};

}  // namespace elark
