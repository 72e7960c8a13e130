// The toolbar: buttons from the model's table, pictures from its image list.
#include <windows.h>
#include <commctrl.h>

#include <cwctype>
#include <map>
#include <vector>

#include "core/ui/AccessKeys.h"
#include "core/ui/Controls.h"
#include "core/ui/ResourceIds.h"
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
    imageSize_ = 0;
    ControlAdapter::Release();
  }

  void Place() override {
    if (!hwnd_) return;
    if (Bar().AlignTop()) SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
    else ControlAdapter::Place();
  }

  void ApplyItems() override {
    if (!hwnd_) return;
    // The pictures drawn for the display's scale, 24 pixels from 120 dpi and 32 from 168; the
    // toolbar window is made as wide as the buttons then are (IdealPixels).
    const int dpi = form_.Metrics().dpiY;
    AddButtons(dpi >= 168 ? 32 : dpi >= 120 ? 24 : 16);
    FillSystemMenu();
  }

  // Enter or Space on the button the arrow keys reached.
  bool PressFocused() override {
    const int hot = int(SendMessageW(hwnd_, TB_GETHOTITEM, 0, 0));
    TBBUTTON tb{};
    if (hot < 0 || !SendMessageW(hwnd_, TB_GETBUTTON, WPARAM(hot), LPARAM(&tb)) || (tb.fsStyle & BTNS_SEP)) return false;
    if (tb.fsState & TBSTATE_ENABLED) Bar().ClickCommand(tb.idCommand);
    else MessageBeep(MB_OK);
    return true;
  }

  // Every command has an entry in the window menu (Alt+Space), with an access key of its own.
  void OnInitSystemMenu(HMENU menu) override {
    for (int n = 1; n <= Bar().ButtonCount(); ++n) {
      const ToolbarButton& b = Bar().Buttons(n);
      if (b.IsSeparator()) continue;
      EnableMenuItem(menu, MenuId(b.CommandId()), MF_BYCOMMAND | (b.Enabled() ? MF_ENABLED : MF_GRAYED));
      CheckMenuItem(menu, MenuId(b.CommandId()), MF_BYCOMMAND | (b.Pressed() ? MF_CHECKED : MF_UNCHECKED));
    }
  }
  bool OnSystemCommand(UINT id) override {
    if (id < kFirstMenuId || (id - kFirstMenuId) % 16 != 0) return false;
    const int command = int((id - kFirstMenuId) / 16);
    const ToolbarButton* b = Bar().ButtonByCommandId(command);
    if (!b) return false;
    if (b->Enabled()) Bar().ClickCommand(command);
    return true;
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

  // The toolbar asks for a button's tip text itself (TBN_GETINFOTIPW, which Wine's toolbar
  // sends first), and its tip window asks through it (TTN_GETDISPINFOW, from the tip window).
  LRESULT OnNotify(NMHDR& hdr) override {
    switch (hdr.code) {
      case NM_TOOLTIPSCREATED: TipsAlways(reinterpret_cast<NMTOOLTIPSCREATED&>(hdr).hwndToolTips); return 0;
      case TBN_GETINFOTIPW: {
        auto& info = reinterpret_cast<NMTBGETINFOTIPW&>(hdr);
        if (!info.pszText || info.cchTextMax <= 0 || !TipFor(info.iItem)) return 0;
        lstrcpynW(info.pszText, tipText_.c_str(), info.cchTextMax);
        return 0;
      }
      case TTN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMTTDISPINFOW&>(hdr);
        if (TipFor(int(hdr.idFrom))) info.lpszText = tipText_.data();
        return 0;
      }
    }
    return 0;
  }

  HWND OwnToolTip() const override { return hwnd_ ? HWND(SendMessageW(hwnd_, TB_GETTOOLTIPS, 0, 0)) : nullptr; }

  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_SETFOCUS: {
        // The keyboard reaches the buttons: the arrow keys move between them, Enter and
        // Space press the one they reached, which is drawn as under the pointer.
        const LRESULT r = ControlAdapter::OnMessage(msg, wp, lp);
        if (hwnd_ && SendMessageW(hwnd_, TB_GETHOTITEM, 0, 0) < 0) SendMessageW(hwnd_, TB_SETHOTITEM, FirstButton(), 0);
        return r;
      }
      case WM_KILLFOCUS: {
        const LRESULT r = ControlAdapter::OnMessage(msg, wp, lp);
        if (hwnd_) SendMessageW(hwnd_, TB_SETHOTITEM, WPARAM(-1), 0);
        return r;
      }
      case WM_KEYDOWN:
        if (wp == VK_SPACE && PressFocused()) return 0;
        if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_HOME || wp == VK_END) {
          MoveHot(int(wp));
          return 0;
        }
        break;
      case WM_CHAR:
        if (wp == L' ') return 0;
        break;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | ControlAdapter::OnMessage(msg, wp, lp);
    }
    return ControlAdapter::OnMessage(msg, wp, lp);
  }

  // Across: to the right edge of the last button; down: the toolbar's own height.
  SIZE IdealPixels() const override {
    const int n = int(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
    RECT last{}, bar{};
    if (n <= 0 || !SendMessageW(hwnd_, TB_GETITEMRECT, WPARAM(n - 1), LPARAM(&last)) || !GetWindowRect(hwnd_, &bar))
      return {0, 0};
    return {last.right, bar.bottom - bar.top};
  }

  void OnFormResized() override {
    if (hwnd_) SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
  }

 protected:
  WindowClass Class() const override {
    const Toolbar& bar = Bar();
    return {TOOLBARCLASSNAMEW,
            DWORD(WS_TABSTOP | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | (bar.Flat() ? TBSTYLE_FLAT : 0) |
                  (bar.AlignTop() ? CCS_TOP : CCS_NORESIZE | CCS_NOPARENTALIGN)),
            0, false};
  }
  void AfterCreate() override {
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TipsAlways(OwnToolTip());
  }
  void ApplyOwnProperties() override {
    const LONG_PTR st = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR want = Bar().Flat() ? (st | TBSTYLE_FLAT) : (st & ~LONG_PTR(TBSTYLE_FLAT));
    if (want != st) {
      SetWindowLongPtrW(hwnd_, GWL_STYLE, want);
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }

 private:
  static constexpr UINT kFirstMenuId = 0x1000;  // window menu entries: kFirstMenuId + 16 * command
  static UINT MenuId(int command) { return kFirstMenuId + 16 * UINT(command); }

  Toolbar& Bar() const { return static_cast<Toolbar&>(control_); }

  // The model's buttons with pictures of this size (pixels at 96 dpi are 16).
  void AddButtons(int size) {
    Toolbar& bar = Bar();
    while (SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(hwnd_, TB_DELETEBUTTON, 0, 0);
    const ImageList& il = bar.Images();
    if (il.bitmapResource && size != imageSize_) {
      const int offset = size == 32 ? ELARK_RES_SIZE32 : size == 24 ? ELARK_RES_SIZE24 : 0;
      auto load = [&](int resource) -> HIMAGELIST {
        if (!resource) return nullptr;
        if (offset && FindResourceW(form_.Instance(), MAKEINTRESOURCEW(resource + offset), MAKEINTRESOURCEW(2)))
          return ImageList_LoadImageW(form_.Instance(), MAKEINTRESOURCEW(resource + offset), il.imageWidth * size / 16,
                                      0, ToColorRef(il.maskColour), IMAGE_BITMAP, LR_CREATEDIBSECTION);
        return ImageList_LoadImageW(form_.Instance(), MAKEINTRESOURCEW(resource), il.imageWidth, 0,
                                    ToColorRef(il.maskColour), IMAGE_BITMAP, LR_CREATEDIBSECTION);
      };
      HIMAGELIST images = load(il.bitmapResource), disabled = load(il.disabledBitmapResource);
      if (images) {
        int w = 0, h = 0;
        ImageList_GetIconSize(images, &w, &h);
        SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(w, h));
      }
      SendMessageW(hwnd_, TB_SETIMAGELIST, 0, LPARAM(images));
      // Pale pictures read better on a disabled button than the etched outline the
      // toolbar draws by itself.
      SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0, LPARAM(disabled));
      if (images_) ImageList_Destroy(images_);
      if (disabled_) ImageList_Destroy(disabled_);
      images_ = images;
      disabled_ = disabled;
      imageSize_ = size;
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

  // The tip of the button of this command into tipText_; false when there is none.
  bool TipFor(int command) {
    const ToolbarButton* b = Bar().ButtonByCommandId(command);
    if (!b || b->IsSeparator() || b->ToolTipText().empty()) return false;
    tipText_ = Widen(b->ToolTipText());
    // The tip names the keys that give the same command from the keyboard.
    const auto key = menuKeys_.find(b->CommandId());
    if (key != menuKeys_.end()) tipText_ += std::wstring(L" (Alt+Space, ") + key->second + L")";
    return true;
  }

  // The toolbar window lies in the top band and seldom has the keyboard (the user types in
  // mIRC): its tips show whether it is active or not. The toolbar makes its tip window without
  // that style, at its creation or (Wine) when the pointer first moves over it.
  static void TipsAlways(HWND tip) {
    if (!tip) return;
    const LONG_PTR st = GetWindowLongPtrW(tip, GWL_STYLE);
    if (!(st & TTS_ALWAYSTIP)) SetWindowLongPtrW(tip, GWL_STYLE, st | TTS_ALWAYSTIP);
  }

  // The arrow keys move to the next (previous) button that can be pressed, round the
  // end; Home and End to the first and last.
  void MoveHot(int key) {
    const int n = int(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
    if (n <= 0) return;
    auto usable = [&](int i) {
      TBBUTTON tb{};
      return SendMessageW(hwnd_, TB_GETBUTTON, WPARAM(i), LPARAM(&tb)) && !(tb.fsStyle & BTNS_SEP) &&
             (tb.fsState & TBSTATE_ENABLED) && !(tb.fsState & TBSTATE_HIDDEN);
    };
    const bool back = key == VK_LEFT || key == VK_UP || key == VK_END;
    int at = int(SendMessageW(hwnd_, TB_GETHOTITEM, 0, 0));
    if (key == VK_HOME) at = -1;
    if (key == VK_END) at = n;
    if (at < -1 || at > n) at = -1;
    for (int step = 1; step <= n; ++step) {
      const int i = ((at + (back ? -step : step)) % n + n) % n;
      if (usable(i)) {
        SendMessageW(hwnd_, TB_SETHOTITEM, WPARAM(i), 0);
        return;
      }
    }
  }

  int FirstButton() const {
    const int n = int(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      TBBUTTON tb{};
      if (SendMessageW(hwnd_, TB_GETBUTTON, WPARAM(i), LPARAM(&tb)) && !(tb.fsStyle & BTNS_SEP) &&
          (tb.fsState & TBSTATE_ENABLED))
        return i;
    }
    return 0;
  }

  // The commands under the window menu's own entries, each with a letter of its tool tip
  // that no entry above it uses.
  void FillSystemMenu() {
    HMENU menu = GetSystemMenu(form_.Hwnd(), FALSE);
    if (!menu) return;
    if (menuFilled_) {
      for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id >= kFirstMenuId && id < 0xF000) DeleteMenu(menu, UINT(i), MF_BYPOSITION);
      }
      const int last = GetMenuItemCount(menu) - 1;
      if (last >= 0 && GetMenuItemID(menu, last) == 0) DeleteMenu(menu, UINT(last), MF_BYPOSITION);
    }
    menuFilled_ = true;
    menuKeys_.clear();
    // The menu's own entries (Restore, Move, Size, Minimize, Maximize, Close, and any the
    // system adds) keep their keys; the commands take the others, each its own.
    std::string taken = "RMSNXC";
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = {};
      if (GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION) > 0)
        if (char k = AccessKeyOfEntry(Narrow(text))) taken += k;
    }
    std::vector<const ToolbarButton*> commands;
    std::vector<std::string> names;
    for (int n = 1; n <= Bar().ButtonCount(); ++n) {
      const ToolbarButton& b = Bar().Buttons(n);
      if (b.IsSeparator()) continue;
      commands.push_back(&b);
      names.push_back(b.ToolTipText());
    }
    const std::vector<char> keys = AssignAccessKeys(names, taken);
    for (size_t i = 0; i < commands.size(); ++i) {
      if (i == 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      if (keys[i]) menuKeys_[commands[i]->CommandId()] = wchar_t(keys[i]);
      AppendMenuW(menu, MF_STRING, MenuId(commands[i]->CommandId()), Widen(MenuEntryWithKey(names[i], keys[i])).c_str());
    }
  }
  static BYTE State(const ToolbarButton& b) {
    return BYTE((b.Enabled() ? TBSTATE_ENABLED : 0) | (b.Pressed() ? TBSTATE_CHECKED : 0));
  }

  HIMAGELIST images_ = nullptr;
  HIMAGELIST disabled_ = nullptr;
  int imageSize_ = 0;  // of the pictures in images_
  std::wstring tipText_;  // the tool tip reads it after we return
  bool menuFilled_ = false;
  std::map<int, wchar_t> menuKeys_;  // command -> its access key in the window menu
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeToolbarAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ToolbarAdapter>(form, control);
}

}  // namespace elark::win32
