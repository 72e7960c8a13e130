// List boxes and combo boxes (with the drive, folder and file lists built on them).
// A list may hold a whole collection, so nothing here walks every item per change:
// an item change touches that item, selection is synced for what changed, and a list
// changed item by item holds its redraw until pending events run.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/Controls.h"
#include "text/Text.h"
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
    return {L"LISTBOX", style, WS_EX_CLIENTEDGE, false};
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

// A list that shows a model's items and holds none (ListControl::ShowItemsOf): an
// owner-data list view of one column without a header, drawn as a list box draws its
// items. The window asks for an item's text whenever it needs it (LVN_GETDISPINFO), so a
// refill of any size is a new count, and whatever reads the list's items from another
// process (a screen reader, the system's accessibility proxy, through LVM_GETITEMTEXT) gets
// the model's texts. Type-ahead asks the model where to go (LVN_ODFINDITEM). A list of
// multiple selection is a list view that chooses many, as a list box of extended selection
// does (Shift and Ctrl with a click or the arrows); it tells its choices in runs
// (LVN_ODSTATECHANGED) and one by one (LVN_ITEMCHANGED, all items at once as item -1),
// which go to the list as they come, and the end of the user's action as one Click once
// the window has settled. An item put in or taken out is a new count: the window keeps
// its choices where they were, so they are shown again from the model's.
class ModelListAdapter;
// The list whose typed letters wait to move it (only the list with the keyboard has any).
ModelListAdapter* typing = nullptr;

class ModelListAdapter : public ControlAdapter {
 public:
  using ControlAdapter::ControlAdapter;
  ~ModelListAdapter() override {
    if (typing == this) typing = nullptr;
  }
  friend void elark::win32::MoveListToTypedItem(const MSG& msg);

  void Create(int id) override {
    ControlAdapter::Create(id);
    if (List().Updating()) HoldRedraw(true);
  }

  void Place() override {
    ControlAdapter::Place();
    FitColumn();
  }

  void ApplyItems() override {
    if (!hwnd_) return;
    TakeTypedMove();  // the items changed under it: it no longer says which name
    FormWindow::Push push(form_);
    // The column is fitted to the width the list will have once the count has shown or
    // hidden its scroll bar, so that no scroll bar across comes and goes on the way.
    widest_ = MeasureLongest();
    FitColumn(List().ListCount());
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(List().ListCount()), 0);
    FitColumn();
    SyncChoice();
    if (!held_) InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void ApplyItem(ChangeKind what, int index) override {
    if (!hwnd_) return;
    TakeTypedMove();
    if (what != ChangeKind::ItemInserted && what != ChangeKind::ItemRemoved) {
      ApplyItems();
      return;
    }
    FormWindow::Push push(form_);
    // Only the new item is measured; a removal leaves the width as it was, as a list box's.
    if (what == ChangeKind::ItemInserted) widest_ = std::max(widest_, Measure(index));
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(List().ListCount()), LVSICF_NOSCROLL);
    FitColumn();
    if (!Multiple()) {
      SyncCurrent();
      return;
    }
    // Items changed one by one (a review sending many back) show their choices once,
    // when the program next lets events run.
    if (!choicesPending_) {
      choicesPending_ = true;
      form_.ReleaseRedrawLater(*this);
    }
  }

  void ReleaseRedraw() override {
    if (!choicesPending_) return;
    choicesPending_ = false;
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    SyncChoices(-1);
  }

  void Release() override {
    choicesPending_ = reportPending_ = false;
    ControlAdapter::Release();
  }

  void ApplySelection(int index) override {
    if (!hwnd_) return;
    FormWindow::Push push(form_);
    if (Multiple()) SyncChoices(index);
    else SyncCurrent();
  }

  void HoldRedraw(bool hold) override {
    if (!hwnd_ || hold == held_) return;
    held_ = hold;
    SendMessageW(hwnd_, WM_SETREDRAW, hold ? FALSE : TRUE, 0);
    if (!hold) InvalidateRect(hwnd_, nullptr, TRUE);
  }

  LRESULT OnNotify(NMHDR& hdr) override {
    switch (hdr.code) {
      case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(hdr).item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
          std::wstring text;
          if (item.iSubItem == 0 && item.iItem >= 0 && item.iItem < List().ListCount())
            text = Widen(std::string(List().ItemText(item.iItem)));
          const size_t n = std::min(text.size(), size_t(item.cchTextMax) - 1);
          std::copy_n(text.begin(), n, item.pszText);
          item.pszText[n] = L'\0';
        }
        return 0;
      }
      case LVN_ODFINDITEMW: return Find(reinterpret_cast<NMLVFINDITEMW&>(hdr));
      case LVN_ODSTATECHANGED: {
        if (form_.Pushing() || !Multiple()) return 0;
        const auto& change = reinterpret_cast<NMLVODSTATECHANGE&>(hdr);
        if (!((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return 0;
        List().SelectRangeFromUser(change.iFrom, change.iTo, (change.uNewState & LVIS_SELECTED) != 0);
        ReportLater();
        return 0;
      }
      case LVN_ITEMCHANGED: {
        if (form_.Pushing()) return 0;
        const auto& change = reinterpret_cast<NMLISTVIEW&>(hdr);
        if (!(change.uChanged & LVIF_STATE) || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED)) return 0;
        if (Multiple()) {
          List().SelectRangeFromUser(change.iItem, change.iItem, (change.uNewState & LVIS_SELECTED) != 0);
          ReportLater();
          return 0;
        }
        if (!(change.uNewState & LVIS_SELECTED)) {
          // A list box keeps its choice where a list view lets it go (a click beside the
          // items, Ctrl+Space): once the window has settled, the choice is shown again.
          PostMessageW(hwnd_, kKeepChoice, 0, 0);
          return 0;
        }
        if (change.iItem >= 0 && change.iItem != List().ListIndex()) List().SelectFromUser(change.iItem);
        return 0;  // the form may be gone
      }
      case NM_DBLCLK:
        if (!form_.Pushing()) control_.RaiseDblClick();
        return 0;
      default: return 0;
    }
  }

  bool OnMeasureItem(MEASUREITEMSTRUCT& item) override {
    if (!hwnd_) return false;
    // As high as the text in the list's font, as a list box makes its items.
    item.itemHeight = UINT(TextHeight());
    measured_ = int(item.itemHeight);
    return true;
  }

  bool OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (!hwnd_) return false;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    if (item.itemID == UINT(-1) || int(item.itemID) >= List().ListCount()) return true;
    // As a list box draws its own items: the list's font and colours, the highlight on the
    // chosen item whether or not the list has the keyboard, grey text while disabled, the
    // focus rectangle on the caret while it has.
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = !IsWindowEnabled(hwnd_);
    COLORREF text = control_.ForeColor() != kDefaultColour ? ToColorRef(control_.ForeColor()) : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = BackColour();
    if (selected) {
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = GetSysColor(COLOR_HIGHLIGHT);
    }
    if (disabled) text = GetSysColor(COLOR_GRAYTEXT);
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    const COLORREF oldText = SetTextColor(dc, text), oldBack = SetBkColor(dc, back);
    const std::wstring w = Widen(std::string(List().ItemText(int(item.itemID))));
    ExtTextOutW(dc, r.left + 1, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, w.c_str(), UINT(w.size()), nullptr);
    if ((item.itemState & ODS_FOCUS) && GetFocus() == hwnd_) DrawFocusRect(dc, &r);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(dc, oldFont);
    return true;
  }

 protected:
  WindowClass Class() const override {
    // Scroll bars come as the items need them, across as far as the widest item.
    const DWORD style = WS_TABSTOP | LVS_OWNERDATA | LVS_REPORT | LVS_NOCOLUMNHEADER |
                        (Multiple() ? 0 : LVS_SINGLESEL) | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    return {WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, false};
  }

  void AfterCreate() override {
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = 0;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, 0, LPARAM(&column));
  }

  void ApplyOwnProperties() override {
    SendMessageW(hwnd_, LVM_SETBKCOLOR, 0, LPARAM(BackColour()));
    // The window measures its items when it is sized; a new font (a new scale) asks again.
    if (measured_ != TextHeight()) {
      RECT r{};
      GetWindowRect(hwnd_, &r);
      const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
      SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 1, flags);
      SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, flags);
    }
    widest_ = MeasureLongest();
    FitColumn();
  }

  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_TIMER && wp == kTypeAheadTimer) {
      MoveToTyped();
      return 0;
    }
    // The focus leaving comes after the typed letters' move too (other input the message
    // loop sees first: MoveListToTypedItem).
    if (msg == WM_KILLFOCUS && typedMove_ >= 0) MoveToTyped();
    if (msg == WM_CHAR) {
      BeforeKey();
      const int code = control_.RaiseKeyPress(int(wp));
      if (code == 0 || TypeAhead(WPARAM(code))) return 0;
      return Default(msg, WPARAM(code), lp);  // the form may be gone
    }
    if (msg == kSelectionMade) {
      if (!reportPending_) return 0;
      reportPending_ = false;
      // Should the window have chosen more or fewer than it told (a change without its
      // notice), the list takes the window's choices as the user sees them.
      if (int(SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0)) != List().SelCount()) TakeWindowChoices();
      List().SelectionEndedByUser(int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)));
      return 0;  // the form may be gone
    }
    if (msg == kKeepChoice) {
      if (SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0) == 0 && List().ListIndex() >= 0) {
        FormWindow::Push push(form_);
        SyncCurrent();
      }
      return 0;
    }
    return ControlAdapter::OnMessage(msg, wp, lp);
  }

 private:
  static constexpr UINT kKeepChoice = WM_APP + 0x4C;
  static constexpr UINT_PTR kTypeAheadTimer = 0x4C54;
  static constexpr UINT kSelectionMade = WM_APP + 0x4D;

  ListBox& List() const { return static_cast<ListBox&>(control_); }
  bool Multiple() const { return List().GetMultiSelect() != MultiSelect::None; }

  // One user action comes as several notices (a Shift+click lets every item go, then
  // chooses a run): Click follows once, after the last.
  void ReportLater() {
    if (reportPending_) return;
    reportPending_ = true;
    PostMessageW(hwnd_, kSelectionMade, 0, 0);
  }

  // Every choice as the window shows it, read from the window: only when it disagrees.
  void TakeWindowChoices() {
    ListBox& box = List();
    box.SelectRangeFromUser(-1, -1, false);
    for (int i = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
         i = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED)))
      box.SelectRangeFromUser(i, i, true);
  }

  // The choice after a refill: the one chosen item, or the model's choices.
  void SyncChoice() {
    if (Multiple()) SyncChoices(-1);
    else SyncCurrent();
  }

  // The window shows the choice of item index as the list keeps it; with -1 every item's.
  // Only the chosen items are set one by one: the window lets all go in one step.
  void SyncChoices(int index) {
    const ListBox& box = List();
    const int n = box.ListCount();
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    if (index >= 0 && index < n) {
      state.state = box.Selected(index) ? LVIS_SELECTED : 0;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(index), LPARAM(&state));
    } else {
      const int chosen = box.SelCount();
      state.state = chosen == n && n > 0 ? LVIS_SELECTED : 0;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&state));
      if (chosen > 0 && chosen < n) {
        state.state = LVIS_SELECTED;
        for (int i = box.NextSelected(); i >= 0; i = box.NextSelected(i))
          SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(i), LPARAM(&state));
      }
    }
    // The focus rectangle on the item chosen last, in sight.
    const int focused = box.ListIndex();
    if (focused >= 0 && int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)) != focused) {
      state.stateMask = state.state = LVIS_FOCUSED;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(focused), LPARAM(&state));
      SendMessageW(hwnd_, LVM_ENSUREVISIBLE, WPARAM(focused), FALSE);
    }
  }

  COLORREF BackColour() const {
    return control_.BackColor() != kDefaultColour ? ToColorRef(control_.BackColor()) : GetSysColor(COLOR_WINDOW);
  }

  int TextHeight() const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    const bool ok = GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return ok && tm.tmHeight > 0 ? int(tm.tmHeight) : 16;
  }

  // The chosen item, shown and scrolled into sight, when the window disagrees.
  // Asked by the count and the one item's state: Wine's list view finds its first selected
  // item by a walk from the top, which costs a million steps at the end of a million names.
  void SyncCurrent() {
    const int want = List().ListIndex();
    const int chosen = int(SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0));
    if (want < 0 ? chosen == 0 : chosen == 1 && Shows(want)) return;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    if (chosen > 0) SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&state));
    if (want < 0) return;
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(want), LPARAM(&state));
    SendMessageW(hwnd_, LVM_ENSUREVISIBLE, WPARAM(want), FALSE);
  }

  bool Shows(int item) const {
    return (SendMessageW(hwnd_, LVM_GETITEMSTATE, WPARAM(item), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  }

  // Where type-ahead (or a search for an item's text) goes: the first item from iStart,
  // wrapping when asked, whose text begins with the one typed (or is it), case ignored.
  LRESULT Find(const NMLVFINDITEMW& find) const {
    const LVFINDINFOW& f = find.lvfi;
    const int n = List().ListCount();
    if (!(f.flags & (LVFI_STRING | LVFI_PARTIAL)) || !f.psz || n == 0) return -1;
    const std::string typed = Narrow(f.psz);
    const int start = find.iStart < 0 || find.iStart >= n ? 0 : find.iStart;
    const bool wrap = (f.flags & LVFI_WRAP) != 0;
    if (f.flags & LVFI_PARTIAL) {
      const int at = List().NextStartingWith(typed, start - 1);
      return at < 0 || (!wrap && at < start) ? -1 : at;
    }
    std::u32string want, have;
    FoldText(typed, want);
    for (int k = 0; k < (wrap ? n : n - start); ++k) {
      const int i = (start + k) % n;
      have.clear();
      FoldText(List().ItemText(i), have);
      if (have == want) return i;
    }
    return -1;
  }

  // Type-ahead as the system's lists do it: the characters typed within a moment of each
  // other, spaces and punctuation included, find the first item from the chosen one that
  // begins with them all; a first character (or the same one again and again) steps to the
  // next item that begins with it. The model finds the item (a search, not a walk). The
  // list view's own search leaves spaces out under Wine, and sound names hold many.
  bool TypeAhead(WPARAM code) {
    if (code < 0x20 || code == 0x7F || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    // When the keys were pressed, not when they are read: a busy moment does not cut a name short.
    const LONG at = GetMessageTime();
    if (!typed_.empty() && at - typedAt_ > kTypeAheadPause) typed_.clear();
    if (code == L' ' && typed_.empty()) return false;  // a space alone is the list's own key
    typed_ += wchar_t(code);
    typedAt_ = at;
    const ListControl& l = List();
    if (l.ListCount() == 0) return true;
    // Letters typed faster than the list moves (a million items take Wine's list view a
    // good part of a second a move) move it once: each finds its item from where the
    // ones before it would have left the choice, and the list moves when no more input
    // waits (a timer's message comes after all input).
    const int chosen = typedMove_ >= 0 ? typedMove_ : l.ListIndex();
    const bool repeated = typed_.find_first_not_of(typed_[0]) == std::wstring::npos;
    int found = typed_.size() > 1 ? l.NextStartingWith(Narrow(typed_), chosen - 1) : -1;
    if (found < 0 && repeated) found = l.NextStartingWith(Narrow(typed_.substr(0, 1)), chosen);
    if (found < 0 || found == chosen) return true;
    typedMove_ = found;
    if (typing && typing != this) typing->MoveToTyped();
    typing = this;
    SetTimer(hwnd_, kTypeAheadTimer, USER_TIMER_MINIMUM, nullptr);
    return true;
  }

  // The item the typed letters found (-1: none), taken: nothing waits any more.
  int TakeTypedMove() {
    if (typing == this) typing = nullptr;
    if (hwnd_) KillTimer(hwnd_, kTypeAheadTimer);
    return std::exchange(typedMove_, -1);
  }

  // A key that types a letter of a name (not a control character, not a shortcut).
  static bool TypesLetter(WPARAM key) {
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const UINT ch = MapVirtualKeyW(UINT(key), MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
    return ch >= 0x20 && ch != 0x7F;
  }

  // Chooses the item the typed letters found, as the user's choice; nothing when none waits.
  void MoveToTyped() {
    const int found = TakeTypedMove();
    if (!hwnd_ || found < 0 || found >= List().ListCount()) return;
    LVITEMW state{};
    if (Multiple()) {
      state.stateMask = LVIS_SELECTED;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&state));
    }
    // A list of one choice lets the other go by itself.
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(found), LPARAM(&state));  // the model hears it as the user's
    SendMessageW(hwnd_, LVM_ENSUREVISIBLE, WPARAM(found), FALSE);
  }

  // A list drawn from a model may hold a million items: measuring each would cost what
  // filling a list box item by item does. The widest text is all but always among the
  // longest, so the longest few by length are measured.
  int MeasureLongest() const {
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
    std::vector<int> items;
    items.reserve(longest.size());
    for (const auto& [length, i] : longest) items.push_back(i);
    return Measure(items);
  }

  // Pixels of the widest of these items' texts in the list's font.
  int Measure(const std::vector<int>& items) const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (int i : items) {
      const std::wstring w = Widen(std::string(List().ItemText(i)));
      SIZE size{};
      // Room for the margin a list box leaves on each side of an item's text.
      if (GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size)) widest = std::max(widest, int(size.cx) + 6);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return widest;
  }
  int Measure(int item) const { return Measure(std::vector<int>{item}); }

  // The one column spans the list, or the widest item where that is wider; with a count,
  // the list as it will be once it shows that many items.
  void FitColumn(int count = -1) {
    if (!hwnd_) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    int inside = int(client.right - client.left);
    if (count >= 0 && measured_ > 0) {
      const bool hasBar = (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VSCROLL) != 0;
      const bool needsBar = static_cast<long long>(count) * measured_ > client.bottom - client.top;
      if (hasBar != needsBar) inside += (hasBar ? 1 : -1) * GetSystemMetrics(SM_CXVSCROLL);
    }
    const int width = std::max(inside, widest_);
    if (int(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, 0, 0)) != width)
      SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
  }

  static constexpr LONG kTypeAheadPause = 1000;  // milliseconds between keys that end a search
  std::wstring typed_;  // the characters of the search going on
  int typedMove_ = -1;  // the item they found, to be chosen once no more input waits
  LONG typedAt_ = 0;    // when the last of them was typed
  bool held_ = false;
  bool choicesPending_ = false;  // items changed one by one: the choices are shown again when idle
  bool reportPending_ = false;   // the user chose: Click follows when the window has settled
  int widest_ = 0;     // pixels of the widest item's text
  int measured_ = -1;  // the item height last given to the window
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

void MoveListToTypedItem(const MSG& msg) {
  if (!typing) return;
  const bool other = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR || msg.message == WM_HOTKEY ||
                     msg.message == WM_MOUSEWHEEL || msg.message == WM_LBUTTONDOWN ||
                     msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN ||
                     msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN ||
                     (msg.message == WM_KEYDOWN && !ModelListAdapter::TypesLetter(msg.wParam));
  if (other) typing->MoveToTyped();
}

std::unique_ptr<ControlAdapter> MakeListBoxAdapter(FormWindow& form, Control& control) {
  // The kind of window is chosen once, when the form loads: a list that shows a model's
  // items is put in that mode before (see ListControl::ShowItemsOf).
  const auto& list = static_cast<const ListBox&>(control);
  if (list.HoldsItems()) return std::make_unique<ListBoxAdapter>(form, control);
  if (list.GetMultiSelect() == MultiSelect::Simple)
    throw std::logic_error(control.Name() + ": a list that holds no items chooses one item or a run, not item by item");
  return std::make_unique<ModelListAdapter>(form, control);
}
std::unique_ptr<ControlAdapter> MakeComboBoxAdapter(FormWindow& form, Control& control) {
  return std::make_unique<ComboBoxAdapter>(form, control);
}

}  // namespace elark::win32
