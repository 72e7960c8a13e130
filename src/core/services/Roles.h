#pragma once
// What the program's windows and modules work with, one role each. `Services` gives them
// all; a controller, window or module takes only the roles it uses, so its constructor says
// what it can reach.
#include <string>

#include "core/mirc/MircLink.h"
#include "core/ports/Dialogs.h"
#include "core/ports/FileSystem.h"
#include "core/ports/HotkeyService.h"
#include "core/ports/MediaDevice.h"
#include "core/ports/Regional.h"
#include "core/ports/Shell.h"
#include "core/ports/WindowSystem.h"
#include "core/services/Commands.h"
#include "core/services/Hotkeys.h"
#include "core/settings/Settings.h"
#include "core/settings/basRegistry.h"

namespace elark {

// Only named here; a file that works with them includes their headers itself.
class Form;
class TinyDB;
enum class CloseReason;

// The platform as the program's windows use it (dialogs and windows count the nested loops
// they open), and the link to mIRC.
class PortsRole {
 public:
  virtual Dialogs& Dialog() = 0;
  virtual WindowSystem& Windows() = 0;
  virtual FileSystem& Files() = 0;
  virtual Shell& ShellPort() = 0;
  virtual Random& Rand() = 0;
  // Without a media system nothing can be opened; without regional settings numbers are shown
  // the English way; without a hotkey service no chord can be registered.
  virtual MediaSystem& Media() = 0;
  virtual Regional& Region() = 0;
  virtual HotkeyService& HotkeyPort() = 0;
  // The folder of the program file, no trailing backslash.
  virtual const std::string& AppFolder() const = 0;
  virtual MircLink& Mirc() = 0;

 protected:
  ~PortsRole() = default;
};

// What the user is told: message boxes, the progress window, the play-error window, and the
// refusal of closes the program did not ask for.
class MessagesRole {
 public:
  // A message box; title "" means the application title.
  MsgAnswer Message(const std::string& text, MsgIcon icon, const std::string& title = {},
                    MsgButtons buttons = MsgButtons::OK, int defaultButton = 1) {
    return Tell(text, icon, title, buttons, defaultButton);
  }
  // The progress window with this text (loaded and shown as needed), and its end.
  virtual void ShowProgress(const std::string& text) = 0;
  virtual void CloseProgress() = 0;
  // The play-error window with this text for the next five seconds.
  virtual void ShowPlayError(const std::string& text) = 0;
  // For a window's QueryUnload: refuses closes that Windows, logging off or the Task Manager
  // ask for, telling the user. True when the close is refused.
  virtual bool RefuseAbnormalClose(CloseReason reason) = 0;

 protected:
  ~MessagesRole() = default;
  virtual MsgAnswer Tell(const std::string& text, MsgIcon icon, const std::string& title, MsgButtons buttons,
                         int defaultButton) = 0;
};

// The progress window for as long as the scope lasts: shown with its first text, closed when
// the scope ends however the work ends, or earlier by Close (so that a message after the work
// does not stand beside it).
class ProgressShown {
 public:
  // Nothing shows until the first Say.
  explicit ProgressShown(MessagesRole& messages) : messages_(messages) {}
  ProgressShown(MessagesRole& messages, const std::string& text) : messages_(messages) { Say(text); }
  ~ProgressShown() { Close(); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

  void Say(const std::string& text) {
    messages_.ShowProgress(text);
    shown_ = true;
  }
  void Close() {
    if (shown_) messages_.CloseProgress();
    shown_ = false;
  }

 private:
  MessagesRole& messages_;
  bool shown_ = false;
};

// The live settings and where they are stored.
class SettingsRole {
 public:
  virtual Settings& Live() = 0;
  virtual const Settings& Live() const = 0;
  virtual basRegistry& Registry() = 0;
  // A path of the settings as the program uses it: a relative path is taken from the
  // program's folder, as the defaults are, never from wherever the program was started.
  virtual std::string ResolvePath(const std::string& path) const = 0;
  std::string LogFilePath() const { return ResolvePath(Live().LogFile); }

 protected:
  ~SettingsRole() = default;
};

// The sound database.
class StoreRole {
 public:
  virtual TinyDB& Db() = 0;
  // The database file as the settings name it, resolved.
  virtual std::string DatabasePath() const = 0;

 protected:
  ~StoreRole() = default;
};

// The toolbar window, its buttons and its chords, once the shell and the hotkeys have made
// them (Application attaches them); and windows shown modally over it.
class MainWindowRole {
 public:
  // Null until the toolbar window is made; its buttons read as disabled until then.
  virtual Form* MainWindow() const = 0;
  virtual CommandButtons& Buttons() = 0;
  // The hotkeys (nothing is bound until their subsystem is attached).
  virtual HotkeyBindings& Hotkeys() = 0;
  // Puts the main window into or out of the top-most band without activating it.
  virtual void SetMainTopmost(bool onTop) = 0;
  // Shows a window modally with the main window out of the top-most band meanwhile.
  virtual void ShowModal(Form& window) = 0;

 protected:
  ~MainWindowRole() = default;
};

// Play mode, the program's end, and what is under way.
class StateRole {
 public:
  virtual bool PlayModeActive() const = 0;
  virtual bool ShuttingDown() const = 0;
  // True while a nested loop is open: a modal window, a message or input box, a file
  // dialog, or a pass of DoEvents inside an operation. Events that run then (timers,
  // the mIRC link) run inside another operation, which holds what it works on; no
  // second command may start and the program must not end.
  virtual bool InNestedLoop() const = 0;
  // True while every open nested loop is a pass of DoEvents inside some work (a play
  // waiting on mIRC, say), with no question or window waiting for the user: a command
  // the user gives then can simply wait for that work to end.
  virtual bool OnlyWaiting() const = 0;
  // What holds the program's data now ("" when nothing does).
  virtual std::string ExclusiveHolder() const = 0;

  // Work that owns the store or the settings for longer than one event (the maintain
  // window): while one is held no command can reach them.
  class Exclusive {
   public:
    Exclusive(StateRole& state, std::string what) : state_(state) { state_.HoldExclusive(std::move(what)); }
    ~Exclusive() { state_.ReleaseExclusive(); }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;

   private:
    StateRole& state_;
  };

 protected:
  ~StateRole() = default;
  virtual void HoldExclusive(std::string what) = 0;
  virtual void ReleaseExclusive() = 0;
};

// Play mode and the program's end as their owner changes them: only the shell, which runs
// both, takes this role; everyone else reads them from StateRole.
class PlayStateOwnerRole {
 public:
  virtual void SetPlayModeActive(bool active) = 0;
  virtual void SetShuttingDown(bool shuttingDown) = 0;

 protected:
  ~PlayStateOwnerRole() = default;
};

}  // namespace elark
