// List boxes and combo boxes (with the drive, folder and file lists built on them).
// A list may hold a whole collection, so nothing here walks every item per change:
// an item change touches that item, selection is synced for what changed, and a list
// changed item by item holds its redraw until pending events run.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "core/ui/Controls.h"
#include "win32/Win32ControlAdapter.h"
#include "win32/Win32FormWindow.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

// The messages of one kind of list window.
struct ListMessages {
  UINT reset, add, insert, remove, initStorage, getCurSel, setCurSel;
};

class ListAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;

  void Create(int id) override {
    ControlAdapter::Create(id);
    if (List().Updating()) HoldRedraw(true);
  }
  void Release() override {
    held_ = heldUntilIdle_ = false;
    ControlAdapter::Release();
  }

  void ApplyItems() override {
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    if (!List().HoldsItems()) {
      // The window holds no items either: it draws them from the model, so a refill is
      // the new count.
      SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
      SendMessageW(hwnd_, LB_SETCOUNT, WPARAM(List().ListCount()), 0);
      AfterRefill();
      if (!held_ && !heldUntilIdle_) InvalidateRect(hwnd_, nullptr, TRUE);
      return;
    }
    const ListMessages& m = Messages();
    const bool quiet = held_ || heldUntilIdle_;
    if (!quiet) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd_, m.reset, 0, 0);
    const auto& items = List().Items();
    std::vector<std::wstring> wide;
    wide.reserve(items.size());
    size_t bytes = 0;
    for (const auto& s : items) {
      wide.push_back(Widen(s));
      bytes += (wide.back().size() + 1) * sizeof(wchar_t);
    }
    // Room for the whole list at once rather than growing it item by item.
    SendMessageW(hwnd_, m.initStorage, WPARAM(wide.size()), LPARAM(bytes));
    for (const auto& w : wide) SendMessageW(hwnd_, m.add, 0, LPARAM(w.c_str()));
    AfterRefill();
    if (!quiet) Redraw();
  }

  void ApplyItem(ChangeKind what, int index) override {
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    HoldUntilIdle();
    const ListMessages& m = Messages();
    switch (what) {
      case ChangeKind::ItemInserted:
        SendMessageW(hwnd_, m.insert, WPARAM(index), LPARAM(Widen(List().List(index)).c_str()));
        break;
      case ChangeKind::ItemRemoved: SendMessageW(hwnd_, m.remove, WPARAM(index), 0); break;
      case ChangeKind::ItemChanged:
        SendMessageW(hwnd_, m.remove, WPARAM(index), 0);
        SendMessageW(hwnd_, m.insert, WPARAM(index), LPARAM(Widen(List().List(index)).c_str()));
        break;
      default: break;
    }
    AfterItemChange(what, index);
  }

  void HoldRedraw(bool hold) override {
    if (!hwnd_ || hold == held_) return;
    held_ = hold;
    if (heldUntilIdle_) return;  // already held; released when pending events run
    if (hold) SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    else Redraw();
  }

  void ReleaseRedraw() override {
    if (!heldUntilIdle_) return;
    heldUntilIdle_ = false;
    if (hwnd_ && !held_) Redraw();
  }

 protected:
  ListControl& List() const { return static_cast<ListControl&>(control_); }
  virtual const ListMessages& Messages() const = 0;
  // The window's selection after its items were all added afresh.
  virtual void AfterRefill() { ApplySelection(-1); }
  // After one item changed: the window moved its selection with its items as the model
  // did, except where the item itself was replaced.
  virtual void AfterItemChange(ChangeKind, int) { SyncCurrent(); }
  // The chosen item, when the window disagrees.
  void SyncCurrent() {
    const ListMessages& m = Messages();
    const int want = List().ListIndex();
    if (int(SendMessageW(hwnd_, m.getCurSel, 0, 0)) != want) SendMessageW(hwnd_, m.setCurSel, WPARAM(want), 0);
  }

 private:
  // A list changed item by item outside an update paints (and sizes its scroll bar,
  // which costs even while hidden) once when the program next lets events run, instead
  // of after every item.
  void HoldUntilIdle() {
    if (held_ || heldUntilIdle_) return;
    heldUntilIdle_ = true;
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    form_.ReleaseRedrawLater(*this);
  }
  void Redraw() {
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  bool held_ = false;           // inside the model's BeginUpdate / EndUpdate
  bool heldUntilIdle_ = false;  // see HoldUntilIdle
};

class ListBoxAdapter : public ListAdapter {
 public:
  using ListAdapter::ListAdapter;

  void ApplySelection(int index) override {
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    if (Box().GetMultiSelect() == MultiSelect::None) {
      SyncCurrent();
      return;
    }
    if (index >= 0 && index < Box().ListCount()) {
      const bool want = Box().Selected(index);
      if ((SendMessageW(hwnd_, LB_GETSEL, WPARAM(index), 0) > 0) != want)
        SendMessageW(hwnd_, LB_SETSEL, want, LPARAM(index));
    } else {
      SyncAllSelected();
    }
    SyncCaret();
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (!hwnd_ || List().HoldsItems()) return false;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    if (item.itemID == UINT(-1) || int(item.itemID) >= List().ListCount()) {
      // An empty list with the focus shows only the focus rectangle.
      if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
      return true;
    }
    if (item.itemAction == ODA_FOCUS) {
      DrawFocusRect(dc, &r);  // toggles it, as a list box does
      return true;
    }
    // As a list box draws its own items: the list's font and colours, the highlight for
    // the selected item, grey text while disabled, the focus rectangle on the caret.
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(hwnd_);
    COLORREF text = control_.ForeColor() != kDefaultColour ? ToColorRef(control_.ForeColor()) : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = control_.BackColor() != kDefaultColour ? ToColorRef(control_.BackColor()) : GetSysColor(COLOR_WINDOW);
    if (selected) {
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = GetSysColor(COLOR_HIGHLIGHT);
    }
    if (disabled) text = GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    const COLORREF oldText = SetTextColor(dc, text), oldBack = SetBkColor(dc, back);
    const std::wstring w = Widen(List().List(int(item.itemID)));
    ExtTextOutW(dc, r.left + 1, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, w.c_str(), UINT(w.size()), nullptr);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(dc, oldFont);
    return true;
  }

  LRESULT OnCharToItem(wchar_t typed, int caret) override {
    if (List().HoldsItems() || typed < L' ') return -1;
    // The next item that begins with the character, found in the model's order.
    const int to = List().NextStartingWith(Narrow(std::wstring(1, typed)), caret);
    return to < 0 ? -2 : to;
  }

  void OnCommand(int, int code) override {
    if (form_.Pushing()) return;
    if (code == LBN_DBLCLK) {
      control_.RaiseDblClick();
      return;
    }
    if (code != LBN_SELCHANGE) return;
    if (Box().GetMultiSelect() == MultiSelect::None) {
      Box().SelectFromUser(int(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)));
      return;
    }
    const int caret = int(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0));
    std::vector<bool> selected(size_t(Box().ListCount()), false);
    for (int i : WindowSelection())
      if (i >= 0 && size_t(i) < selected.size()) selected[size_t(i)] = true;
    Box().SelectionFromUser(selected, caret);
  }

 protected:
  WindowClass Class() const override {
    const MultiSelect m = Box().GetMultiSelect();
    // Every list scrolls across as far as its widest item, so that a long name can be read.
    const DWORD style = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                        (m == MultiSelect::Extended ? LBS_EXTENDEDSEL : m == MultiSelect::Simple ? LBS_MULTIPLESEL : 0);
    // A list that holds no items makes a window that holds none: it draws each item it
    // shows from the model and asks it where type-ahead goes.
    const DWORD noData = List().HoldsItems() ? 0 : LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT;
    return {L"LISTBOX", style | noData, WS_EX_CLIENTEDGE, false};
  }
  void ApplyOwnProperties() override {
    if (List().HoldsItems()) return;
    // An owner-drawn list keeps the item height it was made with: as high as the text in
    // the list's font, as a list box that draws its own items makes it.
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    const bool ok = GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    if (ok && tm.tmHeight > 0) SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, LPARAM(tm.tmHeight));
  }
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // The window holds no texts to give: what asks it for an item's text from this process
    // (an in-process accessibility proxy) gets the model's. From another process the system
    // copies back only item data for a list without LBS_HASSTRINGS.
    if (!List().HoldsItems() && (msg == LB_GETTEXTLEN || msg == LB_GETTEXT)) {
      const int i = int(wp);
      if (i < 0 || i >= List().ListCount()) return LB_ERR;
      const std::wstring w = Widen(List().List(i));
      if (msg == LB_GETTEXT && lp) {
        std::copy(w.begin(), w.end(), reinterpret_cast<wchar_t*>(lp));
        reinterpret_cast<wchar_t*>(lp)[w.size()] = L'\0';
      }
      return LRESULT(w.size());
    }
    return ListAdapter::OnMessage(msg, wp, lp);
  }
  const ListMessages& Messages() const override {
    static const ListMessages m{LB_RESETCONTENT, LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,
                                LB_INITSTORAGE,  LB_GETCURSEL, LB_SETCURSEL};
    return m;
  }
  void AfterRefill() override {
    ListAdapter::AfterRefill();
    Measure(-1);
  }
  void AfterItemChange(ChangeKind what, int index) override {
    if (what != ChangeKind::ItemRemoved) Measure(index);
    if (Box().GetMultiSelect() == MultiSelect::None) {
      SyncCurrent();
      return;
    }
    // A replaced item comes back unselected; inserted and removed ones carry their state.
    if (what == ChangeKind::ItemChanged && Box().Selected(index)) SendMessageW(hwnd_, LB_SETSEL, TRUE, LPARAM(index));
    SyncCaret();
  }

 private:
  ListBox& Box() const { return static_cast<ListBox&>(control_); }

  // Widens the horizontal scroll extent to the item at index (every item with -1), measured
  // with the list's own font; a refill starts the extent afresh, a removal leaves it.
  void Measure(int index) {
    if (!List().HoldsItems()) {
      MeasureLongest();
      return;
    }
    const auto& items = List().Items();
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    int widest = index < 0 ? 0 : int(SendMessageW(hwnd_, LB_GETHORIZONTALEXTENT, 0, 0));
    for (size_t i = index < 0 ? 0 : size_t(index); i < items.size(); ++i) {
      const std::wstring w = Widen(items[i]);
      SIZE size{};
      // Room for the margin the list leaves on each side of an item's text.
      if (GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size)) widest = std::max(widest, int(size.cx) + 6);
      if (index >= 0) break;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, WPARAM(widest), 0);
  }

  // A list drawn from a model may hold a million items: measuring each would cost what
  // filling the list used to. The widest text is all but always among the longest, so the
  // longest few by length are measured.
  void MeasureLongest() {
    const ListControl& l = List();
    const int n = l.ListCount();
    constexpr int kMeasured = 64;
    std::vector<std::pair<size_t, int>> longest;  // (length, item), the longest kMeasured
    longest.reserve(kMeasured + 1);
    auto shorter = [](const std::pair<size_t, int>& a, const std::pair<size_t, int>& b) { return a.first > b.first; };
    for (int i = 0; i < n; ++i) {
      const size_t length = l.ItemText(i).size();
      if (int(longest.size()) == kMeasured && length <= longest.front().first) continue;
      longest.emplace_back(length, i);
      std::push_heap(longest.begin(), longest.end(), shorter);
      if (int(longest.size()) > kMeasured) {
        std::pop_heap(longest.begin(), longest.end(), shorter);
        longest.pop_back();
      }
    }
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const auto& [length, i] : longest) {
      const std::wstring w = Widen(l.List(i));
      SIZE size{};
      if (GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size)) widest = std::max(widest, int(size.cx) + 6);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SendMessageW(hwnd_, LB_SETHORIZONTALEXTENT, WPARAM(widest), 0);
  }

  std::vector<int> WindowSelection() const {
    const int n = int(SendMessageW(hwnd_, LB_GETSELCOUNT, 0, 0));
    std::vector<int> items(size_t(n > 0 ? n : 0));
    if (n > 0) items.resize(size_t(std::max<LRESULT>(0, SendMessageW(hwnd_, LB_GETSELITEMS, WPARAM(n), LPARAM(items.data())))));
    return items;
  }

  // Selects and clears only the items on which the window and the model differ.
  void SyncAllSelected() {
    std::vector<bool> shown(size_t(Box().ListCount()), false);
    for (int i : WindowSelection()) {
      if (i < 0 || size_t(i) >= shown.size()) continue;
      shown[size_t(i)] = true;
      if (!Box().Selected(i)) SendMessageW(hwnd_, LB_SETSEL, FALSE, LPARAM(i));
    }
    for (int i = 0; i < Box().ListCount(); ++i)
      if (Box().Selected(i) && !shown[size_t(i)]) SendMessageW(hwnd_, LB_SETSEL, TRUE, LPARAM(i));
  }

  void SyncCaret() {
    const int want = Box().ListIndex();
    if (want >= 0 && int(SendMessageW(hwnd_, LB_GETCARETINDEX, 0, 0)) != want)
      SendMessageW(hwnd_, LB_SETCARETINDEX, WPARAM(want), FALSE);
  }
};

class ComboBoxAdapter : public ListAdapter {
 public:
  using ListAdapter::ListAdapter;

  void Place() override {
    if (!hwnd_) return;
    // A drop-down combo's window includes its opened list.
    const int height = form_.Metrics().ToPixelsY(control_.Height());
    MoveTo(Combo().Style() == ComboStyle::Simple ? height : height + 200);
    FitClosedHeight();
  }

  void ApplySelection(int) override {
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    SyncCurrent();
  }

  void OnCommand(int, int code) override {
    if (form_.Pushing()) return;
    if (code == CBN_SELCHANGE) Combo().SelectFromUser(int(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
    else if (code == CBN_EDITCHANGE) Combo().SetCaption(Narrow(WindowText()));
  }

 protected:
  WindowClass Class() const override {
    const ComboStyle s = Combo().Style();
    const DWORD style = WS_TABSTOP | WS_VSCROLL |
                        (s == ComboStyle::DropDownList ? CBS_DROPDOWNLIST
                         : s == ComboStyle::Simple     ? CBS_SIMPLE
                                                       : CBS_DROPDOWN | CBS_AUTOHSCROLL);
    return {L"COMBOBOX", style, 0, false};
  }
  const ListMessages& Messages() const override {
    static const ListMessages m{CB_RESETCONTENT, CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING,
                                CB_INITSTORAGE,  CB_GETCURSEL, CB_SETCURSEL};
    return m;
  }
  void ApplyOwnProperties() override {
    if (Combo().Style() != ComboStyle::DropDownList) SetTextIfDiffers(control_.Text());
    FitClosedHeight();  // a new font has set the field's height again
  }
  void AfterRefill() override {
    SyncCurrent();
    // Emptying the list empties the edit too; the typed text stays the model's.
    if (Combo().Style() != ComboStyle::DropDownList && Combo().ListIndex() < 0) SetTextIfDiffers(control_.Text());
  }

 private:
  ComboBox& Combo() const { return static_cast<ComboBox&>(control_); }
  // The closed box is as high as its font makes it; at larger scales that falls short of
  // the buttons beside it, so its field grows to the height the form gives it.
  void FitClosedHeight() {
    if (!hwnd_ || Combo().Style() == ComboStyle::Simple) return;
    const int height = form_.Metrics().ToPixelsY(control_.Height());
    auto closed = [this] {
      RECT r{};
      GetWindowRect(hwnd_, &r);
      return int(r.bottom - r.top);
    };
    if (closed() <= 0 || closed() >= height) return;
    // What the field's height makes of the box is measured, not assumed (Wine reads back
    // a height other than the one set): correct the height set until the box fits.
    const LRESULT item = SendMessageW(hwnd_, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    if (item <= 0) return;
    LRESULT want = item;
    for (int tries = 0; tries < 3 && closed() != height; ++tries) {
      want += height - closed();
      if (want <= 0) return;
      SendMessageW(hwnd_, CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(want));
    }
  }
};

}  // namespace

std::unique_ptr<ControlAdapter> MakeListBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ListBoxAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeComboBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ComboBoxAdapter>(form, control);
}

}  // namespace elark::win32
