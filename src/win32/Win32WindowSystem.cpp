#include "win32/Win32WindowSystem.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "core/ports/PlatformError.h"
#include "core/ui/Form.h"
#include "win32/Win32Text.h"

namespace elark::win32 {

namespace {

const wchar_t kFormClass[] = L"ElarkForm";
const wchar_t kOwnerClass[] = L"ElarkHiddenOwner";
constexpr int kFirstControlId = 100;
constexpr UINT_PTR kSubclassId = 1;

COLORREF ToColorRef(Colour c) {
  if (c & 0x80000000u) return GetSysColor(int(c & 0xFF));
  return COLORREF(c & 0xFFFFFF);
}

bool IsContainer(const Control& c) {
  return c.Kind() == ControlKind::Frame || c.Kind() == ControlKind::PictureBox;
}

bool HasWindow(const Control& c) {
  return c.Kind() != ControlKind::Timer && c.Kind() != ControlKind::Line;
}

int Depth(const Control& c) {
  int d = 0;
  for (Control* p = c.Container(); p; p = p->Container()) ++d;
  return d;
}

bool IsInside(const Control& c, const Control& container) {
  for (Control* p = c.Container(); p; p = p->Container())
    if (p == &container) return true;
  return false;
}

}  // namespace

int Utf8OffsetToUtf16(const std::string& utf8, int byteOffset) {
  byteOffset = std::clamp(byteOffset, 0, int(utf8.size()));
  return int(Widen(utf8.substr(0, size_t(byteOffset))).size());
}

int Utf16OffsetToUtf8(const std::wstring& wide, int unitOffset) {
  unitOffset = std::clamp(unitOffset, 0, int(wide.size()));
  return int(Narrow(wide.substr(0, size_t(unitOffset))).size());
}

// ---------------------------------------------------------------------------------------
// FormWindow: the generic renderer of one loaded Form.

class FormWindow : public FormView {
 public:
  FormWindow(Win32WindowSystem& ws, Form& form) : ws_(ws), form_(form) {}
  ~FormWindow() override { Destroy(); }

  void Create();
  void Destroy();
  HWND Hwnd() const { return hwnd_; }
  HWND ChildOf(const Control& c) const {
    auto it = child_.find(&c);
    return it == child_.end() ? nullptr : it->second;
  }

  // FormView
  void SyncForm() override;
  void Sync(Control& control, ChangeKind what, int index) override;
  void SetFocusTo(Control& control) override;
  void Refresh() override;

  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

 private:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnChildMessage(Control& c, HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void OnCommand(WPARAM wp, LPARAM lp);
  LRESULT OnNotify(NMHDR* hdr);
  void CreateControl(Control& c, int id);
  void PlaceControl(Control& c);
  void ApplyProperties(Control& c);
  void ApplyState(Control& c);
  void FillList(Control& c);
  void ApplySelection(Control& c);
  void FillToolbar(Toolbar& bar);
  void ApplyToolbarButton(Toolbar& bar, int number);
  void ApplyTimer(Timer& t);
  void ApplyPicture(Control& c);
  void ApplyZOrder();
  void ReportPlace();
  void PressButton(Button* b);
  HFONT FontFor(const Font& f);
  HBRUSH BrushFor(Colour c);
  int Px(int twips, bool horizontal) const;
  // Pixels the frame and title bar add to a client-sized form's width and height.
  SIZE FrameExtra(DWORD style, DWORD ex) const;
  SIZE FrameExtra() const;
  int Twips(int px, bool horizontal) const;
  Control* ControlById(int id) const;
  void ReadEditIntoModel(TextBox& t, bool raiseChange);

  Win32WindowSystem& ws_;
  Form& form_;
  HWND hwnd_ = nullptr;
  std::map<const Control*, HWND> child_;
  std::map<const Control*, int> ids_;
  std::map<std::string, HFONT> fonts_;
  std::map<Colour, HBRUSH> brushes_;
  std::map<const Control*, HIMAGELIST> imageLists_;
  std::map<const Control*, HANDLE> pictures_;
  std::map<const Control*, std::wstring> tipTexts_;
  double tppX_ = 15, tppY_ = 15;
  int pushing_ = 0;           // > 0 while we set HWND state from the model
  bool closeFromFrame_ = false;
  bool wasVisible_ = false;
  bool appliedEnabled_ = true;  // what the form's Enabled last made of the window
};

namespace {
struct Pushing {
  explicit Pushing(int& n) : n_(n) { ++n_; }
  ~Pushing() { --n_; }
  int& n_;
};
}  // namespace

int FormWindow::Px(int twips, bool horizontal) const {
  return int(std::lround(twips / (horizontal ? tppX_ : tppY_)));
}
int FormWindow::Twips(int px, bool horizontal) const {
  return int(std::lround(px * (horizontal ? tppX_ : tppY_)));
}

SIZE FormWindow::FrameExtra(DWORD style, DWORD ex) const {
  if (!form_.ClientSized()) return {0, 0};
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  return {r.right - r.left - 100, r.bottom - r.top - 100};
}

SIZE FormWindow::FrameExtra() const {
  if (!hwnd_) return {0, 0};
  return FrameExtra(DWORD(GetWindowLongW(hwnd_, GWL_STYLE)), DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
}

HFONT FormWindow::FontFor(const Font& f) {
  std::string key = f.name + "|" + std::to_string(f.size) + (f.bold ? "b" : "") + (f.italic ? "i" : "") +
                    (f.underline ? "u" : "");
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  HDC dc = GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  HFONT font = CreateFontW(-int(std::lround(f.size * dpi / 72.0)), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL,
                           f.italic, f.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Widen(f.name).c_str());
  fonts_[key] = font;
  return font;
}

HBRUSH FormWindow::BrushFor(Colour c) {
  auto it = brushes_.find(c);
  if (it != brushes_.end()) return it->second;
  HBRUSH b = CreateSolidBrush(ToColorRef(c));
  brushes_[c] = b;
  return b;
}

Control* FormWindow::ControlById(int id) const {
  int i = id - kFirstControlId;
  const auto& cs = form_.Controls();
  return (i >= 0 && i < int(cs.size())) ? cs[size_t(i)].get() : nullptr;
}

void FormWindow::Create() {
  HDC dc = GetDC(nullptr);
  tppX_ = 1440.0 / GetDeviceCaps(dc, LOGPIXELSX);
  tppY_ = 1440.0 / GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);

  DWORD style = WS_CLIPCHILDREN, ex = WS_EX_CONTROLPARENT;
  switch (form_.GetBorderStyle()) {
    case BorderStyle::None: style |= WS_POPUP; break;
    case BorderStyle::FixedSingle: style |= WS_OVERLAPPED | WS_CAPTION | WS_BORDER; break;
    case BorderStyle::Sizable: style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME; break;
    case BorderStyle::FixedDialog: style |= WS_OVERLAPPED | WS_CAPTION; ex |= WS_EX_DLGMODALFRAME; break;
    case BorderStyle::FixedToolWindow: style |= WS_OVERLAPPED | WS_CAPTION; ex |= WS_EX_TOOLWINDOW; break;
  }
  if (form_.GetBorderStyle() != BorderStyle::None && !form_.TitleBar()) {
    style &= ~DWORD(WS_CAPTION | WS_OVERLAPPED);
    style |= WS_POPUP | WS_DLGFRAME;
  }
  if (form_.ControlBox() && (style & WS_CAPTION) == WS_CAPTION) {
    style |= WS_SYSMENU;
    if (form_.MinButton() && form_.GetBorderStyle() != BorderStyle::FixedDialog) style |= WS_MINIMIZEBOX;
    if (form_.MaxButton() && form_.GetBorderStyle() != BorderStyle::FixedDialog) style |= WS_MAXIMIZEBOX;
  }
  // Windows kept out of the task bar are owned by a hidden window.
  HWND owner = nullptr;
  if (form_.Owner() && ws_.WindowOf(*form_.Owner())) owner = ws_.WindowOf(*form_.Owner());
  else if (!form_.ShowInTaskbar()) owner = ws_.HiddenOwner();
  if (form_.ShowInTaskbar()) ex |= WS_EX_APPWINDOW;

  const SIZE extra = FrameExtra(style, ex);
  hwnd_ = CreateWindowExW(ex, kFormClass, Widen(form_.Caption()).c_str(), style, Px(form_.Left(), true),
                          Px(form_.Top(), false), Px(form_.Width(), true) + extra.cx,
                          Px(form_.Height(), false) + extra.cy, owner, nullptr, ws_.Instance(), this);
  if (!hwnd_) {
    const DWORD e = GetLastError();
    throw PlatformError(ErrorDescription(e), long(e));
  }
  if (!form_.Enabled()) {
    EnableWindow(hwnd_, FALSE);
    appliedEnabled_ = false;
  }
  if (form_.Icon()) {
    HICON big = HICON(LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(form_.Icon()), IMAGE_ICON, 32, 32, 0));
    HICON small = HICON(LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(form_.Icon()), IMAGE_ICON, 16, 16, 0));
    if (big) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, LPARAM(big));
    if (small) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, LPARAM(small));
  }
  int id = kFirstControlId;
  for (auto& c : form_.Controls()) CreateControl(*c, id++);
  ApplyZOrder();
  if (form_.GetWindowState() == WindowState::Minimized) ShowWindow(hwnd_, SW_MINIMIZE);
}

void FormWindow::CreateControl(Control& c, int id) {
  ids_[&c] = id;
  const bool vis = c.EffectiveVisible();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (vis ? WS_VISIBLE : 0), ex = 0;
  const wchar_t* cls = nullptr;
  switch (c.Kind()) {
    case ControlKind::Button:
      cls = L"BUTTON";
      style |= WS_TABSTOP | (static_cast<Button&>(c).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    // Check and option buttons are drawn from the model's value; a click asks the model.
    case ControlKind::CheckBox: cls = L"BUTTON"; style |= WS_TABSTOP | BS_3STATE; break;
    case ControlKind::OptionButton: cls = L"BUTTON"; style |= WS_TABSTOP | BS_RADIOBUTTON; break;
    case ControlKind::Frame: cls = L"BUTTON"; style |= BS_GROUPBOX; break;
    case ControlKind::Label: {
      cls = L"STATIC";
      auto& l = static_cast<Label&>(c);
      style |= SS_NOTIFY;
      if (l.GetAlignment() == Alignment::Right) style |= SS_RIGHT;
      else if (l.GetAlignment() == Alignment::Center) style |= SS_CENTER;
      else style |= l.WordWrap() ? SS_LEFT : SS_LEFTNOWORDWRAP;
      break;
    }
    case ControlKind::TextBox: {
      cls = L"EDIT";
      auto& t = static_cast<TextBox&>(c);
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      if (t.MultiLine()) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
      if (t.Locked()) style |= ES_READONLY;
      ex |= WS_EX_CLIENTEDGE;
      break;
    }
    case ControlKind::ComboBox:
    case ControlKind::DriveList: {
      cls = L"COMBOBOX";
      auto s = static_cast<ComboBox&>(c).Style();
      style |= WS_TABSTOP | WS_VSCROLL |
               (s == ComboStyle::DropDownList ? CBS_DROPDOWNLIST : s == ComboStyle::Simple ? CBS_SIMPLE : CBS_DROPDOWN | CBS_AUTOHSCROLL);
      break;
    }
    case ControlKind::ListBox:
    case ControlKind::FolderList:
    case ControlKind::FileList: {
      cls = L"LISTBOX";
      auto m = static_cast<ListBox&>(c).GetMultiSelect();
      style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
               (m == MultiSelect::Extended ? LBS_EXTENDEDSEL : m == MultiSelect::Simple ? LBS_MULTIPLESEL : 0);
      ex |= WS_EX_CLIENTEDGE;
      break;
    }
    case ControlKind::Image: cls = L"STATIC"; style |= SS_NOTIFY | SS_BITMAP; break;
    case ControlKind::PictureBox: cls = L"STATIC"; style |= SS_NOTIFY | (static_cast<PictureBox&>(c).Picture() ? SS_BITMAP : 0); break;
    case ControlKind::Toolbar: {
      cls = TOOLBARCLASSNAME;
      auto& bar = static_cast<Toolbar&>(c);
      style |= TBSTYLE_TOOLTIPS | CCS_NODIVIDER | (bar.Flat() ? TBSTYLE_FLAT : 0) | (bar.AlignTop() ? CCS_TOP : CCS_NORESIZE | CCS_NOPARENTALIGN);
      break;
    }
    case ControlKind::TabStrip: cls = WC_TABCONTROLW; style |= WS_TABSTOP; break;
    case ControlKind::Slider: cls = TRACKBAR_CLASSW; style |= WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS; break;
    case ControlKind::Timer: ApplyTimer(static_cast<Timer&>(c)); return;
    case ControlKind::Line: return;
  }
  HWND h = CreateWindowExW(ex, cls, c.Kind() == ControlKind::TextBox || c.Kind() == ControlKind::Label ||
                                        c.Kind() == ControlKind::Button || c.Kind() == ControlKind::CheckBox ||
                                        c.Kind() == ControlKind::OptionButton || c.Kind() == ControlKind::Frame
                                    ? Widen(c.Caption()).c_str() : L"",
                           style, 0, 0, 0, 0, hwnd_, HMENU(INT_PTR(id)), ws_.Instance(), nullptr);
  if (!h) return;
  child_[&c] = h;
  SetWindowSubclass(h, ChildProc, kSubclassId, DWORD_PTR(this));
  SendMessageW(h, WM_SETFONT, WPARAM(FontFor(c.GetFont())), FALSE);
  if (c.Kind() == ControlKind::Toolbar) {
    SendMessageW(h, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    FillToolbar(static_cast<Toolbar&>(c));
  }
  PlaceControl(c);
  FillList(c);
  ApplyProperties(c);
}

void FormWindow::PlaceControl(Control& c) {
  if (c.Kind() == ControlKind::Line) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    return;
  }
  HWND h = ChildOf(c);
  if (!h) return;
  if (c.Kind() == ControlKind::Toolbar && static_cast<Toolbar&>(c).AlignTop()) {
    SendMessageW(h, TB_AUTOSIZE, 0, 0);
    return;
  }
  int height = Px(c.Height(), false);
  // A drop-down combo's window includes its opened list.
  if ((c.Kind() == ControlKind::ComboBox || c.Kind() == ControlKind::DriveList) &&
      static_cast<ComboBox&>(c).Style() != ComboStyle::Simple)
    height += 200;
  MoveWindow(h, Px(c.FormLeft(), true), Px(c.FormTop(), false), Px(c.Width(), true), height, TRUE);
  if (c.Kind() == ControlKind::Image && static_cast<Image&>(c).Stretch()) ApplyPicture(c);
}

void FormWindow::ApplyZOrder() {
  // Tab strips lie lowest, then each container below what it holds.
  std::vector<Control*> order;
  for (auto& c : form_.Controls())
    if (ChildOf(*c)) order.push_back(c.get());
  auto layer = [](Control* c) {
    if (c->Kind() == ControlKind::TabStrip) return 0;
    return (IsContainer(*c) ? 1 : 2) + 2 * Depth(*c);
  };
  std::stable_sort(order.begin(), order.end(), [&](Control* a, Control* b) { return layer(a) > layer(b); });
  HWND after = HWND_TOP;
  for (Control* c : order) {
    SetWindowPos(ChildOf(*c), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = ChildOf(*c);
  }
}

void FormWindow::ApplyState(Control& c) {
  HWND h = ChildOf(c);
  if (!h) return;
  const bool vis = c.EffectiveVisible(), en = c.EffectiveEnabled();
  if (bool(IsWindowVisible(h)) != vis) ShowWindow(h, vis ? SW_SHOWNA : SW_HIDE);
  if (bool(IsWindowEnabled(h)) != en) EnableWindow(h, en);
}

void FormWindow::ApplyPicture(Control& c) {
  HWND h = ChildOf(c);
  int res = c.Kind() == ControlKind::Image ? static_cast<Image&>(c).Picture() : static_cast<PictureBox&>(c).Picture();
  if (!h || !res) return;
  bool stretch = c.Kind() == ControlKind::Image && static_cast<Image&>(c).Stretch();
  int w = stretch ? Px(c.Width(), true) : 0, hgt = stretch ? Px(c.Height(), false) : 0;
  HANDLE img = LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(res), IMAGE_BITMAP, w, hgt, 0);
  UINT type = IMAGE_BITMAP;
  if (!img) {
    img = LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(res), IMAGE_ICON, w, hgt, 0);
    type = IMAGE_ICON;
    LONG_PTR st = GetWindowLongPtrW(h, GWL_STYLE);
    SetWindowLongPtrW(h, GWL_STYLE, (st & ~LONG_PTR(SS_TYPEMASK)) | SS_ICON);
  }
  if (!img) return;
  HANDLE old = HANDLE(SendMessageW(h, STM_SETIMAGE, type, LPARAM(img)));
  if (old && old != img) DeleteObject(old);
  if (pictures_[&c]) DeleteObject(pictures_[&c]);
  pictures_[&c] = img;
  // STM_SETIMAGE resizes the control to the picture; a stretched image keeps its place.
  if (stretch) MoveWindow(h, Px(c.FormLeft(), true), Px(c.FormTop(), false), w, hgt, TRUE);
}

void FormWindow::ApplyProperties(Control& c) {
  if (c.Kind() == ControlKind::Timer) { ApplyTimer(static_cast<Timer&>(c)); return; }
  if (c.Kind() == ControlKind::Line) { InvalidateRect(hwnd_, nullptr, TRUE); return; }
  HWND h = ChildOf(c);
  if (!h) return;
  Pushing guard(pushing_);
  auto setText = [&](const std::string& text) {
    std::wstring w = Widen(text);
    int n = GetWindowTextLengthW(h);
    std::wstring cur(size_t(n) + 1, L'\0');
    GetWindowTextW(h, cur.data(), n + 1);
    cur.resize(size_t(n));
    if (cur != w) SetWindowTextW(h, w.c_str());
  };
  SendMessageW(h, WM_SETFONT, WPARAM(FontFor(c.GetFont())), TRUE);
  switch (c.Kind()) {
    case ControlKind::Button: {
      auto& b = static_cast<Button&>(c);
      setText(b.Caption());
      SendMessageW(h, BM_SETSTYLE, b.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      break;
    }
    case ControlKind::Label:
    case ControlKind::Frame: setText(c.Caption()); break;
    case ControlKind::CheckBox:
      setText(c.Caption());
      SendMessageW(h, BM_SETCHECK, WPARAM(static_cast<CheckBox&>(c).Value()), 0);
      break;
    case ControlKind::OptionButton:
      setText(c.Caption());
      SendMessageW(h, BM_SETCHECK, static_cast<OptionButton&>(c).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      SendMessageW(h, EM_LIMITTEXT, WPARAM(t.MaxLength()), 0);
      SendMessageW(h, EM_SETREADONLY, t.Locked(), 0);
      setText(t.Text());
      ApplySelection(c);
      break;
    }
    case ControlKind::ComboBox:
    case ControlKind::DriveList:
      if (static_cast<ComboBox&>(c).Style() != ComboStyle::DropDownList) setText(c.Text());
      break;
    case ControlKind::Image:
    case ControlKind::PictureBox: ApplyPicture(c); break;
    case ControlKind::Toolbar: {
      auto& bar = static_cast<Toolbar&>(c);
      LONG_PTR st = GetWindowLongPtrW(h, GWL_STYLE);
      LONG_PTR want = bar.Flat() ? (st | TBSTYLE_FLAT) : (st & ~LONG_PTR(TBSTYLE_FLAT));
      if (want != st) {
        SetWindowLongPtrW(h, GWL_STYLE, want);
        InvalidateRect(h, nullptr, TRUE);
      }
      break;
    }
    case ControlKind::Slider: {
      auto& s = static_cast<Slider&>(c);
      SendMessageW(h, TBM_SETRANGE, TRUE, MAKELPARAM(s.Min(), s.Max()));
      SendMessageW(h, TBM_SETPOS, TRUE, s.Value());
      break;
    }
    default: break;
  }
  // Tool tips of ordinary controls share one tool tip window per form.
  ApplyState(c);
  InvalidateRect(h, nullptr, TRUE);
}

void FormWindow::ApplyTimer(Timer& t) {
  const UINT_PTR id = UINT_PTR(ids_[&t]);
  // Setting a timer again restarts its count, as a change of the model means.
  KillTimer(hwnd_, id);
  if (t.Enabled() && t.Interval() > 0 && hwnd_) SetTimer(hwnd_, id, UINT(t.Interval()), nullptr);
}

void FormWindow::FillList(Control& c) {
  HWND h = ChildOf(c);
  if (!h) return;
  Pushing guard(pushing_);
  switch (c.Kind()) {
    case ControlKind::ListBox:
    case ControlKind::FolderList:
    case ControlKind::FileList:
      SendMessageW(h, WM_SETREDRAW, FALSE, 0);
      SendMessageW(h, LB_RESETCONTENT, 0, 0);
      for (auto& s : static_cast<ListControl&>(c).Items())
        SendMessageW(h, LB_ADDSTRING, 0, LPARAM(Widen(s).c_str()));
      SendMessageW(h, WM_SETREDRAW, TRUE, 0);
      ApplySelection(c);
      InvalidateRect(h, nullptr, TRUE);
      break;
    case ControlKind::ComboBox:
    case ControlKind::DriveList:
      SendMessageW(h, CB_RESETCONTENT, 0, 0);
      for (auto& s : static_cast<ListControl&>(c).Items())
        SendMessageW(h, CB_ADDSTRING, 0, LPARAM(Widen(s).c_str()));
      ApplySelection(c);
      break;
    case ControlKind::TabStrip: {
      SendMessageW(h, TCM_DELETEALLITEMS, 0, 0);
      auto& tabs = static_cast<TabStrip&>(c);
      for (int i = 0; i < tabs.TabCount(); ++i) {
        std::wstring w = Widen(tabs.TabCaption(i));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = w.data();
        SendMessageW(h, TCM_INSERTITEMW, i, LPARAM(&item));
      }
      ApplySelection(c);
      break;
    }
    case ControlKind::Toolbar: FillToolbar(static_cast<Toolbar&>(c)); break;
    default: break;
  }
}

void FormWindow::ApplySelection(Control& c) {
  HWND h = ChildOf(c);
  if (!h) return;
  Pushing guard(pushing_);
  switch (c.Kind()) {
    case ControlKind::ListBox:
    case ControlKind::FolderList:
    case ControlKind::FileList: {
      auto& l = static_cast<ListBox&>(c);
      if (l.GetMultiSelect() == MultiSelect::None) {
        SendMessageW(h, LB_SETCURSEL, WPARAM(l.ListIndex()), 0);
      } else {
        for (int i = 0; i < l.ListCount(); ++i) SendMessageW(h, LB_SETSEL, l.Selected(i), i);
        if (l.ListIndex() >= 0) SendMessageW(h, LB_SETCARETINDEX, WPARAM(l.ListIndex()), FALSE);
      }
      break;
    }
    case ControlKind::ComboBox:
    case ControlKind::DriveList:
      SendMessageW(h, CB_SETCURSEL, WPARAM(static_cast<ListControl&>(c).ListIndex()), 0);
      break;
    case ControlKind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      int a = Utf8OffsetToUtf16(t.Text(), t.SelStart());
      int b = Utf8OffsetToUtf16(t.Text(), t.SelStart() + t.SelLength());
      SendMessageW(h, EM_SETSEL, WPARAM(a), LPARAM(b));
      break;
    }
    case ControlKind::TabStrip: SendMessageW(h, TCM_SETCURSEL, WPARAM(static_cast<TabStrip&>(c).SelectedTab()), 0); break;
    default: break;
  }
}

void FormWindow::FillToolbar(Toolbar& bar) {
  HWND h = ChildOf(bar);
  if (!h) return;
  while (SendMessageW(h, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(h, TB_DELETEBUTTON, 0, 0);
  const ImageList& il = bar.Images();
  if (il.bitmapResource && !imageLists_[&bar]) {
    HIMAGELIST list = ImageList_LoadImageW(ws_.Instance(), MAKEINTRESOURCEW(il.bitmapResource), il.imageWidth, 0,
                                           ToColorRef(il.maskColour), IMAGE_BITMAP, LR_CREATEDIBSECTION);
    imageLists_[&bar] = list;
    SendMessageW(h, TB_SETIMAGELIST, 0, LPARAM(list));
  }
  std::vector<TBBUTTON> buttons;
  for (int n = 1; n <= bar.ButtonCount(); ++n) {
    const ToolbarButton& b = bar.Buttons(n);
    TBBUTTON tb{};
    tb.idCommand = n;
    if (b.IsSeparator()) {
      tb.fsStyle = BTNS_SEP;
      tb.iBitmap = 8;
    } else {
      tb.iBitmap = b.Image() > 0 ? b.Image() - 1 : I_IMAGENONE;
      tb.fsStyle = BYTE(b.Style() == ToolbarButtonStyle::Check ? BTNS_CHECK : BTNS_BUTTON);
      tb.fsState = BYTE((b.Enabled() ? TBSTATE_ENABLED : 0) | (b.Pressed() ? TBSTATE_CHECKED : 0));
    }
    buttons.push_back(tb);
  }
  if (!buttons.empty()) SendMessageW(h, TB_ADDBUTTONSW, buttons.size(), LPARAM(buttons.data()));
  SendMessageW(h, TB_AUTOSIZE, 0, 0);
}

void FormWindow::ApplyToolbarButton(Toolbar& bar, int number) {
  HWND h = ChildOf(bar);
  if (!h || number < 1 || number > bar.ButtonCount()) return;
  const ToolbarButton& b = bar.Buttons(number);
  if (b.IsSeparator()) return;
  SendMessageW(h, TB_SETSTATE, number, MAKELPARAM((b.Enabled() ? TBSTATE_ENABLED : 0) | (b.Pressed() ? TBSTATE_CHECKED : 0), 0));
}

void FormWindow::Destroy() {
  if (hwnd_) {
    HWND h = hwnd_;
    for (auto& [c, id] : ids_)
      if (c->Kind() == ControlKind::Timer) KillTimer(h, UINT_PTR(id));
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    for (auto& [c, ch] : child_) RemoveWindowSubclass(ch, ChildProc, kSubclassId);
    hwnd_ = nullptr;
    DestroyWindow(h);
  }
  child_.clear();
  for (auto& [k, f] : fonts_) DeleteObject(f);
  fonts_.clear();
  for (auto& [k, b] : brushes_) DeleteObject(b);
  brushes_.clear();
  for (auto& [k, l] : imageLists_) if (l) ImageList_Destroy(l);
  imageLists_.clear();
  for (auto& [k, p] : pictures_) if (p) DeleteObject(p);
  pictures_.clear();
}

// --- model -> window

void FormWindow::SyncForm() {
  if (!hwnd_) return;
  Pushing guard(pushing_);
  int n = GetWindowTextLengthW(hwnd_);
  std::wstring cur(size_t(n) + 1, L'\0');
  GetWindowTextW(hwnd_, cur.data(), n + 1);
  cur.resize(size_t(n));
  std::wstring want = Widen(form_.Caption());
  if (cur != want) SetWindowTextW(hwnd_, want.c_str());
  // Only a change of the model touches the window, so a modal loop's disabling stays.
  if (form_.Enabled() != appliedEnabled_) {
    appliedEnabled_ = form_.Enabled();
    EnableWindow(hwnd_, appliedEnabled_);
  }
  if (!IsIconic(hwnd_)) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    const SIZE extra = FrameExtra();
    int l = Px(form_.Left(), true), t = Px(form_.Top(), false), w = Px(form_.Width(), true) + extra.cx,
        h = Px(form_.Height(), false) + extra.cy;
    if (r.left != l || r.top != t || r.right - r.left != w || r.bottom - r.top != h)
      SetWindowPos(hwnd_, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const bool vis = form_.Visible();
  if (bool(IsWindowVisible(hwnd_)) != vis) {
    if (vis) ShowWindow(hwnd_, form_.GetWindowState() == WindowState::Minimized ? SW_SHOWMINNOACTIVE : SW_SHOW);
    else ShowWindow(hwnd_, SW_HIDE);
    if (!hwnd_) return;  // its activate event unloaded the form
  }
  if (vis) {
    if (form_.GetWindowState() == WindowState::Minimized && !IsIconic(hwnd_)) ShowWindow(hwnd_, SW_MINIMIZE);
    if (form_.GetWindowState() == WindowState::Normal && (IsIconic(hwnd_) || IsZoomed(hwnd_))) ShowWindow(hwnd_, SW_RESTORE);
    if (form_.GetWindowState() == WindowState::Maximized && !IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_MAXIMIZE);
    if (!hwnd_) return;
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void FormWindow::Sync(Control& c, ChangeKind what, int index) {
  if (!hwnd_) return;
  HWND h = ChildOf(c);
  Pushing guard(pushing_);
  switch (what) {
    case ChangeKind::Place:
      PlaceControl(c);
      if (IsContainer(c))
        for (auto& o : form_.Controls())
          if (IsInside(*o, c)) PlaceControl(*o);
      return;
    case ChangeKind::Properties:
      ApplyProperties(c);
      if (IsContainer(c))
        for (auto& o : form_.Controls())
          if (IsInside(*o, c)) ApplyState(*o);
      return;
    case ChangeKind::Selection: ApplySelection(c); return;
    case ChangeKind::Items: FillList(c); return;
    default: break;
  }
  if (c.Kind() == ControlKind::Toolbar) {
    if (what == ChangeKind::ItemChanged) ApplyToolbarButton(static_cast<Toolbar&>(c), index);
    else FillToolbar(static_cast<Toolbar&>(c));
    return;
  }
  if (!h) return;
  const bool isCombo = c.Kind() == ControlKind::ComboBox || c.Kind() == ControlKind::DriveList;
  const bool isList = c.Kind() == ControlKind::ListBox || c.Kind() == ControlKind::FolderList || c.Kind() == ControlKind::FileList;
  if (!isCombo && !isList) { FillList(c); return; }
  auto& l = static_cast<ListControl&>(c);
  const UINT ins = isCombo ? CB_INSERTSTRING : LB_INSERTSTRING, del = isCombo ? CB_DELETESTRING : LB_DELETESTRING;
  switch (what) {
    case ChangeKind::ItemInserted: SendMessageW(h, ins, WPARAM(index), LPARAM(Widen(l.List(index)).c_str())); break;
    case ChangeKind::ItemRemoved: SendMessageW(h, del, WPARAM(index), 0); break;
    case ChangeKind::ItemChanged:
      SendMessageW(h, del, WPARAM(index), 0);
      SendMessageW(h, ins, WPARAM(index), LPARAM(Widen(l.List(index)).c_str()));
      break;
    default: break;
  }
  ApplySelection(c);
}

void FormWindow::SetFocusTo(Control& c) {
  if (HWND h = ChildOf(c)) SetFocus(h);
}

void FormWindow::Refresh() {
  if (hwnd_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// --- window -> model

void FormWindow::ReadEditIntoModel(TextBox& t, bool raiseChange) {
  HWND h = ChildOf(t);
  int n = GetWindowTextLengthW(h);
  std::wstring w(size_t(n) + 1, L'\0');
  GetWindowTextW(h, w.data(), n + 1);
  w.resize(size_t(n));
  DWORD a = 0, b = 0;
  SendMessageW(h, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  int s = Utf16OffsetToUtf8(w, int(a)), e = Utf16OffsetToUtf8(w, int(b));
  if (raiseChange) t.UpdateFromUser(Narrow(w), s, e - s);
  else t.UpdateSelectionFromUser(s, e - s);
}

void FormWindow::PressButton(Button* b) {
  if (b && b->EffectiveEnabled() && b->EffectiveVisible()) b->RaiseClick();
}

void FormWindow::OnCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp), code = HIWORD(wp);
  if (lp == 0) {
    // Enter and Escape, turned into IDOK / IDCANCEL by the dialog navigation.
    if (id == IDOK || id == IDCANCEL) {
      Button* b = id == IDOK ? form_.DefaultButton() : form_.CancelButton();
      if (b) { PressButton(b); return; }
      // Without such a button the key goes to the focused control as a key press.
      HWND f = GetFocus();
      for (auto& [c, h] : child_)
        if (h == f) { const_cast<Control*>(c)->RaiseKeyPress(id == IDOK ? 13 : 27); break; }
    }
    return;
  }
  HWND from = HWND(lp);
  for (auto& [cc, h] : child_) {
    if (h != from) continue;
    Control& c = *const_cast<Control*>(cc);
    if (c.Kind() == ControlKind::Toolbar) { static_cast<Toolbar&>(c).ClickButton(id); return; }
    if (pushing_) return;
    switch (c.Kind()) {
      case ControlKind::Button: if (code == BN_CLICKED) c.RaiseClick(); break;
      case ControlKind::CheckBox:
        if (code == BN_CLICKED) {
          auto& cb = static_cast<CheckBox&>(c);
          cb.SetValue(cb.Value() == 1 ? 0 : 1);
        }
        break;
      case ControlKind::OptionButton:
        if (code == BN_CLICKED) static_cast<OptionButton&>(c).SetValue(true);
        break;
      case ControlKind::Label:
      case ControlKind::Image:
      case ControlKind::PictureBox:
        if (code == STN_CLICKED) c.RaiseClick();
        else if (code == STN_DBLCLK) c.RaiseDblClick();
        break;
      case ControlKind::TextBox:
        if (code == EN_CHANGE) ReadEditIntoModel(static_cast<TextBox&>(c), true);
        break;
      case ControlKind::ListBox:
      case ControlKind::FolderList:
      case ControlKind::FileList: {
        auto& l = static_cast<ListBox&>(c);
        if (code == LBN_SELCHANGE) {
          int caret = int(SendMessageW(h, l.GetMultiSelect() == MultiSelect::None ? LB_GETCURSEL : LB_GETCARETINDEX, 0, 0));
          if (l.GetMultiSelect() == MultiSelect::None) {
            l.SelectFromUser(caret);
          } else {
            std::vector<bool> sel(size_t(l.ListCount()));
            for (int i = 0; i < l.ListCount(); ++i) sel[size_t(i)] = SendMessageW(h, LB_GETSEL, i, 0) > 0;
            l.SelectionFromUser(sel, caret);
          }
        } else if (code == LBN_DBLCLK) {
          c.RaiseDblClick();
        }
        break;
      }
      case ControlKind::ComboBox:
      case ControlKind::DriveList: {
        auto& cb = static_cast<ComboBox&>(c);
        if (code == CBN_SELCHANGE) {
          cb.SelectFromUser(int(SendMessageW(h, CB_GETCURSEL, 0, 0)));
        } else if (code == CBN_EDITCHANGE) {
          int n = GetWindowTextLengthW(h);
          std::wstring w(size_t(n) + 1, L'\0');
          GetWindowTextW(h, w.data(), n + 1);
          w.resize(size_t(n));
          cb.SetCaption(Narrow(w));
        }
        break;
      }
      default: break;
    }
    return;
  }
}

LRESULT FormWindow::OnNotify(NMHDR* hdr) {
  if (hdr->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(hdr);
    for (auto& [c, h] : child_) {
      if (c->Kind() != ControlKind::Toolbar) continue;
      auto& bar = *static_cast<Toolbar*>(const_cast<Control*>(c));
      int n = int(hdr->idFrom);
      if (n >= 1 && n <= bar.ButtonCount() && GetParent(hdr->hwndFrom) != hwnd_) {
        std::wstring& keep = tipTexts_[c];
        keep = Widen(bar.Buttons(n).ToolTipText());
        info->lpszText = keep.data();
        return 0;
      }
    }
    return 0;
  }
  if (hdr->code == TCN_SELCHANGE) {
    // The event may unload the form and clear child_: leave the walk before raising it.
    for (auto& [c, h] : child_)
      if (h == hdr->hwndFrom) {
        auto& tabs = *static_cast<TabStrip*>(const_cast<Control*>(c));
        int i = int(SendMessageW(h, TCM_GETCURSEL, 0, 0));
        if (i >= 0 && i < tabs.TabCount()) tabs.SetSelectedTab(i);
        break;
      }
  }
  return 0;
}

void FormWindow::ReportPlace() {
  if (pushing_ || !hwnd_ || IsIconic(hwnd_)) return;
  RECT r;
  GetWindowRect(hwnd_, &r);
  const SIZE extra = FrameExtra();
  form_.PlaceFromUser(Twips(r.left, true), Twips(r.top, false), Twips(r.right - r.left - extra.cx, true),
                      Twips(r.bottom - r.top - extra.cy, false));
}

LRESULT FormWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: OnCommand(wp, lp); return 0;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lp));
    case WM_HSCROLL:
      for (auto& [c, h] : child_)
        if (h == HWND(lp) && c->Kind() == ControlKind::Slider && !pushing_) {
          static_cast<Slider*>(const_cast<Control*>(c))->SetValue(int(SendMessageW(h, TBM_GETPOS, 0, 0)));
          break;  // the change event may have unloaded the form
        }
      return 0;
    case WM_TIMER: {
      Control* c = ControlById(int(wp));
      if (c && c->Kind() == ControlKind::Timer && static_cast<Timer*>(c)->Running()) static_cast<Timer*>(c)->RaiseTimer();
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) form_.RaiseDeactivate();
      else form_.RaiseActivate();
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) {
        // The close box, the system menu and Alt+F4 all come this way; see WM_CLOSE.
        closeFromFrame_ = true;
        LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
        closeFromFrame_ = false;
        return r;
      }
      break;
    case WM_CLOSE: {
      // A WM_CLOSE that does not follow our own frame's SC_CLOSE was sent from outside
      // the program, which is how the Task Manager's "End task" asks a window to close.
      const CloseReason reason = closeFromFrame_ ? CloseReason::CloseBox : CloseReason::TaskManager;
      closeFromFrame_ = false;
      form_.Unload(reason);
      return 0;
    }
    case WM_QUERYENDSESSION:
      return form_.QueryUnload((lp & ENDSESSION_LOGOFF) ? CloseReason::LogOff : CloseReason::WindowsShutdown) ? TRUE : FALSE;
    case WM_ENDSESSION:
      if (wp) form_.Unload((lp & ENDSESSION_LOGOFF) ? CloseReason::LogOff : CloseReason::WindowsShutdown);
      return 0;
    case WM_MOVE: ReportPlace(); return 0;
    case WM_SIZE:
      if (!pushing_) {
        if (wp == SIZE_MINIMIZED) form_.WindowStateFromUser(WindowState::Minimized);
        else if (wp == SIZE_MAXIMIZED) form_.WindowStateFromUser(WindowState::Maximized);
        else if (wp == SIZE_RESTORED) form_.WindowStateFromUser(WindowState::Normal);
      }
      for (auto& [c, h] : child_)
        if (c->Kind() == ControlKind::Toolbar) SendMessageW(h, TB_AUTOSIZE, 0, 0);
      ReportPlace();
      return 0;
    case WM_SETCURSOR:
      if (ws_.Busy()) { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); return TRUE; }
      break;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      Colour bc = form_.BackColor() == kDefaultColour ? kSystemButtonFace : form_.BackColor();
      FillRect(HDC(wp), &r, BrushFor(bc));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      for (auto& c : form_.Controls()) {
        if (c->Kind() != ControlKind::Line || !c->EffectiveVisible()) continue;
        auto& l = static_cast<Line&>(*c);
        int ox = c->Container() ? c->Container()->FormLeft() : 0, oy = c->Container() ? c->Container()->FormTop() : 0;
        HPEN pen = CreatePen(PS_SOLID, l.BorderWidth(), ToColorRef(l.BorderColor()));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, Px(ox + l.X1(), true), Px(oy + l.Y1(), false), nullptr);
        LineTo(dc, Px(ox + l.X2(), true), Px(oy + l.Y2(), false));
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      HWND h = HWND(lp);
      for (auto& [c, ch] : child_) {
        if (ch != h) continue;
        HDC dc = HDC(wp);
        if (c->ForeColor() != kDefaultColour) SetTextColor(dc, ToColorRef(c->ForeColor()));
        Colour back = c->BackColor();
        // Labels and buttons sit on the form's colour unless they have their own.
        if (back == kDefaultColour && msg != WM_CTLCOLOREDIT && msg != WM_CTLCOLORLISTBOX) {
          back = form_.BackColor() == kDefaultColour ? kSystemButtonFace : form_.BackColor();
          for (Control* p = c->Container(); p; p = p->Container())
            if (p->BackColor() != kDefaultColour && p->Kind() == ControlKind::PictureBox) { back = p->BackColor(); break; }
        }
        if (back == kDefaultColour) break;
        SetBkColor(dc, ToColorRef(back));
        return LRESULT(BrushFor(back));
      }
      break;
    }
    case DM_GETDEFID:
      if (Button* b = form_.DefaultButton()) return MAKELRESULT(ids_[b], DC_HASDEFID);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT FormWindow::OnChildMessage(Control& c, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CHAR: {
      if (c.Kind() == ControlKind::TextBox) ReadEditIntoModel(static_cast<TextBox&>(c), false);
      int code = c.RaiseKeyPress(int(wp));
      if (code == 0 || !ChildOf(c)) return 0;
      return DefSubclassProc(h, msg, WPARAM(code), lp);
    }
    case WM_KEYDOWN: {
      if (c.Kind() == ControlKind::TextBox) ReadEditIntoModel(static_cast<TextBox&>(c), false);
      int shift = (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
                  (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
      int code = c.RaiseKeyDown(int(wp), shift);
      if (code == 0 || !ChildOf(c)) return 0;
      return DefSubclassProc(h, msg, WPARAM(code), lp);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // Clicks still come as commands; this only tells which button went down and where.
      const int button = msg == WM_LBUTTONDOWN ? kLeftButton : msg == WM_RBUTTONDOWN ? kRightButton : kMiddleButton;
      const int shift = ((wp & MK_SHIFT) ? kShift : 0) | ((wp & MK_CONTROL) ? kCtrl : 0) |
                        (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
      const int x = Twips(GET_X_LPARAM(lp), true), y = Twips(GET_Y_LPARAM(lp), false);
      c.RaiseMouseDown(button, shift, x, y);
      if (!ChildOf(c)) return 0;  // the event unloaded the form
      break;
    }
    case WM_SETFOCUS: {
      LRESULT r = DefSubclassProc(h, msg, wp, lp);
      c.RaiseGotFocus();
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = DefSubclassProc(h, msg, wp, lp);
      c.RaiseLostFocus();
      return r;
    }
    case WM_SETCURSOR:
      if (ws_.Busy()) { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); return TRUE; }
      break;
    case WM_ERASEBKGND:
      // A group box paints only its frame; the form's colour goes behind what it holds.
      if (c.Kind() == ControlKind::Frame) {
        RECT r;
        GetClientRect(h, &r);
        Colour bc = form_.BackColor() == kDefaultColour ? kSystemButtonFace : form_.BackColor();
        FillRect(HDC(wp), &r, BrushFor(bc));
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      // Controls inside a frame ask the frame for their colours; the form decides.
      if (c.Kind() == ControlKind::Frame) return SendMessageW(hwnd_, msg, wp, lp);
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

LRESULT CALLBACK FormWindow::FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* self = static_cast<FormWindow*>(cs->lpCreateParams);
    self->hwnd_ = h;
    SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self || !self->hwnd_) return DefWindowProcW(h, msg, wp, lp);
  return self->OnMessage(msg, wp, lp);
}

LRESULT CALLBACK FormWindow::ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<FormWindow*>(data);
  for (auto& [c, ch] : self->child_)
    if (ch == h) return self->OnChildMessage(*const_cast<Control*>(c), h, msg, wp, lp);
  return DefSubclassProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------------------------------
// Win32WindowSystem

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : instance_(instance) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormWindow::FormProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  WNDCLASSEXW oc{};
  oc.cbSize = sizeof(oc);
  oc.lpfnWndProc = DefWindowProcW;
  oc.hInstance = instance_;
  oc.lpszClassName = kOwnerClass;
  RegisterClassExW(&oc);
  hiddenOwner_ = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
}

Win32WindowSystem::~Win32WindowSystem() {
  for (Form* f : std::vector<Form*>(order_)) f->AttachView(nullptr);
  windows_.clear();
  if (hiddenOwner_) DestroyWindow(hiddenOwner_);
  if (instanceMutex_) CloseHandle(instanceMutex_);
}

void Win32WindowSystem::CreateWindowFor(Form& form) {
  auto w = std::make_unique<FormWindow>(*this, form);
  FormWindow* raw = w.get();
  windows_[&form] = std::move(w);
  order_.push_back(&form);
  try {
    raw->Create();
  } catch (...) {
    order_.pop_back();
    windows_.erase(&form);
    throw;
  }
  form.AttachView(raw);
}

void Win32WindowSystem::DestroyWindowFor(Form& form) {
  form.AttachView(nullptr);
  order_.erase(std::remove(order_.begin(), order_.end(), &form), order_.end());
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  it->second->Destroy();
  retired_.push_back(std::move(it->second));
  windows_.erase(it);
}

std::vector<Form*> Win32WindowSystem::LoadedForms() const { return order_; }

HWND Win32WindowSystem::WindowOf(const Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second->Hwnd();
}

HWND Win32WindowSystem::WindowOf(const Control& control) const {
  auto it = windows_.find(&control.ParentForm());
  return it == windows_.end() ? nullptr : it->second->ChildOf(control);
}

void Win32WindowSystem::Dispatch(MSG& msg) {
  if (dispatchDepth_ == 0) retired_.clear();
  ++dispatchDepth_;
  DispatchOne(msg);
  --dispatchDepth_;
}

void Win32WindowSystem::DispatchOne(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root) {
    for (auto& [f, w] : windows_)
      if (w->Hwnd() == root) {
        if (IsDialogMessageW(root, &msg)) return;
        break;
      }
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32WindowSystem::RunModal(Form& form) {
  HWND self = WindowOf(form);
  if (!self) return;
  // The program's other windows wait while the modal form is up.
  std::vector<std::pair<const Form*, HWND>> disabled;
  for (auto& [f, w] : windows_) {
    HWND h = w->Hwnd();
    if (h && h != self && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.emplace_back(f, h);
    }
  }
  HWND before = GetActiveWindow();
  SetForegroundWindow(self);
  MSG msg;
  while (form.Loaded() && form.Visible()) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) { PostQuitMessage(int(msg.wParam)); break; }
    if (r < 0) break;
    Dispatch(msg);
  }
  // A form the program disabled meanwhile stays disabled.
  for (auto [f, h] : disabled) {
    auto it = windows_.find(f);
    if (IsWindow(h) && !(it != windows_.end() && it->second->Hwnd() == h && !f->Enabled())) EnableWindow(h, TRUE);
  }
  // While the modal form closed every other window of ours was disabled, so the system
  // may have activated another program; the window that was active before gets it back.
  if (before && before != self && IsWindow(before) && IsWindowVisible(before) && IsWindowEnabled(before))
    SetForegroundWindow(before);
}

void Win32WindowSystem::SetTopmost(Form& form, bool onTop, const PixelRect& rect) {
  HWND h = WindowOf(form);
  if (!h) return;
  SetWindowPos(h, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, rect.left, rect.top, rect.width, rect.height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  form.SetTopMost(onTop);
  if (!form.Visible()) form.Show();
}

void Win32WindowSystem::DoEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) { PostQuitMessage(int(msg.wParam)); return; }
    Dispatch(msg);
  }
}

int Win32WindowSystem::RunMessageLoop() {
  MSG msg;
  for (;;) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) return int(msg.wParam);
    if (r < 0) return -1;
    Dispatch(msg);
  }
}

void Win32WindowSystem::Quit(int exitCode) { PostQuitMessage(exitCode); }

bool Win32WindowSystem::TopLevelWindowExists(const std::string& className) {
  return FindWindowW(Widen(className).c_str(), nullptr) != nullptr;
}

bool Win32WindowSystem::ClaimSingleInstance(const std::string& name) {
  if (instanceMutex_) return true;
  HANDLE m = CreateMutexW(nullptr, FALSE, Widen("Local\\" + name + ".SingleInstance").c_str());
  if (!m) return true;  // cannot tell: let the program run rather than refuse it
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(m);
    return false;
  }
  instanceMutex_ = m;  // held until the program ends
  return true;
}

void Win32WindowSystem::Sleep(int milliseconds) { ::Sleep(DWORD(std::max(0, milliseconds))); }

void Win32WindowSystem::SetBusyPointer(bool busy) {
  busy_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

ScreenMetrics Win32WindowSystem::Metrics() {
  ScreenMetrics m;
  HDC dc = GetDC(nullptr);
  m.twipsPerPixelX = 1440 / std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  m.twipsPerPixelY = 1440 / std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  m.widthPixels = GetSystemMetrics(SM_CXSCREEN);
  m.heightPixels = GetSystemMetrics(SM_CYSCREEN);
  return m;
}

}  // namespace elark::win32
