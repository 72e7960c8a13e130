/*
 * Keeps the model of one window (its properties, its control table and whether it is loaded, shown
 * or being unloaded) and passes each change to the attached FormView through NotifyForm, which
 * does nothing while no view is attached. Load makes the window through WindowSystem and then runs
 * Form_Load. Show loads the form, places it once per load by its start-up position and marks it
 * visible. Unload asks Form_QueryUnload and Form_Unload before it destroys the window and drops
 * the view. Changes the platform reports (PlaceFromUser, WindowStateFromUser) update the fields
 * and raise Form_Resize without syncing back to the view.
 */
#include "core/ui/Form.h"

#include "core/ports/WindowSystem.h"
#include "core/ui/Scopes.h"

namespace elark {

const char* CloseReasonName(CloseReason r) {
  switch (r) {
    case CloseReason::CloseBox: return "CloseBox";
    case CloseReason::ProgramClose: return "ProgramClose";
    case CloseReason::WindowsShutdown: return "WindowsShutdown";
    case CloseReason::LogOff: return "LogOff";
    case CloseReason::TaskManager: return "TaskManager";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer.
  return "?";
}

Form::Form(WindowSystem& windows, std::string name) : windows_(windows), name_(std::move(name)) {}

Form::~Form() {
  // The window must not outlive its model.
  if (loaded_) windows_.DestroyWindowFor(*this);
}

Timer* Form::AddTimer(const std::string& name, int intervalMs, bool enabled) {
  // A timer takes no place on the window, so its four place values are 0; Add has already given it
  // the form font.
  Timer* t = Add<Timer>(name, 0, 0, 0, 0);
  t->SetInterval(intervalMs);
  t->SetEnabled(enabled);
  return t;
}

Control* Form::Find(const std::string& name, int index) const {
  // The first control matching both name and index wins; with the default index -1, only a control
  // whose Index() is -1 matches.
  for (auto& c : controls_)
    if (c->Name() == name && c->Index() == index) return c.get();
  return nullptr;
}

void Form::SetCaption(const std::string& caption) {
  // An unchanged value returns early so the view is not synced for nothing; Move, SetWindowState
  // and SetEnabled do the same.
  if (caption == caption_) return;
  caption_ = caption;
  NotifyForm();
}

void Form::Move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  NotifyForm();
}

void Form::SetFont(const std::string& name, double size, bool bold) {
  // Only changes the font that controls added later start with; there is no NotifyForm, so
  // controls already added keep theirs.
  font_.name = name;
  font_.size = size;
  font_.bold = bold;
}

void Form::SetWindowState(WindowState s) {
  if (s == state_) return;
  state_ = s;
  NotifyForm();
  // Form_Resize runs only once a window exists; before Load the state is only stored.
  if (loaded_) Form_Resize();
}

void Form::SetVisible(bool v) {
  if (v) {
    // Showing goes through Show, so the form is loaded and placed first; hiding only clears the
    // flag and syncs.
    Show();
    return;
  }
  if (!visible_) return;
  visible_ = false;
  NotifyForm();
}

void Form::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  NotifyForm();
}

void Form::SetDialogFrame() {
  SetBorderStyle(BorderStyle::FixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
}

void Form::Load() {
  if (loaded_) return;
  // loaded_ is set before the window is made; if CreateWindowFor throws, it is set back, the error
  // passes on and Form_Load does not run.
  loaded_ = true;
  // Each Load lets the next Show place the form again.
  placed_ = false;
  try {
    windows_.CreateWindowFor(*this);
  } catch (...) {
    loaded_ = false;  // no window was made
    throw;
  }
  Form_Load();
}

void Form::PlaceForStartUp() {
  // Runs once per load. For example, a 4800 twip wide form centred on an owner at left 1000 with
  // width 9000 gets left 1000 + (9000 - 4800) / 2 = 3100.
  if (placed_) return;
  placed_ = true;
  if (startUp_ == StartUpPosition::Manual) return;
  if (startUp_ == StartUpPosition::CenterOwner && owner_ && owner_->Loaded()) {
    Move(owner_->Left() + (owner_->Width() - width_) / 2, owner_->Top() + (owner_->Height() - height_) / 2,
         width_, height_);
    return;
  }
  // CenterScreen, and CenterOwner without a loaded owner, centre the form on the screen size in
  // twips.
  const ScreenMetrics m = windows_.Metrics();
  Move(int((m.WidthTwips() - width_) / 2), int((m.HeightTwips() - height_) / 2), width_, height_);
}

void Form::Show() {
  Load();
  if (!loaded_) return;  // Form_Load unloaded it again
  PlaceForStartUp();
  // A form that is already visible is still placed but gets no second SyncForm.
  if (visible_) return;
  visible_ = true;
  NotifyForm();
}

void Form::ShowWithoutActivating() {
  // noActivate_ is set only for the Show below, and goes back to its earlier value even if Show
  // throws.
  EventsHeld quiet(noActivate_);
  Show();
}

void Form::ShowModal() {
  Show();
  // Form_Load may have unloaded or hidden the form, and RunModal is then skipped.
  if (!loaded_ || !visible_) return;
  windows_.RunModal(*this);
}

bool Form::QueryUnload(CloseReason reason) {
  bool cancel = false;
  Form_QueryUnload(reason, cancel);
  return !cancel;
}

bool Form::Unload(CloseReason reason) {
  // A form that is not loaded, or an Unload re-entered while one is under way, reports success
  // without asking the handlers again.
  if (!loaded_ || unloading_) return true;
  if (!QueryUnload(reason)) return false;
  bool cancel = false;
  Form_Unload(cancel);
  if (cancel) return false;
  {
    // unloading_ stays set while the window is destroyed, so an Unload reached from inside the
    // destruction returns at once.
    EventsHeld unloading(unloading_);
    visible_ = false;
    loaded_ = false;
    windows_.DestroyWindowFor(*this);
    view_ = nullptr;
  }
  return true;
}

void Form::BringToFront() {
  if (!Visible()) Show();
  if (state_ == WindowState::Minimized) SetWindowState(WindowState::Normal);
  if (view_) view_->BringToFront();
}

void Form::Refresh() {
  if (view_) view_->Refresh();
}

void Form::NotifyControl(Control& c, ChangeKind what, int index) {
  if (view_) view_->Sync(c, what, index);
}

void Form::NotifyForm() {
  if (view_) view_->SyncForm();
}

void Form::PlaceFromUser(int left, int top, int width, int height) {
  // Only a change of size raises Form_Resize; a plain move does not, and neither syncs the view
  // the change came from.
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) Form_Resize();
}

void Form::WindowStateFromUser(WindowState s) {
  if (s == state_) return;
  state_ = s;
  Form_Resize();
}

Button* Form::DefaultButton() const {
  // The first Default button in table order wins; CancelButton picks the same way by its Cancel
  // flag.
  for (auto& c : controls_)
    if (c->Kind() == ControlKind::Button && static_cast<Button*>(c.get())->Default())
      return static_cast<Button*>(c.get());
  return nullptr;
}

Button* Form::CancelButton() const {
  for (auto& c : controls_)
    if (c->Kind() == ControlKind::Button && static_cast<Button*>(c.get())->Cancel())
      return static_cast<Button*>(c.get());
  return nullptr;
}

}  // namespace elark
