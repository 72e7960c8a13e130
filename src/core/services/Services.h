#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/mirc/MircLink.h"
#include "core/ports/DdeClient.h"
#include "core/ports/Dialogs.h"
#include "core/ports/FileSystem.h"
#include "core/ports/HotkeyService.h"
#include "core/ports/MediaDevice.h"
#include "core/ports/Regional.h"
#include "core/ports/SettingsStore.h"
#include "core/ports/Shell.h"
#include "core/ports/WindowSystem.h"
#include "core/services/Commands.h"
#include "core/services/Hotkeys.h"
#include "core/settings/Settings.h"
#include "core/settings/basRegistry.h"
#include "core/ui/Form.h"
#include "store/TinyDB.h"

namespace elark {

class frmProgress;
class frmPlayError;

// What the program needs from the platform.
struct Platform {
  SettingsStore& store;
  Dialogs& dialogs;
  WindowSystem& windows;
  DdeClient& dde;
  FileSystem& files;
  Shell& shell;
  Random& random;
  std::string appFolder;  // the folder of the program file, no trailing backslash
  // Optional: without them no media file can be opened and numbers are shown the
  // English way.
  MediaSystem* media = nullptr;
  Regional* regional = nullptr;
  // Optional: without it no chord can be registered.
  HotkeyService* hotkeys = nullptr;
};

// Closes that Windows, logging off or the Task Manager ask for; these are refused.
inline bool IsAbnormalClose(CloseReason r) {
  return r == CloseReason::WindowsShutdown || r == CloseReason::LogOff || r == CloseReason::TaskManager;
}

// What every subsystem works with: the platform, the live settings, the record store,
// the mIRC link, the program-wide flags, and the message, progress and modal helpers.
// Subsystems take this, never the application or each other's windows.
class Services {
 public:
  explicit Services(Platform platform);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- the platform (dialogs and windows as the program's windows use them, counting
  // the nested loops they open)
  Dialogs& Dialog() { return dialogs_; }
  WindowSystem& Windows() { return windows_; }
  FileSystem& Files() { return p_.files; }
  Shell& ShellPort() { return p_.shell; }
  Random& Rand() { return p_.random; }
  MediaSystem& Media() { return p_.media ? *p_.media : noMedia_; }
  Regional& Region() { return p_.regional ? *p_.regional : english_; }
  HotkeyService& HotkeyPort() { return p_.hotkeys ? *p_.hotkeys : noHotkeyPort_; }
  const std::string& AppFolder() const { return p_.appFolder; }
  basRegistry& Registry() { return registry_; }
  MircLink& Mirc() { return mirc_; }

  // A path of the settings as the program uses it: a relative path is taken from the
  // program's folder, as the defaults are, never from wherever the program was started.
  std::string ResolvePath(const std::string& path) const;
  std::string DatabasePath() const { return ResolvePath(settings.Database); }
  std::string LogFilePath() const { return ResolvePath(settings.LogFile); }

  // --- live state
  Settings settings;
  TinyDB tdbMain;
  bool PlayModeActive = false;
  bool ShuttingDown = false;

  // --- the main window and its buttons, once the shell has made them
  Form* MainWindow() const { return main_; }
  CommandButtons& Buttons();
  void AttachMainWindow(Form* main, CommandButtons* buttons) {
    main_ = main;
    buttons_ = buttons;
  }

  // --- the hotkeys, once their subsystem is there (otherwise nothing is bound)
  HotkeyBindings& Hotkeys() { return hotkeys_ ? *hotkeys_ : noHotkeys_; }
  void AttachHotkeys(HotkeyBindings* hotkeys) { hotkeys_ = hotkeys; }

  // --- what is under way
  // True while a nested loop is open: a modal window, a message or input box, a file
  // dialog, or a pass of DoEvents inside an operation. Events that run then (timers,
  // the mIRC link) run inside another operation, which holds what it works on; no
  // second command may start and the program must not end.
  bool InNestedLoop() const { return nested_ > 0; }
  // True while every open nested loop is a pass of DoEvents inside some work (a play
  // waiting on mIRC, say), with no question or window waiting for the user: a command
  // the user gives then can simply wait for that work to end.
  bool OnlyWaiting() const { return nested_ > 0 && nested_ == waits_; }
  // Work that owns the store or the settings for longer than one event (the maintain
  // window): while one is held no command can reach them.
  class Exclusive {
   public:
    Exclusive(Services& s, std::string what) : s_(s) { s_.exclusive_.push_back(std::move(what)); }
    ~Exclusive() { s_.exclusive_.pop_back(); }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;

   private:
    Services& s_;
  };
  // What holds the program's data now ("" when nothing does).
  std::string ExclusiveHolder() const { return exclusive_.empty() ? std::string() : exclusive_.back(); }

  // --- helpers
  // A message box; title "" means the application title.
  MsgAnswer Message(const std::string& text, MsgIcon icon, const std::string& title = {},
                    MsgButtons buttons = MsgButtons::OK, int defaultButton = 1);
  // The progress window with this text (loaded and shown as needed), and its end.
  void ShowProgress(const std::string& text);
  void CloseProgress();
  frmProgress& Progress();
  // The play-error window with this text for the next five seconds.
  void ShowPlayError(const std::string& text);
  frmPlayError& PlayError();
  // For a window's QueryUnload: refuses closes that Windows, logging off or the Task
  // Manager ask for, telling the user. True when the close is refused.
  bool RefuseAbnormalClose(CloseReason reason);
  // Puts the main window into or out of the top-most band without activating it.
  void SetMainTopmost(bool onTop);
  // Shows a window modally with the main window out of the top-most band meanwhile.
  void ShowModal(Form& window);

 private:
  class WindowFinder : public MircWindowFinder {
   public:
    explicit WindowFinder(WindowSystem& w) : w_(w) {}
    bool TopLevelWindowExists(const std::string& className) override { return w_.TopLevelWindowExists(className); }
   private:
    WindowSystem& w_;
  };
  class ScreenOf : public Screen {
   public:
    explicit ScreenOf(WindowSystem& w) : w_(w) {}
    ScreenMetrics Metrics() override { return w_.Metrics(); }
   private:
    WindowSystem& w_;
  };
  // Stands in for the toolbar before the main window exists.
  class NoButtons : public CommandButtons {
   public:
    bool Enabled(ButtonId) const override { return false; }
    void SetEnabled(ButtonId, bool) override {}
    bool Pressed(ButtonId) const override { return false; }
    void SetPressed(ButtonId, bool) override {}
  };

  // Stands in when the platform gives no media devices: nothing can be opened.
  class NoMedia : public MediaSystem {
   public:
    std::unique_ptr<MediaDevice> NewDevice() override;
  };
  // Stands in when the platform gives no hotkey service: nothing can be registered.
  class NoHotkeyPort : public HotkeyService {
   public:
    Result Register(Form&, int, const Chord&) override;
    void Unregister(Form&, int) override {}
  };
  class NoHotkeys : public HotkeyBindings {
   public:
    void Apply() override {}
    void Suspend() override {}
    bool HeldElsewhere(const Chord&) override { return false; }
  };
  class English : public Regional {
   public:
    std::string ThousandsSeparator() override { return ","; }
    std::string DecimalSeparator() override { return "."; }
  };

  // The platform's dialogs and windows, counting the nested loops they open.
  class CountedDialogs : public Dialogs {
   public:
    CountedDialogs(Dialogs& d, int& nested) : d_(d), nested_(nested) {}
    MsgAnswer Message(const MessageRequest& request) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void Beep() override { d_.Beep(); }
    void SetBusyPointer(bool busy) override { d_.SetBusyPointer(busy); }
    std::optional<std::string> OpenFile(const OpenFileRequest& request) override;
    void SetClipboardText(const std::string& text) override { d_.SetClipboardText(text); }

   private:
    Dialogs& d_;
    int& nested_;
  };
  class CountedWindows : public WindowSystem {
   public:
    CountedWindows(WindowSystem& w, int& nested, int& waits) : w_(w), nested_(nested), waits_(waits) {}
    void CreateWindowFor(Form& form) override { w_.CreateWindowFor(form); }
    void DestroyWindowFor(Form& form) override { w_.DestroyWindowFor(form); }
    void RunModal(Form& form) override;
    std::vector<Form*> LoadedForms() const override { return w_.LoadedForms(); }
    void SetTopmost(Form& form, bool onTop, const PixelRect& rect) override { w_.SetTopmost(form, onTop, rect); }
    void DoEvents() override;
    void RunWhenIdle(std::function<void()> work) override { w_.RunWhenIdle(std::move(work)); }
    int RunMessageLoop() override { return w_.RunMessageLoop(); }
    void Quit(int exitCode) override { w_.Quit(exitCode); }
    bool TopLevelWindowExists(const std::string& className) override { return w_.TopLevelWindowExists(className); }
    bool ClaimSingleInstance(const std::string& name) override { return w_.ClaimSingleInstance(name); }
    void Sleep(int milliseconds) override { w_.Sleep(milliseconds); }
    void SetBusyPointer(bool busy) override { w_.SetBusyPointer(busy); }
    ScreenMetrics Metrics() override { return w_.Metrics(); }
    void SetEventErrorHandler(std::function<void(const std::string&)> handler) override {
      w_.SetEventErrorHandler(std::move(handler));
    }

   private:
    WindowSystem& w_;
    int& nested_;
    int& waits_;
  };

  Platform p_;
  int nested_ = 0;
  int waits_ = 0;  // of nested_, the passes of DoEvents
  std::vector<std::string> exclusive_;
  CountedDialogs dialogs_;
  CountedWindows windows_;
  NoMedia noMedia_;
  NoHotkeyPort noHotkeyPort_;
  NoHotkeys noHotkeys_;
  HotkeyBindings* hotkeys_ = nullptr;
  English english_;
  ScreenOf screen_;
  basRegistry registry_;
  WindowFinder finder_;
  MircLink mirc_;
  std::unique_ptr<frmProgress> progress_;
  std::unique_ptr<frmPlayError> playError_;
  Form* main_ = nullptr;
  CommandButtons* buttons_ = nullptr;
  NoButtons noButtons_;
};

}  // namespace elark
