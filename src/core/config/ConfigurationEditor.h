#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/services/Roles.h"

namespace elark {

// The editing rules of the configuration: the media types with their folders and players,
// the mIRC executable's folder, the play and catch comments, and the mIRC remote lines of
// auto-catch. Every edit changes the live settings at once; questions, refusals and beeps go
// to the user through the dialogs and messages. It holds no controls: the configuration
// window shows what it changed, and the quick start wizard uses it with no window at all.
class ConfigurationEditor {
 public:
  // Shows the folder picker with this caption: the chosen folder, ending with a backslash,
  // or nothing when the user cancelled.
  using FolderPicker = std::function<std::optional<std::string>(const std::string& caption)>;

  enum class CommentKind { Play, Catch };
  // What an edit changed.
  enum class Edited { Executable, MediaTypes, PlayComments, CatchComments };

  static constexpr const char* kExampleComment = "- Enter new comment here";
  static constexpr size_t kMaxComments = 20;
  static constexpr const char* kDefaultMediaFolder = "C:\\mIRC\\sounds\\";

  static constexpr const char* kExecutableCaption = "Select mIRC Location";

  // dialogs: the counted dialogs of the ports (beeps, input boxes, file dialogs, clipboard);
  // files: where the mIRC executable is looked for.
  ConfigurationEditor(SettingsRole& settings, MessagesRole& messages, Dialogs& dialogs, FileSystem& files)
      : settings_(settings), messages_(messages), dialogs_(dialogs), files_(files) {}

  // Told after every edit that changed the live settings, so that a window showing them
  // can follow (also edits it did not make itself).
  std::function<void(Edited)> OnEdited;

  // --- media types; the selected one is Settings.SelectedMediaType
  // The selected type's index, or -1 when none is.
  int SelectedType() const;
  void SelectType(int index);
  // Adds a type and selects it, with the folder "C:\mIRC\sounds\" and no player. With
  // predefined empty the user types the extension: its first three characters, in upper
  // case; a dot or a type already defined is refused with its message. A predefined type
  // already defined is selected instead.
  void AddMediaType(const std::string& predefined);
  // Removes the selected type when the user agrees, then selects the first left; beeps when
  // there is none.
  void RemoveMediaType();
  // The selected type's folder from the picker; beeps when no type is selected.
  void ChooseMediaFolder(const FolderPicker& pick);
  // The selected type's player: predefined, or an MCI device or a program the user gives;
  // beeps when no type is selected.
  void ChoosePlayer(const std::string& predefined);
  // The mIRC executable in a folder from the picker: "mirc.exe" or "mIRC32.exe", whichever
  // is there ("mirc.exe" when both are, or neither).
  void ChooseExecutableFolder(const FolderPicker& pick);

  // --- comments, kept sorted
  const std::vector<std::string>& Comments(CommentKind kind) const;
  // Adds the text trimmed of spaces in its sorted place: where it went, or nothing when
  // refused (the example text, or a full list).
  std::optional<size_t> AddComment(CommentKind kind, const std::string& text);
  // Takes a comment out of its list to be written again: its text, or nothing (and a beep)
  // when index names no comment.
  std::optional<std::string> AmendComment(CommentKind kind, int index);
  // Removes a comment, without a question; false (and a beep) when index names none.
  bool RemoveComment(CommentKind kind, int index);

  // --- auto-catch
  // The two mIRC remote lines (n = 1, 2) that write to a log file.
  static std::string RemoteLine(int n, const std::string& logFile);
  // Shows the remote lines for the log file the program reads and offers to copy them to
  // the clipboard.
  void OfferRemoteLines();

 private:
  std::vector<std::string>& CommentList(CommentKind kind);
  void Tell(Edited what);

  SettingsRole& settings_;
  MessagesRole& messages_;
  Dialogs& dialogs_;
  FileSystem& files_;
};

}  // namespace elark
