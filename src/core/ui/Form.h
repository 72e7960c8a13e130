#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/Controls.h"
#include "core/ui/FormView.h"

namespace elark {

class WindowSystem;

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog, FixedToolWindow };
enum class WindowState { Normal, Minimized, Maximized };
// Where the form goes when first shown after loading.
enum class StartUpPosition { Manual, CenterOwner, CenterScreen };
// Why a form is asked to close.
enum class CloseReason {
  CloseBox,         // the close box or the system menu
  ProgramClose,     // the program's own Unload
  WindowsShutdown,  // Windows is shutting down
  LogOff,           // the user is logging off
  TaskManager,      // "End task" (a close that did not come from our own window frame)
};

const char* CloseReasonName(CloseReason r);

// A window of the program: its properties, the ordered table of its controls and its
// events. Subclasses declare their controls in the constructor with Add<...> and wire
// each control's hooks to member handlers named by control and event.
class Form {
 public:
  Form(WindowSystem& windows, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  WindowSystem& Windows() const { return windows_; }

  // --- the control table
  template <class T>
  T* Add(const std::string& name, int left, int top, int width, int height,
         const std::string& caption = {}, Control* container = nullptr) {
    auto c = std::make_unique<T>(*this, name);
    T* raw = c.get();
    raw->SetFont(font_);
    raw->Move(left, top, width, height);
    if (!caption.empty()) raw->SetCaption(caption);
    if (container) raw->SetContainer(container);
    controls_.push_back(std::move(c));
    return raw;
  }
  Timer* AddTimer(const std::string& name, int intervalMs, bool enabled = true);
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  // nullptr when absent; index picks a member of a control array.
  Control* Find(const std::string& name, int index = -1) const;

  // --- properties (places and sizes in twips, the whole window)
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // The inside of the window (its client area) in twips, as the platform last reported
  // it; the whole size until it has.
  int ScaleWidth() const { return scaleWidth_ >= 0 ? scaleWidth_ : width_; }
  int ScaleHeight() const { return scaleHeight_ >= 0 ? scaleHeight_ : height_; }

  // A fixed dialog frame without minimize or maximize button, kept out of the task bar.
  void SetDialogFrame();
  BorderStyle GetBorderStyle() const { return border_; }
  void SetBorderStyle(BorderStyle b) { border_ = b; NotifyForm(); }
  bool TitleBar() const { return titleBar_; }
  void SetTitleBar(bool v) { titleBar_ = v; NotifyForm(); }
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool v) { controlBox_ = v; NotifyForm(); }
  bool MinButton() const { return minButton_; }
  void SetMinButton(bool v) { minButton_ = v; NotifyForm(); }
  bool MaxButton() const { return maxButton_; }
  void SetMaxButton(bool v) { maxButton_ = v; NotifyForm(); }
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool v) { showInTaskbar_ = v; NotifyForm(); }
  bool TopMost() const { return topMost_; }
  void SetTopMost(bool v) { topMost_ = v; }  // kept in step by WindowSystem::SetTopmost
  int Icon() const { return icon_; }  // icon resource id, 0 none
  void SetIcon(int resourceId) { icon_ = resourceId; NotifyForm(); }
  // The form sees key presses before its controls.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  StartUpPosition GetStartUpPosition() const { return startUp_; }
  void SetStartUpPosition(StartUpPosition p) { startUp_ = p; }
  // The form a CenterOwner form centres on, and whose window owns this one's while it is
  // shown (an owned window stays above its owner). Without one (or while its window is
  // hidden) the window is owned by the window it was opened from: the program's active
  // window, else the window kept uncovered.
  Form* Owner() const { return owner_; }
  void SetOwner(Form* owner) { owner_ = owner; }
  // Windows the program opens while this one shows open where they leave it uncovered: the
  // toolbar window, which lies in the top band, is never hidden behind the program's own.
  bool KeptUncovered() const { return keptUncovered_; }
  void SetKeptUncovered(bool v) { keptUncovered_ = v; }
  Colour BackColor() const { return backColor_; }
  void SetBackColor(Colour c) { backColor_ = c; NotifyForm(); }
  // Width and Height measure the client area (inside the frame and title bar) rather
  // than the whole window: dialogs are laid out by their inside.
  bool ClientSized() const { return clientSized_; }
  void SetClientSized(bool v) { clientSized_ = v; NotifyForm(); }
  // Tab goes through the controls as they were added, not as they lie (see TabOrder.h):
  // for a window whose first control is not its top left one.
  bool KeepsTableTabOrder() const { return tableTabOrder_; }
  void SetKeepsTableTabOrder(bool v) { tableTabOrder_ = v; }
  // The font controls added afterwards start with.
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& f) { font_ = f; }
  void SetFont(const std::string& name, double size, bool bold = false);
  WindowState GetWindowState() const { return state_; }
  void SetWindowState(WindowState s);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Loaded() const { return loaded_; }
  // Whether the window takes mouse and keyboard input (its controls keep their own state).
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  std::string Tag;
  // A window that closes itself on a timer (the splash, the play-error window) must not own
  // a message box: closing would take the unanswered box with it.
  bool ClosesItself() const { return closesItself_; }
  void SetClosesItself(bool v) { closesItself_ = v; }

  // --- life
  // Creates the window (hidden) and runs Form_Load; nothing when already loaded.
  void Load();
  // Loads if needed and shows the form without waiting.
  void Show();
  // The same, leaving the keyboard and the active window where they are (a status window,
  // or a window a hotkey shows while the user types in another program).
  void ShowWithoutActivating();
  // True while ShowWithoutActivating is showing the form.
  bool ShowingWithoutActivating() const { return noActivate_; }
  // Loads if needed, shows the form and returns when it is hidden or unloaded; the
  // program's other windows are disabled meanwhile and events keep being served.
  void ShowModal();
  void Hide() { SetVisible(false); }
  // Asks Form_QueryUnload, then Form_Unload; when neither cancels, destroys the window.
  // Returns false when the close was cancelled. The object and its control values
  // remain; a later Load creates the window again from them.
  bool Unload(CloseReason reason = CloseReason::ProgramClose);
  // Only asks Form_QueryUnload; true when the close may go ahead.
  bool QueryUnload(CloseReason reason);
  // Paint now.
  void Refresh();
  // Shows the form if hidden, restores it if minimized and makes it the active window in
  // front of every program's, with the keyboard.
  void BringToFront();
  // What the renderer measures at the display's scale while the form is loaded (0 when not
  // known): one line of text in this font, what a control draws, the frame around the inside.
  int LineHeight(const Font& font) const { return view_ ? view_->LineHeight(font) : 0; }
  TwipSize IdealSize(Control& control) const { return view_ ? view_->IdealSize(control) : TwipSize{}; }
  TwipSize FrameSize() const { return view_ ? view_->FrameSize() : TwipSize{}; }

  // A system-wide hotkey registered on this form's window came (the id it was
  // registered under).
  std::function<void(int id)> OnHotKey;
  void RaiseHotKey(int id) { if (OnHotKey) OnHotKey(id); }

  // Files dropped onto the window from the shell, by full path. The window takes drops
  // while AcceptsFiles is set.
  bool AcceptsFiles() const { return acceptsFiles_; }
  void SetAcceptsFiles(bool v) { acceptsFiles_ = v; NotifyForm(); }
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
  void RaiseDropFiles(const std::vector<std::string>& paths) { if (OnDropFiles) OnDropFiles(paths); }

  // --- events: override in a window class
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_QueryUnload(CloseReason /*reason*/, bool& /*cancel*/) {}
  virtual void Form_Unload(bool& /*cancel*/) {}
  virtual void Form_Resize() {}
  virtual void Form_KeyPress(int& /*keyAscii*/) {}
  virtual void Form_KeyDown(int& /*keyCode*/, int /*shift*/) {}

  // --- for renderers
  void AttachView(FormView* view) { view_ = view; }
  FormView* View() const { return view_; }
  void NotifyControl(Control& c, ChangeKind what, int index);
  void NotifyForm();
  void RaiseActivate() { Form_Activate(); }
  void RaiseDeactivate() { Form_Deactivate(); }
  // The user moved or sized the window (twips); no echo to the view.
  void PlaceFromUser(int left, int top, int width, int height);
  void WindowStateFromUser(WindowState s);
  // The size of the inside of the window changed (twips); Resize follows separately.
  void ClientAreaFromUser(int width, int height) {
    scaleWidth_ = width;
    scaleHeight_ = height;
  }
  // Button that Enter / Escape press; nullptr when none.
  Button* DefaultButton() const;
  Button* CancelButton() const;

 private:
  void PlaceForStartUp();

  WindowSystem& windows_;
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  FormView* view_ = nullptr;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int scaleWidth_ = -1, scaleHeight_ = -1;
  BorderStyle border_ = BorderStyle::Sizable;
  bool titleBar_ = true, controlBox_ = true, minButton_ = true, maxButton_ = true;
  bool acceptsFiles_ = false;
  bool showInTaskbar_ = true, topMost_ = false, keyPreview_ = false, clientSized_ = false,
       tableTabOrder_ = false;
  int icon_ = 0;
  StartUpPosition startUp_ = StartUpPosition::Manual;
  Form* owner_ = nullptr;
  Colour backColor_ = kDefaultColour;
  Font font_;
  WindowState state_ = WindowState::Normal;
  bool visible_ = false;
  bool enabled_ = true;
  bool loaded_ = false;
  bool closesItself_ = false;
  bool keptUncovered_ = false;
  bool unloading_ = false;
  bool placed_ = false;
  bool noActivate_ = false;
};

}  // namespace elark
