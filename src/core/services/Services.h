#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/mirc/MircLink.h"
#include "core/ports/DdeClient.h"
#include "core/ports/Dialogs.h"
#include "core/ports/FileSystem.h"
#include "core/ports/FolderWatch.h"
#include "core/ports/HotkeyService.h"
#include "core/ports/MediaDevice.h"
#include "core/ports/Regional.h"
#include "core/ports/SettingsStore.h"
#include "core/ports/Shell.h"
#include "core/ports/WindowSystem.h"
#include "core/services/Commands.h"
#include "core/services/Roles.h"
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
  // Optional: without it the database follows the media folders only through maintenance.
  FolderWatch* folderWatch = nullptr;
};

// Closes that Windows, logging off or the Task Manager ask for; these are refused.
inline bool IsAbnormalClose(CloseReason r) {
  return r == CloseReason::WindowsShutdown || r == CloseReason::LogOff || r == CloseReason::TaskManager;
}

// How Application puts together what the subsystems made: the toolbar window and the
// hotkeys, attached once their owners have made them and detached before they go.
class ServicesWiring {
 public:
  virtual void AttachMainWindow(Form* main, CommandButtons* buttons) = 0;
  virtual void AttachHotkeys(HotkeyBindings* hotkeys) = 0;

 protected:
  ~ServicesWiring() = default;
};

// What every subsystem works with: the platform, the live settings, the record store,
// the mIRC link, the program-wide state, and the message, progress and modal helpers, one
// role each (Roles.h). Only Application (and tests) hold it whole; everything else takes
// the roles it uses.
class Services final : public PortsRole,
                       public MessagesRole,
                       public SettingsRole,
                       public StoreRole,
                       public MainWindowRole,
                       public StateRole,
                       public PlayStateOwnerRole,
                       public ServicesWiring {
 public:
  explicit Services(Platform platform);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- the platform
  Dialogs& Dialog() override { return dialogs_; }
  WindowSystem& Windows() override { return windows_; }
  FileSystem& Files() override { return p_.files; }
  Shell& ShellPort() override { return p_.shell; }
  Random& Rand() override { return p_.random; }
  MediaSystem& Media() override { return p_.media ? *p_.media : noMedia_; }
  Regional& Region() override { return p_.regional ? *p_.regional : english_; }
  HotkeyService& HotkeyPort() override { return p_.hotkeys ? *p_.hotkeys : noHotkeyPort_; }
  const std::string& AppFolder() const override { return p_.appFolder; }
  MircLink& Mirc() override { return mirc_; }
  // The platform's folder watch; null when it has none.
  FolderWatch* FolderWatcher() const { return p_.folderWatch; }

  // --- messages
  void ShowProgress(const std::string& text) override;
  void CloseProgress() override;
  frmProgress& Progress();
  void ShowPlayError(const std::string& text) override;
  frmPlayError& PlayError();
  bool RefuseAbnormalClose(CloseReason reason) override;

  // --- settings and store
  Settings& Live() override { return settings_; }
  const Settings& Live() const override { return settings_; }
  basRegistry& Registry() override { return registry_; }
  std::string ResolvePath(const std::string& path) const override;
  TinyDB& Db() override { return tdbMain_; }
  std::string DatabasePath() const override { return ResolvePath(settings_.Database); }

  // --- the main window
  Form* MainWindow() const override { return main_; }
  CommandButtons& Buttons() override;
  void AttachMainWindow(Form* main, CommandButtons* buttons) override {
    main_ = main;
    buttons_ = buttons;
  }
  HotkeyBindings& Hotkeys() override { return hotkeys_ ? *hotkeys_ : noHotkeys_; }
  void AttachHotkeys(HotkeyBindings* hotkeys) override { hotkeys_ = hotkeys; }
  void SetMainTopmost(bool onTop) override;
  void ShowModal(Form& window) override;

  // --- state
  bool PlayModeActive() const override { return playModeActive_; }
  void SetPlayModeActive(bool active) override { playModeActive_ = active; }
  bool ShuttingDown() const override { return shuttingDown_; }
  void SetShuttingDown(bool shuttingDown) override { shuttingDown_ = shuttingDown; }
  bool InNestedLoop() const override { return nested_ > 0; }
  bool OnlyWaiting() const override { return nested_ > 0 && nested_ == waits_; }
  std::string ExclusiveHolder() const override { return exclusive_.empty() ? std::string() : exclusive_.back(); }

 protected:
  MsgAnswer Tell(const std::string& text, MsgIcon icon, const std::string& title, MsgButtons buttons,
                 int defaultButton) override;
  void HoldExclusive(std::string what) override { exclusive_.push_back(std::move(what)); }
  void ReleaseExclusive() override { exclusive_.pop_back(); }

 private:
  class WindowFinder : public MircWindowFinder {
   public:
    explicit WindowFinder(WindowSystem& w) : w_(w) {}
    bool TopLevelWindowExists(const std::string& className) override { return w_.TopLevelWindowExists(className); }
    std::string TopLevelWindowProgram(const std::string& className) override {
      return w_.TopLevelWindowProgram(className);
    }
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
    std::string TopLevelWindowProgram(const std::string& className) override {
      return w_.TopLevelWindowProgram(className);
    }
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
  Settings settings_;
  TinyDB tdbMain_;
  bool playModeActive_ = false;
  bool shuttingDown_ = false;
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
