// The toolbar: buttons from the model's table, pictures from its image list.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "core/ui/Controls.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

class ToolbarAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void Release() override {
    if (images_) ImageList_Destroy(images_);
    if (disabled_) ImageList_Destroy(disabled_);
    images_ = disabled_ = nullptr;
    ControlAdapter::Release();
  }

  void Place() override {
    if (!hwnd_) return;
    if (Bar().AlignTop()) SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
    else ControlAdapter::Place();
  }

  void ApplyItems() override {
    if (!hwnd_) return;
    Toolbar& bar = Bar();
    while (SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(hwnd_, TB_DELETEBUTTON, 0, 0);
    const ImageList& il = bar.Images();
    if (il.bitmapResource && !images_) {
      images_ = ImageList_LoadImageW(form_.Instance(), MAKEINTRESOURCEW(il.bitmapResource), il.imageWidth, 0,
                                     ToColorRef(il.maskColour), IMAGE_BITMAP, LR_CREATEDIBSECTION);
      SendMessageW(hwnd_, TB_SETIMAGELIST, 0, LPARAM(images_));
      // Pale pictures read better on a disabled button than the etched outline the
      // toolbar draws by itself.
      if (il.disabledBitmapResource) {
        disabled_ = ImageList_LoadImageW(form_.Instance(), MAKEINTRESOURCEW(il.disabledBitmapResource),
                                         il.imageWidth, 0, ToColorRef(il.maskColour), IMAGE_BITMAP,
                                         LR_CREATEDIBSECTION);
        if (disabled_) SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0, LPARAM(disabled_));
      }
    }
    std::vector<TBBUTTON> buttons;
    for (int n = 1; n <= bar.ButtonCount(); ++n) {
      const ToolbarButton& b = bar.Buttons(n);
      TBBUTTON tb{};
      tb.idCommand = b.CommandId();
      if (b.IsSeparator()) {
        tb.fsStyle = BTNS_SEP;
        tb.iBitmap = 8;
      } else {
        tb.iBitmap = b.Image() > 0 ? b.Image() - 1 : I_IMAGENONE;
        tb.fsStyle = BYTE(b.Style() == ToolbarButtonStyle::Check ? BTNS_CHECK : BTNS_BUTTON);
        tb.fsState = State(b);
      }
      buttons.push_back(tb);
    }
    if (!buttons.empty()) SendMessageW(hwnd_, TB_ADDBUTTONSW, buttons.size(), LPARAM(buttons.data()));
    SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
  }

  // One button's enabled and pressed state.
  void ApplyItem(ChangeKind what, int number) override {
    if (what != ChangeKind::ItemChanged) {
      ApplyItems();
      return;
    }
    if (!hwnd_ || number < 1 || number > Bar().ButtonCount()) return;
    const ToolbarButton& b = Bar().Buttons(number);
    if (!b.IsSeparator()) SendMessageW(hwnd_, TB_SETSTATE, b.CommandId(), MAKELPARAM(State(b), 0));
  }

  // Button clicks come even while the renderer sets state: the toolbar sends them only
  // for the user's clicks.
  void OnCommand(int id, int) override { Bar().ClickCommand(id); }

  LRESULT OnNotify(NMHDR& hdr) override {
    if (hdr.code != TTN_GETDISPINFOW) return 0;
    const ToolbarButton* b = Bar().ButtonByCommandId(int(hdr.idFrom));
    if (!b) return 0;
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(hdr);
    tipText_ = Widen(b->ToolTipText());
    info.lpszText = tipText_.data();
    return 0;
  }

  void OnFormResized() override {
    if (hwnd_) SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
  }

 protected:
  WindowClass Class() const override {
    const Toolbar& bar = Bar();
    return {TOOLBARCLASSNAMEW,
            DWORD(TBSTYLE_TOOLTIPS | CCS_NODIVIDER | (bar.Flat() ? TBSTYLE_FLAT : 0) |
                  (bar.AlignTop() ? CCS_TOP : CCS_NORESIZE | CCS_NOPARENTALIGN)),
            0, false};
  }
  void AfterCreate() override { SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0); }
  void ApplyOwnProperties() override {
    const LONG_PTR st = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR want = Bar().Flat() ? (st | TBSTYLE_FLAT) : (st & ~LONG_PTR(TBSTYLE_FLAT));
    if (want != st) {
      SetWindowLongPtrW(hwnd_, GWL_STYLE, want);
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }

 private:
  Toolbar& Bar() const { return static_cast<Toolbar&>(control_); }
  static BYTE State(const ToolbarButton& b) {
    return BYTE((b.Enabled() ? TBSTATE_ENABLED : 0) | (b.Pressed() ? TBSTATE_CHECKED : 0));
  }

  HIMAGELIST images_ = nullptr;
  HIMAGELIST disabled_ = nullptr;
  std::wstring tipText_;  // the tool tip reads it after we return
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeToolbarAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ToolbarAdapter>(form, control);
}

}  // namespace elark::win32
