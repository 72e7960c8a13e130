/*
 * Edits the live settings from what the user gives through the dialogs and messages: the media
 * types with their folders and players, the mIRC executable, the play and catch comments, and the
 * auto-catch remote lines. Every edit that changes the settings ends in Tell, which passes the
 * kind of change to OnEdited when one is set. The media type edits work on the index SelectedType
 * returns. A question or picker lets events run, so each edit checks that index against the
 * current list again before it writes.
 */
#include "core/config/ConfigurationEditor.h"

#include "core/mirc/MircProgram.h"
#include "core/settings/basRegistry.h"
#include "text/Text.h"

namespace elark {

namespace {

// The first three characters in upper case.
std::string TypeOf(const std::string& answer) {
  // Decoded first, so that the cut at three counts characters and not bytes. For example, "wave"
  // becomes "WAV".
  std::u32string chars = DecodeUtf8(answer);
  if (chars.size() > 3) chars.resize(3);
  for (char32_t& c : chars) c = UpperCase(c);
  return EncodeUtf8(chars);
}

}  // namespace

void ConfigurationEditor::Tell(Edited what) {
  if (OnEdited) OnEdited(what);
}

// ---------------------------------------------------------------- media types

int ConfigurationEditor::SelectedType() const {
  const Settings& s = settings_.Live();
  // A stored index out of range counts as no selection and gives -1. That covers -1 itself, or 5
  // when three types remain, so callers beep instead of indexing past the list.
  return s.SelectedMediaType >= 0 && s.SelectedMediaType < int(s.MediaTypes.size()) ? s.SelectedMediaType : -1;
}

// Stored unchecked; SelectedType filters it on every read.
void ConfigurationEditor::SelectType(int index) { settings_.Live().SelectedMediaType = index; }

void ConfigurationEditor::AddMediaType(const std::string& predefined) {
  Settings& s = settings_.Live();
  std::string type;
  if (!predefined.empty()) {
    type = predefined;
  } else {
    const auto answer = dialogs_.InputBox("Enter the new media file extension:", "Add Media Type", "");
    // A cancelled box counts as "", and a blank answer leaves quietly without a message.
    type = TypeOf(TrimSpaces(answer.value_or("")));
    if (type.empty()) return;
    // Checked after the cut to three characters: ".mp3" becomes ".MP" and is refused, "mp.3"
    // becomes "MP." and is refused, but "mp3.x" becomes "MP3" and passes.
    if (type.find('.') != std::string::npos) {
      messages_.Message("The media type should not contain the '.' character.", MsgIcon::Exclamation);
      return;
    }
  }
  for (size_t i = 0; i < s.MediaTypes.size(); ++i) {
    // The comparison is exact, and typed answers are already in upper case by now.
    if (s.MediaTypes[i].Type != type) continue;
    if (predefined.empty()) {
      messages_.Message("The file type has already been defined.", MsgIcon::Exclamation);
    } else {
      // A type given by the wizard again (its step run twice) is the one listed, so the
      // folder and player chosen next go to it rather than to an unused second entry.
      s.SelectedMediaType = int(i);
      Tell(Edited::MediaTypes);
    }
    return;
  }
  // A new type gets the default folder and no player, and it becomes the selection at index size -
  // 1.
  s.MediaTypes.push_back(MediaType{type, kDefaultMediaFolder, ""});
  s.SelectedMediaType = int(s.MediaTypes.size()) - 1;
  Tell(Edited::MediaTypes);
}

void ConfigurationEditor::RemoveMediaType() {
  const int i = SelectedType();
  if (i < 0) {
    dialogs_.Beep();
    return;
  }
  if (messages_.Message(std::string("Records in the database referencing files of this type will NOT be ") +
                            "removed.  Remove the file type definition?",
                        MsgIcon::Question, "", MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  // The question let timers run: the type is removed only if it is still there.
  Settings& s = settings_.Live();
  // Uses the index taken before the question. If the list has shrunk below it, nothing is removed.
  if (i >= int(s.MediaTypes.size())) return;
  s.MediaTypes.erase(s.MediaTypes.begin() + i);
  // The selection goes to the first type left, not to the neighbour of the removed one.
  s.SelectedMediaType = s.MediaTypes.empty() ? -1 : 0;
  Tell(Edited::MediaTypes);
  if (s.MediaTypes.empty()) messages_.Message("There are now no media types defined.", MsgIcon::Exclamation);
}

void ConfigurationEditor::ChooseMediaFolder(const FolderPicker& pick) {
  const int i = SelectedType();
  if (i < 0) {
    dialogs_.Beep();
    return;
  }
  // The type's name is read for the caption before the picker opens. The list is fetched again
  // after the picker, because it may have changed meanwhile.
  const auto folder = pick("Select ." + settings_.Live().MediaTypes[size_t(i)].Type + " File Folder");
  if (!folder) return;
  Settings& s = settings_.Live();
  if (i >= int(s.MediaTypes.size())) return;
  s.MediaTypes[size_t(i)].Folder = *folder;
  // Selected again, so that the edited type is the selection even if it moved while the picker was
  // open.
  s.SelectedMediaType = i;
  Tell(Edited::MediaTypes);
}

void ConfigurationEditor::ChoosePlayer(const std::string& predefined) {
  const int i = SelectedType();
  if (i < 0) {
    dialogs_.Beep();
    return;
  }
  const std::string type = settings_.Live().MediaTypes[size_t(i)].Type;
  std::string player = predefined;
  if (player.empty()) {
    // Yes asks for an MCI device and stores it as "device:MCI", so "waveaudio" becomes
    // "waveaudio:MCI". No asks for a program file and stores its path. Cancel, a blank device or a
    // cancelled file dialog all return with nothing changed.
    switch (messages_.Message(std::string("Input MCI internal identifier (choose 'No' to select an ") +
                                  "external player)?",
                              MsgIcon::Question, "", MsgButtons::YesNoCancel)) {
      case MsgAnswer::Yes: {
        const auto id = dialogs_.InputBox("Enter the MCI identifer:", "Internal Player", "");
        const std::string device = TrimSpaces(id.value_or(""));
        if (device.empty()) return;
        player = device + ":MCI";
        break;
      }
      case MsgAnswer::No: {
        OpenFileRequest request;
        request.title = "Select ." + type + " File Player Executable";
        request.filter = "Programs|*.exe;*.com";
        request.defaultExtension = "EXE";
        request.fileMustExist = true;
        request.hideReadOnly = true;
        const auto file = dialogs_.OpenFile(request);
        if (!file) return;
        player = *file;
        break;
      }
      default: return;
    }
  }
  Settings& s = settings_.Live();
  if (i >= int(s.MediaTypes.size())) return;
  s.MediaTypes[size_t(i)].Player = player;
  s.SelectedMediaType = i;
  Tell(Edited::MediaTypes);
}

void ConfigurationEditor::ChooseExecutableFolder(const FolderPicker& pick) {
  const auto folder = pick(kExecutableCaption);
  if (!folder) return;
  // The executable is replaced whenever a folder is picked, and Tell(Executable) lets a window
  // showing it follow.
  settings_.Live().Executable = MircProgramIn(files_, *folder);
  Tell(Edited::Executable);
}

// ---------------------------------------------------------------- comments

std::vector<std::string>& ConfigurationEditor::CommentList(CommentKind kind) {
  // Play picks the play comments; any other kind picks the catch comments.
  return kind == CommentKind::Play ? settings_.Live().PlayComments : settings_.Live().CatchComments;
}

const std::vector<std::string>& ConfigurationEditor::Comments(CommentKind kind) const {
  return kind == CommentKind::Play ? settings_.Live().PlayComments : settings_.Live().CatchComments;
}

std::optional<size_t> ConfigurationEditor::AddComment(CommentKind kind, const std::string& text) {
  const std::string comment = TrimSpaces(text);
  // Compared after trimming, so the example text is refused even when it has spaces around it.
  if (comment == kExampleComment) {
    messages_.Message("Unable to add the example comment.", MsgIcon::Exclamation);
    return std::nullopt;
  }
  std::vector<std::string>& comments = CommentList(kind);
  // The cap is checked before inserting. A list already holding kMaxComments (20) refuses the add,
  // so this method never takes a list past 20.
  if (comments.size() >= kMaxComments) {
    messages_.Message(std::string("You have reached the maximum number of ") +
                          (kind == CommentKind::Play ? "Play" : "Catch") + " Comments.",
                      MsgIcon::Exclamation);
    return std::nullopt;
  }
  // The returned position lets the caller select the new comment where it landed.
  const size_t at = InsertSorted(comments, comment);
  Tell(kind == CommentKind::Play ? Edited::PlayComments : Edited::CatchComments);
  return at;
}

std::optional<std::string> ConfigurationEditor::AmendComment(CommentKind kind, int index) {
  std::vector<std::string>& comments = CommentList(kind);
  if (index < 0 || index >= int(comments.size())) {
    dialogs_.Beep();
    return std::nullopt;
  }
  // The text is copied before the erase, because the erase would leave a reference dangling. The
  // comment leaves the list, and the edited text comes back through AddComment, which puts it in
  // its sorted place again.
  std::string text = comments[size_t(index)];
  comments.erase(comments.begin() + index);
  Tell(kind == CommentKind::Play ? Edited::PlayComments : Edited::CatchComments);
  return text;
}

bool ConfigurationEditor::RemoveComment(CommentKind kind, int index) {
  std::vector<std::string>& comments = CommentList(kind);
  if (index < 0 || index >= int(comments.size())) {
    dialogs_.Beep();
    return false;
  }
  comments.erase(comments.begin() + index);
  Tell(kind == CommentKind::Play ? Edited::PlayComments : Edited::CatchComments);
  return true;
}

// ---------------------------------------------------------------- remote lines

std::string ConfigurationEditor::RemoteLine(int n, const std::string& logFile) {
  // Any n other than 1 gives the GETFAIL line. The lines write "NOSOUND nick file" and "GETFAIL
  // nick file" to the log, and the catch list's log reader adds NOSOUND lines and offers a retry
  // for the others.
  if (n == 1) return "on 1:NOSOUND:/write \"" + logFile + "\" NOSOUND $nick $filename";
  return "on 1:GETFAIL:*:/write \"" + logFile + "\" GETFAIL $nick $filename";
}

void ConfigurationEditor::OfferRemoteLines() {
  // The file the program reads: a relative path is taken from the program's folder, as
  // mIRC would otherwise take it from its own.
  const std::string log = settings_.LogFilePath();
  const std::string line1 = RemoteLine(1, log), line2 = RemoteLine(2, log);
  if (messages_.Message("The following mIRC Remote Lines are needed by the Auto-Catch facility:\n" + line1 + "\n" +
                            line2 + "\n\nCopy the above lines to the Clipboard?",
                        MsgIcon::Question, "", MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  // The clipboard gets the lines joined by CRLF, while the message shows them with a plain line
  // feed.
  dialogs_.SetClipboardText(line1 + "\r\n" + line2);
  messages_.Message(std::string("Remote Lines copied to the Clipboard.\n\n") + "Go to mIRC, " +
                        "select 'Remote...' on the 'Tools' menu and paste the lines into the text box.  " +
                        "Also ensure that the 'Events' option is checked on the 'Listen' menu and " +
                        "remember to save the changes.\n\n" + "It is recommended that " +
                        "you set mIRC to automatically load the script containing these lines when it " + "starts.",
                    MsgIcon::Information);
}

}  // namespace elark
