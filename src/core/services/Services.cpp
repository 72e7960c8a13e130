#include "core/services/Services.h"

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "core/services/frmProgress.h"
#include "core/ui/Scopes.h"

namespace elark {

// Members start in declaration order, so nested_, waits_, dialogs_, screen_ and finder_ exist
// before the wrappers, registry_ and mirc_ that take them; the mIRC link's DoEvents goes through
// windows_ so its passes are counted.
Services::Services(Platform platform)
    : p_(std::move(platform)),
      dialogs_(p_.dialogs, nested_),
      windows_(p_.windows, nested_, waits_),
      screen_(p_.windows),
      registry_(p_.store, dialogs_, screen_, p_.appFolder),
      finder_(p_.windows),
      mirc_(p_.dde, finder_, dialogs_, [this] { windows_.DoEvents(); }, kAppTitle) {
  // Whatever escapes an event handler is told like any failure, and the program goes on.
  p_.windows.SetEventErrorHandler(
      [this](const std::string& description) { Message(description, MsgIcon::Stop, "Error"); });
}

// The handler captures this, so it is taken back before the object goes.
Services::~Services() { p_.windows.SetEventErrorHandler(nullptr); }

MsgAnswer Services::CountedDialogs::Message(const MessageRequest& request) {
  CountedScope nested(nested_);
  return d_.Message(request);
}

std::optional<std::string> Services::CountedDialogs::InputBox(const std::string& prompt, const std::string& title,
                                                              const std::string& defaultText) {
  CountedScope nested(nested_);
  return d_.InputBox(prompt, title, defaultText);
}

std::optional<std::string> Services::CountedDialogs::OpenFile(const OpenFileRequest& request) {
  CountedScope nested(nested_);
  return d_.OpenFile(request);
}

void Services::CountedWindows::RunModal(Form& form) {
  CountedScope nested(nested_);
  w_.RunModal(form);
}

void Services::CountedWindows::DoEvents() {
  CountedScope nested(nested_);
  // Counted as both a nested loop and a wait: a modal window (nested 1, waits 0) with a DoEvents
  // pass inside it (2, 1) is not only waiting.
  CountedScope wait(waits_);
  w_.DoEvents();
}

std::unique_ptr<MediaDevice> Services::NoMedia::NewDevice() {
  class Closed : public MediaDevice {
   public:
    void Open(const std::string&, const std::string&) override {
      throw PlatformError("No media device is available.");
    }
    bool IsOpen() const override { return false; }
    long long Length() override { return 0; }
    long long Position() override { return 0; }
    void Play(std::function<void(MediaNotify)>) override {}
    void Stop() override {}
    void Close() override {}
  };
  return std::make_unique<Closed>();
}

HotkeyService::Result Services::NoHotkeyPort::Register(Form&, int, const Chord&) {
  throw PlatformError("Hotkeys are not available.");
}

// Empty stays empty; a path starting with a slash or backslash, or with a drive letter and colon,
// is kept; sounds.db becomes the program folder, a backslash, then sounds.db.
std::string Services::ResolvePath(const std::string& path) const {
  if (path.empty()) return path;
  const bool rooted = path[0] == '\\' || path[0] == '/';
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (rooted || drive) return path;
  return p_.appFolder + "\\" + path;
}

CommandButtons& Services::Buttons() { return buttons_ ? *buttons_ : noButtons_; }

MsgAnswer Services::Tell(const std::string& text, MsgIcon icon, const std::string& title, MsgButtons buttons,
                         int defaultButton) {
  return ShowMessage(dialogs_, text, icon, title.empty() ? kAppTitle : title, buttons, defaultButton);
}

frmProgress& Services::Progress() {
  if (!progress_) progress_ = std::make_unique<frmProgress>(*this, *this);
  return *progress_;
}

frmPlayError& Services::PlayError() {
  if (!playError_) playError_ = std::make_unique<frmPlayError>(*this, *this);
  return *playError_;
}

void Services::ShowProgress(const std::string& text) {
  frmProgress& progress = Progress();
  if (!progress.Visible()) progress.Show();
  progress.lblProgress->SetCaption(text);
  progress.Refresh();
}

void Services::CloseProgress() {
  // Unloads only a loaded window; the object stays for the next ShowProgress.
  if (progress_ && progress_->Loaded()) progress_->Unload(CloseReason::ProgramClose);
}

void Services::ShowPlayError(const std::string& text) { PlayError().ShowText(text); }

bool Services::RefuseAbnormalClose(CloseReason reason) {
  if (!IsAbnormalClose(reason)) return false;
  Message("Please exit this application normally.", MsgIcon::Exclamation);
  return true;
}

void Services::SetMainTopmost(bool onTop) {
  if (!main_) return;
  // The main window's place and size are turned into pixels with the current screen metrics.
  const ScreenMetrics m = p_.windows.Metrics();
  PixelRect r;
  r.left = m.ToPixelsX(main_->Left());
  r.width = m.ToPixelsX(main_->Width());
  r.top = m.ToPixelsY(main_->Top());
  r.height = m.ToPixelsY(main_->Height());
  p_.windows.SetTopmost(*main_, onTop, r);
}

void Services::ShowModal(Form& window) {
  // A main window hidden by the work that opens this one (maintenance) stays hidden:
  // putting it back into the top band would show it, and its commands with it.
  const bool mainShown = main_ && main_->Visible();
  if (mainShown) SetMainTopmost(false);
  window.ShowModal();
  // Checked again: while the modal window ran, the main window may have been hidden or detached.
  if (mainShown && main_ && main_->Visible()) SetMainTopmost(true);
}

}  // namespace elark
