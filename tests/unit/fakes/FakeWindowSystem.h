#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ports/WindowSystem.h"
#include "core/ui/Controls.h"
#include "core/ui/Form.h"

namespace elark::test {

// Every line a list shows, whether it holds them or draws them from a model.
inline std::vector<std::string> ShownTexts(const ListControl& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.ListCount(); ++i) lines.emplace_back(list.ItemText(i));
  return lines;
}

// Stands in for the window manager. A modal form "opens" by running the function the
// test registered for it, which acts as the user and must close it. Timers tick only
// when the test says: Tick(timer) at once, or Advance(ms) on a virtual clock.
class FakeWindowSystem : public WindowSystem {
 public:
  // --- what the test sets up
  using User = std::function<void(Form&)>;
  // The next modal showing of the named form runs user (once per call; queued).
  void OnModal(const std::string& formName, User user) { modalUsers_[formName].push_back(std::move(user)); }
  std::function<void()> onDoEvents;
  std::set<std::string> topLevelClasses;
  // The program file behind a window class of topLevelClasses; "" when not given.
  std::map<std::string, std::string> windowPrograms;
  bool anotherCopyRunning = false;
  ScreenMetrics metrics;

  // --- what the test reads
  std::vector<std::string> modalShown;  // form names, in order
  struct TopmostCall { std::string form; bool onTop; PixelRect rect; };
  std::vector<TopmostCall> topmostCalls;
  int doEventsCount = 0;
  // What a renderer would measure at the display's scale, in twips (0: not known): one line of
  // text in any font, a toolbar with all its buttons, a window's frame around its inside.
  int lineHeight = 0;
  TwipSize toolbarSize, frameSize;
  int sleptMs = 0;
  bool busyPointer = false;
  bool quit = false;
  int exitCode = 0;
  long long now = 0;  // virtual clock, ms

  // --- timers
  // Ticks the timer now if it is running.
  void Tick(Timer& t) {
    if (t.Running()) t.RaiseTimer();
  }
  // Moves the clock on, ticking every running timer as its interval passes, in time order.
  void Advance(long long ms) {
    const long long end = now + ms;
    for (;;) {
      Timer* next = nullptr;
      long long due = 0;
      // Timers due at the same moment fire in the order their windows made them, whatever
      // their addresses.
      long long order = 0;
      for (auto& [timer, start] : timerStarts_) {
        if (!timer->Running()) continue;
        long long d = start + timer->Interval();
        const long long o = timerOrder_[timer];
        if (d <= end && (!next || d < due || (d == due && o < order))) { next = timer; due = d; order = o; }
      }
      if (!next) break;
      now = due;
      timerStarts_[next] = due;
      next->RaiseTimer();
    }
    now = end;
  }

  // --- WindowSystem
  void CreateWindowFor(Form& form) override {
    auto view = std::make_unique<View>(*this, form);
    form.AttachView(view.get());
    views_[&form] = std::move(view);
    loaded_.push_back(&form);
    for (auto& c : form.Controls())
      if (c->Kind() == ControlKind::Timer) {
        timerStarts_[static_cast<Timer*>(c.get())] = now;
        timerOrder_[static_cast<Timer*>(c.get())] = ++timersMade_;
      }
  }
  void DestroyWindowFor(Form& form) override {
    form.AttachView(nullptr);
    views_.erase(&form);
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), &form), loaded_.end());
    for (auto& c : form.Controls())
      if (c->Kind() == ControlKind::Timer) {
        timerStarts_.erase(static_cast<Timer*>(c.get()));
        timerOrder_.erase(static_cast<Timer*>(c.get()));
      }
  }
  void RunModal(Form& form) override {
    modalShown.push_back(form.Name());
    auto it = modalUsers_.find(form.Name());
    if (it == modalUsers_.end() || it->second.empty())
      throw std::logic_error("modal " + form.Name() + " shown but the test gave no user for it");
    User user = std::move(it->second.front());
    it->second.erase(it->second.begin());
    user(form);
    // A real modal loop would never return here.
    if (form.Loaded() && form.Visible())
      throw std::logic_error("modal " + form.Name() + " still open after its user finished");
  }
  std::vector<Form*> LoadedForms() const override { return loaded_; }
  void SetTopmost(Form& form, bool onTop, const PixelRect& rect) override {
    topmostCalls.push_back({form.Name(), onTop, rect});
    form.SetTopMost(onTop);
  }
  void DoEvents() override {
    ++doEventsCount;
    if (onDoEvents) onDoEvents();
  }
  void RunWhenIdle(std::function<void()> work) override { idleWork.push_back(std::move(work)); }
  // The program's main loop getting back to the top: queued idle work runs.
  void RunIdle() {
    while (!idleWork.empty()) {
      auto work = std::move(idleWork.front());
      idleWork.erase(idleWork.begin());
      RaiseEvent(work);
    }
  }
  std::vector<std::function<void()>> idleWork;
  int RunMessageLoop() override { return exitCode; }
  void Quit(int code) override { quit = true; exitCode = code; }
  bool TopLevelWindowExists(const std::string& className) override { return topLevelClasses.count(className) > 0; }
  std::string TopLevelWindowProgram(const std::string& className) override {
    const auto it = windowPrograms.find(className);
    return topLevelClasses.count(className) && it != windowPrograms.end() ? it->second : "";
  }
  bool ClaimSingleInstance(const std::string&) override { return !anotherCopyRunning; }
  void Sleep(int ms) override { sleptMs += ms; now += ms; }
  void SetBusyPointer(bool busy) override { busyPointer = busy; }
  ScreenMetrics Metrics() override { return metrics; }
  void SetEventErrorHandler(std::function<void(const std::string&)> handler) override {
    eventErrorHandler = std::move(handler);
  }

  // The handler the program installed for errors escaping its event handlers.
  std::function<void(const std::string&)> eventErrorHandler;
  // Raises an event the way the renderer does: an error escaping it goes to the installed
  // handler. Without one it propagates, so the test sees it.
  void RaiseEvent(const std::function<void()>& event) {
    try {
      event();
    } catch (const std::exception& e) {
      if (!eventErrorHandler) throw;
      eventErrorHandler(e.what());
    }
  }

  // Every Sync a form's view received, as "control:kind" texts, for tests that check
  // a change reached the renderer.
  std::vector<std::string> syncLog;
  // Called at every change a form's view hears of, for tests that follow a control.
  std::function<void(Control&, ChangeKind)> onSync;
  // The user focused this control last through SetFocus.
  Control* focused = nullptr;
  // Forms shown leaving the active window as it was, in order.
  std::vector<std::string> shownWithoutActivating;
  // Forms brought in front of every program's windows, in order.
  std::vector<std::string> broughtForward;

 private:
  class View : public FormView {
   public:
    View(FakeWindowSystem& ws, Form& form) : ws_(ws), form_(form) {}
    void SyncForm() override {
      ws_.syncLog.push_back(form_.Name());
      const bool shown = form_.Visible() && !wasVisible_;
      wasVisible_ = form_.Visible();
      if (shown && form_.ShowingWithoutActivating()) {
        ws_.shownWithoutActivating.push_back(form_.Name());
        return;
      }
      // Last: an activate handler may unload the form, and this view with it.
      if (shown) form_.RaiseActivate();
    }
    void Sync(Control& c, ChangeKind what, int) override {
      ws_.syncLog.push_back(c.Name() + ":" + std::to_string(int(what)));
      if (ws_.onSync) ws_.onSync(c, what);
      // A timer starts counting afresh whenever its interval or state is set.
      if (c.Kind() == ControlKind::Timer && what == ChangeKind::Properties)
        ws_.timerStarts_[static_cast<Timer*>(&c)] = ws_.now;
    }
    void SetFocusTo(Control& c) override { ws_.focused = &c; }
    void Refresh() override {}
    void BringToFront() override { ws_.broughtForward.push_back(form_.Name()); }
    int LineHeight(const Font&) override { return ws_.lineHeight; }
    TwipSize IdealSize(Control& c) override { return c.Kind() == ControlKind::Toolbar ? ws_.toolbarSize : TwipSize{}; }
    TwipSize FrameSize() override { return ws_.frameSize; }

   private:
    FakeWindowSystem& ws_;
    Form& form_;
    bool wasVisible_ = false;
  };

  std::map<std::string, std::vector<User>> modalUsers_;
  std::map<Form*, std::unique_ptr<View>> views_;
  std::vector<Form*> loaded_;
  std::map<Timer*, long long> timerStarts_;
  std::map<Timer*, long long> timerOrder_;  // when each was made, for timers due together
  long long timersMade_ = 0;
};

}  // namespace elark::test
