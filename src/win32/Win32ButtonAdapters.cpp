// Push buttons, check boxes and option buttons.
#include "core/ui/Controls.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"

namespace elark::win32 {

namespace {

class ButtonAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnCommand(int, int code) override {
    if (!form_.Pushing() && code == BN_CLICKED) control_.RaiseClick();
  }

 protected:
  WindowClass Class() const override { return {L"BUTTON", WS_TABSTOP | DWORD(Style()), 0, true}; }
  void ApplyOwnProperties() override {
    SetTextIfDiffers(control_.Caption());
    SendMessageW(hwnd_, BM_SETSTYLE, Style(), TRUE);
  }

 private:
  LONG Style() const { return static_cast<Button&>(control_).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }
};

// Check and option buttons are drawn from the model's value; a click asks the model.
class CheckBoxAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnCommand(int, int code) override {
    if (form_.Pushing() || code != BN_CLICKED) return;
    auto& box = static_cast<CheckBox&>(control_);
    box.SetValue(box.Value() == 1 ? 0 : 1);
  }

 protected:
  WindowClass Class() const override { return {L"BUTTON", WS_TABSTOP | BS_3STATE, 0, true}; }
  void ApplyOwnProperties() override {
    SetTextIfDiffers(control_.Caption());
    SendMessageW(hwnd_, BM_SETCHECK, WPARAM(static_cast<CheckBox&>(control_).Value()), 0);
  }
};

class OptionButtonAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void OnCommand(int, int code) override {
    if (form_.Pushing()) return;
    if (code == BN_CLICKED) static_cast<OptionButton&>(control_).SetValue(true);
    // The second click of a double click comes as its own notice.
    if (code == BN_DOUBLECLICKED) {
      static_cast<OptionButton&>(control_).SetValue(true);
      control_.RaiseDblClick();
    }
  }

 protected:
  WindowClass Class() const override { return {L"BUTTON", WS_TABSTOP | BS_RADIOBUTTON | BS_NOTIFY, 0, true}; }
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // As option buttons do in any dialog: the arrow keys that move the focus onto one
    // choose it too (a click chooses on its own).
    if (msg == WM_SETFOCUS && !form_.Pushing() && GetKeyState(VK_LBUTTON) >= 0) {
      const LRESULT r = ControlAdapter::OnMessage(msg, wp, lp);
      auto& option = static_cast<OptionButton&>(control_);
      if (hwnd_ && !option.Value() && (GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0 ||
                                       GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_RIGHT) < 0))
        option.SetValue(true);
      return r;
    }
    return ControlAdapter::OnMessage(msg, wp, lp);
  }
  void ApplyOwnProperties() override {
    SetTextIfDiffers(control_.Caption());
    SendMessageW(hwnd_, BM_SETCHECK, static_cast<OptionButton&>(control_).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeButtonAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ButtonAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeCheckBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<CheckBoxAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeOptionButtonAdapter(FormWindow& form, Control& control) {
  return std::make_unique<OptionButtonAdapter>(form, control);
}

}  // namespace elark::win32
