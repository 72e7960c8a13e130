#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>

#include "core/AppInfo.h"
#include "core/ports/PlatformError.h"
#include "core/ui/Form.h"
#include "core/ui/ResourceIds.h"
#include "win32/Win32Text.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

using win32::Win32WindowSystem;

std::wstring ClassOf(HWND h) {
  wchar_t buf[128] = {};
  GetClassNameW(h, buf, 128);
  return buf;
}

std::wstring TextOf(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return buf;
}

std::vector<std::string> ItemsOf(HWND list) {
  std::vector<std::string> items;
  const int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    std::wstring w(size_t(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    w.resize(size_t(SendMessageW(list, LB_GETTEXT, i, LPARAM(w.data()))));
    items.push_back(win32::Narrow(w));
  }
  return items;
}

std::set<int> SelectionOf(HWND list) {
  std::vector<int> sel(size_t(SendMessageW(list, LB_GETSELCOUNT, 0, 0)));
  if (!sel.empty()) SendMessageW(list, LB_GETSELITEMS, sel.size(), LPARAM(sel.data()));
  return {sel.begin(), sel.end()};
}

std::set<int> SelectionOf(const ListBox& l) {
  std::set<int> sel;
  for (int i = 0; i < l.ListCount(); ++i)
    if (l.Selected(i)) sel.insert(i);
  return sel;
}

class frmRender : public Form {
 public:
  explicit frmRender(WindowSystem& ws) : Form(ws, "frmRender") {
    SetCaption("Render Test");
    Move(600, 600, 6000, 4500);
    SetBorderStyle(BorderStyle::FixedSingle);
    tbarMain = Add<Toolbar>("tbarMain", 0, 0, 0, 0);
    tbarMain->SetImages(ImageList{ELARK_RES_TOOLBAR, 16, 16, ELARK_TOOLBAR_IMAGES, 0xC0C0C0});
    tbarMain->SetFlat(true);
    tbarMain->AddButton("CONFIG", "Configure...", 1);
    tbarMain->AddSeparator();
    tbarMain->AddButton("PLAY", "Play Random Sound", 11).SetEnabled(false);
    fraBox = Add<Frame>("fraBox", 150, 600, 3000, 2400, "Box");
    cmdOK = Add<Button>("cmdOK", 150, 300, 1095, 375, "&OK", fraBox);
    chkAuto = Add<CheckBox>("chkAuto", 150, 800, 2000, 285, "Auto", fraBox);
    txtName = Add<TextBox>("txtName", 3300, 600, 2000, 390);
    txtName->SetMaxLength(5);
    lstNames = Add<ListBox>("lstNames", 3300, 1200, 2000, 1500);
    lstNames->SetSorted(true);
    lstPicks = Add<ListBox>("lstPicks", 3300, 2800, 2000, 1200);
    lstPicks->SetMultiSelect(MultiSelect::Extended);
    tmrFail = AddTimer("tmrFail", 30, false);
    lblInfo = Add<Label>("lblInfo", 150, 3200, 3000, 300, "Info");
    lblInfo->SetAlignment(Alignment::Right);

    cmdOK->OnClick = [this] { clicks.push_back("cmdOK_Click"); };
    chkAuto->OnClick = [this] { clicks.push_back("chkAuto_Click"); };
    tbarMain->OnButtonClick = [this](ToolbarButton& b) { clicks.push_back("ButtonClick " + b.Key()); };
    txtName->OnChange = [this] { clicks.push_back("txtName_Change"); };
    txtName->OnKeyPress = [](int& k) { if (k == '*') k = 0; };
    lstNames->OnDblClick = [this] { clicks.push_back("lstNames_DblClick"); };
  }
  void Form_QueryUnload(CloseReason reason, bool& cancel) override {
    if (failClose) throw PlatformError("Access is denied.");
    reasons.push_back(reason);
    cancel = reason != CloseReason::CloseBox && reason != CloseReason::ProgramClose;
  }

  Toolbar* tbarMain;
  Frame* fraBox;
  Button* cmdOK;
  CheckBox* chkAuto;
  TextBox* txtName;
  ListBox* lstNames;
  ListBox* lstPicks;
  Timer* tmrFail;
  Label* lblInfo;
  bool failClose = false;
  std::vector<std::string> clicks;
  std::vector<CloseReason> reasons;
};

class Renderer : public ::testing::Test {
 protected:
  Win32WindowSystem ws;
  frmRender form{ws};
  void SetUp() override { form.Show(); ws.DoEvents(); }
  HWND W(const Control& c) { return ws.WindowOf(c); }
};

TEST_F(Renderer, ControlsExistWithClassTextStateAndPixelSize) {
  HWND frame = ws.WindowOf(form);
  ASSERT_TRUE(IsWindow(frame));
  EXPECT_EQ(TextOf(frame), L"Render Test");
  EXPECT_TRUE(IsWindowVisible(frame));
  struct Row { Control* c; const wchar_t* cls; const wchar_t* text; };
  for (Row r : {Row{form.cmdOK, L"Button", L"&OK"}, Row{form.chkAuto, L"Button", L"Auto"},
                Row{form.fraBox, L"Button", L"Box"}, Row{form.txtName, L"Edit", L""},
                Row{form.lstNames, L"ListBox", nullptr}, Row{form.lblInfo, L"Static", L"Info"},
                Row{form.tbarMain, L"ToolbarWindow32", nullptr}}) {
    HWND h = W(*r.c);
    ASSERT_TRUE(IsWindow(h)) << r.c->Name();
    EXPECT_EQ(_wcsicmp(ClassOf(h).c_str(), r.cls), 0) << r.c->Name();
    if (r.text) EXPECT_EQ(TextOf(h), r.text) << r.c->Name();
  }
  // Twips to pixels from the screen's dots per inch, containers' places added.
  const ScreenMetrics m = ws.Metrics();
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(m.dpiX, GetDeviceCaps(dc, LOGPIXELSX));
  ReleaseDC(nullptr, dc);
  RECT rc;
  GetWindowRect(W(*form.cmdOK), &rc);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.right - rc.left, m.ToPixelsX(1095));
  EXPECT_EQ(rc.left, m.ToPixelsX(150 + 150));
  EXPECT_EQ(SendMessageW(W(*form.txtName), EM_GETLIMITTEXT, 0, 0), 5);
  EXPECT_TRUE(GetWindowLongW(W(*form.lblInfo), GWL_STYLE) & SS_RIGHT);
  EXPECT_EQ(SendMessageW(W(*form.tbarMain), TB_BUTTONCOUNT, 0, 0), 3);
  EXPECT_FALSE(SendMessageW(W(*form.tbarMain), TB_ISBUTTONENABLED, 3, 0));
}

TEST_F(Renderer, ModelChangesReachTheWindows) {
  form.cmdOK->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(W(*form.cmdOK)));
  form.fraBox->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(W(*form.chkAuto)));
  form.fraBox->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(W(*form.chkAuto)));
  form.SetCaption("Closing - Render Test");
  EXPECT_EQ(TextOf(ws.WindowOf(form)), L"Closing - Render Test");
  form.chkAuto->SetValue(1);
  EXPECT_EQ(SendMessageW(W(*form.chkAuto), BM_GETCHECK, 0, 0), BST_CHECKED);
  form.tbarMain->Buttons(3).SetEnabled(true);
  form.tbarMain->Buttons(1).SetPressed(true);
  EXPECT_TRUE(SendMessageW(W(*form.tbarMain), TB_ISBUTTONENABLED, 3, 0));
  EXPECT_TRUE(SendMessageW(W(*form.tbarMain), TB_ISBUTTONCHECKED, 1, 0));
  for (const char* s : {"zulu", "Alpha", "mike"}) form.lstNames->AddItem(s);
  form.lstNames->SetListIndex(1);
  HWND l = W(*form.lstNames);
  ASSERT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 3);
  wchar_t buf[32];
  SendMessageW(l, LB_GETTEXT, 0, LPARAM(buf));
  EXPECT_STREQ(buf, L"Alpha");
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 1);
  form.lstNames->RemoveItem(0);
  EXPECT_EQ(SendMessageW(l, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(l, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(Renderer, UserActionsReachTheModel) {
  SendMessageW(W(*form.cmdOK), BM_CLICK, 0, 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), LPARAM(W(*form.tbarMain)));  // disabled
  form.tbarMain->Buttons(3).SetEnabled(true);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), LPARAM(W(*form.tbarMain)));
  SendMessageW(W(*form.chkAuto), BM_CLICK, 0, 0);
  EXPECT_EQ(form.chkAuto->Value(), 1);
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"cmdOK_Click", "ButtonClick PLAY", "chkAuto_Click"}));

  // Typing into the edit: the key filter runs, and the text flows back to the model.
  form.clicks.clear();
  HWND e = W(*form.txtName);
  SetFocus(e);
  for (wchar_t ch : std::wstring(L"ab*c")) SendMessageW(e, WM_CHAR, ch, 1);
  EXPECT_EQ(TextOf(e), L"abc");
  EXPECT_EQ(form.txtName->Text(), "abc");
  EXPECT_EQ(form.txtName->SelStart(), 3);
  EXPECT_EQ(form.clicks.size(), 3u);

  form.lstNames->AddItem("one");
  SendMessageW(W(*form.lstNames), LB_SETCURSEL, 0, 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(W(*form.lstNames)), LBN_DBLCLK),
               LPARAM(W(*form.lstNames)));
  EXPECT_EQ(form.clicks.back(), "lstNames_DblClick");
}

TEST_F(Renderer, CloseRequestsCarryTheirReason) {
  HWND h = ws.WindowOf(form);
  SendMessageW(h, WM_CLOSE, 0, 0);  // not from our frame: the Task Manager
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
  EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, 0), FALSE);
  SendMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(form.Loaded());
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(form.reasons, (std::vector<CloseReason>{CloseReason::TaskManager, CloseReason::LogOff,
                                                      CloseReason::WindowsShutdown, CloseReason::CloseBox}));
}

TEST_F(Renderer, TimersTickThroughTheMessageLoop) {
  Timer* t = form.AddTimer("tmrTest", 50, false);  // added after loading: reload to create it
  int ticks = 0;
  t->OnTimer = [&] { if (++ticks == 2) t->SetEnabled(false); };
  form.Unload();
  form.Show();
  t->SetEnabled(true);
  DWORD start = GetTickCount();
  while (ticks < 2 && GetTickCount() - start < 3000) { ws.DoEvents(); Sleep(10); }
  EXPECT_EQ(ticks, 2);
}

TEST_F(Renderer, SortedListFollowsItsModelInBulkAndItemByItem) {
  ListBox& l = *form.lstNames;
  HWND h = W(l);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back((i % 2 ? "Sound " : "sound ") + std::to_string(i * 37 % 300));
  l.AddItems(names);
  EXPECT_EQ(ItemsOf(h), l.Items());
  l.SetListIndex(120);
  EXPECT_EQ(SendMessageW(h, LB_GETCURSEL, 0, 0), 120);
  const std::string chosen = l.List(120);

  l.AddItems({"a first", "ZZZ last", "Sound 150x"});  // a few: mirrored item by item
  l.AddItem("sound 0");
  l.RemoveItem(10);
  l.SetList(20, "changed");
  EXPECT_EQ(ItemsOf(h), l.Items());
  EXPECT_EQ(l.List(l.ListIndex()), chosen);
  EXPECT_EQ(SendMessageW(h, LB_GETCURSEL, 0, 0), l.ListIndex());

  // Changed item by item, the list held its redraw; it paints and sizes its scroll bar
  // again once events run.
  ws.DoEvents();
  SCROLLINFO si{sizeof(si), SIF_RANGE};
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  EXPECT_EQ(si.nMax, l.ListCount() - 1);

  l.Clear();
  EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(h, LB_GETCURSEL, 0, 0), LB_ERR);
}

// A name longer than the list is wide can be scrolled into view, whether it came with a refill
// or on its own; a refill of short names takes the scroll bar away again.
TEST_F(Renderer, ListScrollsAcrossToItsWidestName) {
  ListBox& l = *form.lstNames;
  HWND h = W(l);
  RECT client{};
  GetClientRect(h, &client);
  auto widthOf = [&](const std::string& text) {
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(h, WM_GETFONT, 0, 0)));
    const std::wstring w(text.begin(), text.end());
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return int(size.cx);
  };
  auto extent = [&] { return int(SendMessageW(h, LB_GETHORIZONTALEXTENT, 0, 0)); };
  const std::string longer = "a sound whose name is far longer than the list is wide.wav",
                    longest = "and another sound whose name is longer still than the first of them.wav";
  ASSERT_GT(widthOf(longer), client.right);

  l.AddItems(std::vector<std::string>(200, "short.wav"));
  EXPECT_LT(extent(), client.right);
  l.AddItems({"b.wav", longer});  // item by item
  ws.DoEvents();
  EXPECT_GE(extent(), widthOf(longer));
  std::vector<std::string> refill(50, "short.wav");
  refill.push_back(longest);
  l.Clear();
  l.AddItems(refill);  // in bulk
  ws.DoEvents();
  EXPECT_GE(extent(), widthOf(longest));
  EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE);
  SCROLLBARINFO bar{sizeof bar};
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &bar));
  EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "no scroll bar across";
  l.Clear();
  l.AddItems({"one.wav", "two.wav"});
  EXPECT_LT(extent(), client.right);
}

TEST_F(Renderer, MultipleSelectionFollowsOnlyWhatChanged) {
  ListBox& l = *form.lstPicks;
  HWND h = W(l);
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("item " + std::to_string(i));
  {
    ListUpdate update(l);
    for (const auto& s : names) l.AddItem(s);
  }
  EXPECT_EQ(ItemsOf(h), l.Items());
  l.SetSelected(5, true);
  l.SetSelected(7, true);
  l.SetSelected(5, false);
  EXPECT_EQ(SelectionOf(h), (std::set<int>{7}));
  EXPECT_EQ(SendMessageW(h, LB_GETCARETINDEX, 0, 0), 5);

  // The user adds two items to the selection.
  SendMessageW(h, LB_SETSEL, TRUE, 10);
  SendMessageW(h, LB_SETSEL, TRUE, 11);
  SendMessageW(h, LB_SETCARETINDEX, 11, FALSE);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), LBN_SELCHANGE), LPARAM(h));
  EXPECT_EQ(SelectionOf(l), (std::set<int>{7, 10, 11}));
  EXPECT_EQ(l.ListIndex(), 11);

  // Items come and go around the selection; a replaced selected item stays selected.
  l.AddItems({"item extra", "item extra 2"});
  l.RemoveItem(0);
  l.SetList(6, "item seven");
  l.AddItem("item front", 0);
  EXPECT_EQ(ItemsOf(h), l.Items());
  EXPECT_EQ(SelectionOf(h), SelectionOf(l));
  EXPECT_EQ(SelectionOf(l), (std::set<int>{7, 10, 11}));
}

// Fails as a failing port would.
[[noreturn]] void Fail() { throw PlatformError("Access is denied."); }

TEST_F(Renderer, AnErrorEscapingAnEventReachesTheHandlerAndTheWindowGoesOn) {
  std::vector<std::string> errors;
  ws.SetEventErrorHandler([&](const std::string& description) { errors.push_back(description); });
  struct Source {
    const char* event;
    std::function<void()> arm;
    std::function<void()> raise;
  };
  const Source sources[] = {
      {"click", [&] { form.cmdOK->OnClick = [] { Fail(); }; },
       [&] { SendMessageW(W(*form.cmdOK), BM_CLICK, 0, 0); }},
      {"key press", [&] { form.txtName->OnKeyPress = [](int&) { Fail(); }; },
       [&] { SendMessageW(W(*form.txtName), WM_CHAR, 'x', 1); }},
      {"timer",
       [&] {
         form.tmrFail->OnTimer = [&] {
           form.tmrFail->SetEnabled(false);
           Fail();
         };
         form.tmrFail->SetEnabled(true);
       },
       [&] {
         DWORD start = GetTickCount();
         while (errors.empty() && GetTickCount() - start < 3000) { ws.DoEvents(); Sleep(10); }
       }},
      {"close", [&] { form.failClose = true; },
       [&] { SendMessageW(ws.WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Source& s : sources) {
    errors.clear();
    form.clicks.clear();
    s.arm();
    s.raise();
    EXPECT_EQ(errors, std::vector<std::string>{"Access is denied."}) << s.event;
    // The program goes on: the window is there and a later click runs.
    form.failClose = false;
    form.cmdOK->OnClick = [this] { form.clicks.push_back("cmdOK_Click"); };
    ASSERT_TRUE(form.Loaded()) << s.event;
    SendMessageW(W(*form.cmdOK), BM_CLICK, 0, 0);
    EXPECT_EQ(form.clicks, std::vector<std::string>{"cmdOK_Click"}) << s.event;
  }
}

TEST_F(Renderer, WithoutAHandlerAnEscapedErrorShowsAStopMessageBox) {
  form.cmdOK->OnClick = [] { Fail(); };
  std::vector<std::wstring> texts;
  bool stopIcon = false;
  // Reads the box the renderer shows, then answers it.
  std::thread user([&] {
    for (int i = 0; i < 200; ++i) {
      HWND box = FindWindowW(L"#32770", win32::Widen(kAppTitle).c_str());
      if (box) {
        EnumChildWindows(box, [](HWND child, LPARAM p) {
          reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(TextOf(child));
          return TRUE;
        }, LPARAM(&texts));
        const LRESULT stop = LRESULT(LoadIconW(nullptr, IDI_HAND));
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          if (SendMessageW(c, STM_GETICON, 0, 0) == stop) stopIcon = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(25);
    }
  });
  SendMessageW(W(*form.cmdOK), BM_CLICK, 0, 0);  // returns once the box is answered
  user.join();
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Access is denied."), texts.end());
  EXPECT_TRUE(stopIcon);
  EXPECT_TRUE(form.Loaded());
}

// A dialog laid out by its inside: the client area has the form's size, whatever the
// frame and title bar take, and a user's move keeps it; a right button on a picture
// reaches the model with the button.
TEST(RendererDialog, ClientSizedFormAndMouseDown) {
  Win32WindowSystem ws;
  Form dlg(ws, "frmDialog");
  dlg.SetCaption("Dialog");
  dlg.SetDialogFrame();
  dlg.SetClientSized(true);
  dlg.Move(300, 300, 4500, 3000);
  auto* pic = dlg.Add<PictureBox>("picIcon", 240, 240, 540, 540);
  pic->SetPicture(ELARK_RES_ICON);
  std::vector<int> buttons;
  pic->OnMouseDown = [&](int button, int, int, int) { buttons.push_back(button); };
  dlg.Show();
  ws.DoEvents();
  HWND h = ws.WindowOf(dlg);
  const int tpp = ws.Metrics().twipsPerPixelX;
  RECT client, outer;
  GetClientRect(h, &client);
  GetWindowRect(h, &outer);
  EXPECT_EQ(client.right, 4500 / tpp);
  EXPECT_EQ(client.bottom, 3000 / tpp);
  EXPECT_GT(outer.bottom - outer.top, client.bottom);  // the title bar comes on top
  SetWindowPos(h, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ws.DoEvents();
  EXPECT_EQ(dlg.Width(), 4500);
  EXPECT_EQ(dlg.Height(), 3000);
  GetClientRect(h, &client);
  EXPECT_EQ(client.bottom, 3000 / tpp);

  EXPECT_EQ(dlg.ScaleWidth(), 4500);
  EXPECT_EQ(dlg.ScaleHeight(), 3000);

  SendMessageW(ws.WindowOf(*pic), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
  SendMessageW(ws.WindowOf(*pic), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(buttons, (std::vector<int>{kRightButton, kLeftButton}));
}

// A sizable window tells its form the size of its inside, which a control can fill.
TEST(RendererSizable, TheInsideIsReportedAsTheWindowIsSized) {
  Win32WindowSystem ws;
  Form w(ws, "frmSizable");
  w.SetCaption("Sizable");
  w.Move(300, 300, 6000, 4500);
  w.Show();
  ws.DoEvents();
  HWND h = ws.WindowOf(w);
  const ScreenMetrics m = ws.Metrics();
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(w.ScaleWidth(), m.ToTwipsX(client.right));
  EXPECT_EQ(w.ScaleHeight(), m.ToTwipsY(client.bottom));
  EXPECT_LT(w.ScaleHeight(), w.Height());  // the title bar and frame are not inside
  w.Move(300, 300, 4500, 3000);
  GetClientRect(h, &client);
  EXPECT_EQ(w.ScaleWidth(), m.ToTwipsX(client.right));
  EXPECT_EQ(w.ScaleHeight(), m.ToTwipsY(client.bottom));
  SetWindowPos(h, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(h, &client);
  EXPECT_EQ(w.ScaleWidth(), m.ToTwipsX(client.right));
}

// A list that shows a model's items and holds none: a list view that asks for each text, so
// a reader of the window (LVM_GETITEMTEXTW, as the accessibility proxy asks) gets the model's.
class frmModelList : public Form {
 public:
  explicit frmModelList(WindowSystem& ws) : Form(ws, "frmModelList") {
    SetCaption("Model List Test");
    Move(600, 600, 5000, 4000);
    lstSounds = Add<ListBox>("lstSounds", 150, 150, 2500, 2000);
    lstSounds->OnClick = [this] { clicks.push_back(lstSounds->ListIndex()); };
    lstSounds->OnDblClick = [this] { ++doubleClicks; };
    Show(names);
  }
  void Show(std::vector<std::string> items) {
    names = std::move(items);
    lstSounds->ShowItemsOf(
        int(names.size()), [this](int i) { return std::string_view(names[size_t(i)]); },
        [this](std::string_view prefix) {
          for (size_t i = 0; i < names.size(); ++i)
            if (_strnicmp(names[i].c_str(), std::string(prefix).c_str(), prefix.size()) == 0) return int(i);
          return -1;
        });
  }
  std::vector<std::string> names{"alpha.wav", "beta.wav", "Bravo.wav", "charlie.wav", "delta.wav"};
  ListBox* lstSounds;
  std::vector<int> clicks;
  int doubleClicks = 0;
};

class ModelList : public ::testing::Test {
 protected:
  Win32WindowSystem ws;
  frmModelList form{ws};
  HWND list = nullptr;
  void SetUp() override {
    form.Form::Show();
    ws.DoEvents();
    list = ws.WindowOf(*form.lstSounds);
  }
  std::wstring TextAt(int i) {
    wchar_t buf[64] = L"unread";
    LVITEMW item{};
    item.pszText = buf;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&item));
    return buf;
  }
  int Shown() { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
  // The user's choice, as a click or a key makes it: the window's state, not the model's.
  void Choose(int i) {
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(i), LPARAM(&state));
  }
};

TEST_F(ModelList, ReadersGetTheModelsTextsAndARefillIsANewCount) {
  ASSERT_EQ(ClassOf(list), L"SysListView32");
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  EXPECT_TRUE((style & LVS_OWNERDATA) && (style & LVS_NOCOLUMNHEADER) && (style & LVS_SINGLESEL));
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
  EXPECT_EQ(TextAt(0), L"alpha.wav");
  EXPECT_EQ(TextAt(4), L"delta.wav");
  form.Show({"echo.wav", "foxtrot \xc3\xa9t\xc3\xa9.wav"});  // UTF-8 in the model
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(TextAt(1), L"foxtrot \u00e9t\u00e9.wav");
  // The one column spans the list, as a list box's items do.
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_GE(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);

  // Names enough for a scroll bar down, all short: none across; a long one brings it.
  form.Show(std::vector<std::string>(200, "short.wav"));
  ws.DoEvents();
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  GetClientRect(list, &client);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);
  std::vector<std::string> withLong(200, "short.wav");
  withLong[150] = "a sound whose name is far longer than the list is wide, and then some more.wav";
  form.Show(withLong);
  ws.DoEvents();
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  GetClientRect(list, &client);
  EXPECT_GT(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);
}

TEST_F(ModelList, TheChoiceGoesBothWaysAndStaysWhenTheWindowLetsItGo) {
  form.lstSounds->SetListIndex(3);
  EXPECT_EQ(Shown(), 3);
  EXPECT_TRUE(form.clicks.size() <= 1);  // the model's own change, not the window's echo
  form.clicks.clear();
  Choose(1);
  EXPECT_EQ(form.lstSounds->ListIndex(), 1);
  EXPECT_EQ(form.clicks, std::vector<int>{1});

  // A list box keeps its choice where a list view would drop it (a click beside the items).
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
  ws.DoEvents();
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(form.lstSounds->ListIndex(), 1);

  form.lstSounds->SetListIndex(-1);
  EXPECT_EQ(Shown(), -1);

  NMITEMACTIVATE dbl{};
  dbl.hdr = {list, UINT_PTR(GetDlgCtrlID(list)), UINT(NM_DBLCLK)};
  dbl.iItem = 1;
  SendMessageW(GetParent(list), WM_NOTIFY, dbl.hdr.idFrom, LPARAM(&dbl));
  EXPECT_EQ(form.doubleClicks, 1);
}

TEST_F(ModelList, TypeAheadAndFindAskTheModel) {
  SetFocus(list);
  form.lstSounds->SetListIndex(0);
  auto chosenAfterEvents = [&](int want) {
    for (int i = 0; i < 500 && form.lstSounds->ListIndex() != want; ++i) {
      ws.DoEvents();
      Sleep(10);
    }
    return form.lstSounds->ListIndex();
  };
  // Typed as the keyboard types: through the queue, each key with its time.
  auto type = [&](std::wstring_view letters) {
    for (wchar_t ch : letters) PostMessageW(list, WM_CHAR, ch, 1);
  };
  type(L"b");
  EXPECT_EQ(chosenAfterEvents(1), 1);
  EXPECT_EQ(Shown(), 1);

  // Letters typed faster than the list moves move it once, to where they all lead: "b"
  // alone would step on to beta.wav, "br" finds Bravo.wav.
  form.lstSounds->SetListIndex(4);
  form.clicks.clear();
  Sleep(1100);  // a new search
  type(L"br");
  EXPECT_EQ(chosenAfterEvents(2), 2);
  EXPECT_EQ(form.clicks, std::vector<int>{2});
  // A key that types no letter moves the list first, and then does what it does.
  Sleep(1100);
  type(L"c");
  PostMessageW(list, WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(chosenAfterEvents(2), 2) << "Up from charlie.wav";

  // A search for an item's text, as a tool finds an item by name.
  struct Case { const wchar_t* text; UINT flags; int start; int found; };
  for (Case c : {Case{L"br", LVFI_PARTIAL, 0, 2}, Case{L"BRAVO.WAV", LVFI_STRING, 0, 2},
                 Case{L"a", LVFI_PARTIAL | LVFI_WRAP, 3, 0}, Case{L"a", LVFI_PARTIAL, 3, -1},
                 Case{L"bra", LVFI_STRING, 0, -1}, Case{L"zulu", LVFI_PARTIAL | LVFI_WRAP, 0, -1}}) {
    LVFINDINFOW find{};
    find.flags = c.flags;
    find.psz = c.text;
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, WPARAM(c.start - 1), LPARAM(&find)), c.found) << win32::Narrow(c.text);
  }
}

// A list of multiple selection that shows a model's items and keeps the user's choices in
// the model's flags, as the maintain window's database list and the Catch List do.
class frmManyList : public Form {
 public:
  explicit frmManyList(WindowSystem& ws) : Form(ws, "frmManyList") {
    SetCaption("Many List Test");
    Move(600, 600, 5000, 4000);
    lstSounds = Add<ListBox>("lstSounds", 150, 150, 2500, 2000);
    lstSounds->SetMultiSelect(MultiSelect::Extended);
    lstSounds->OnClick = [this] { ++clicks; };
    chosen.Reset(int(names.size()));
    lstSounds->ShowItemsOf(
        int(names.size()), [this](int i) { return std::string_view(names[size_t(i)]); }, nullptr, &chosen);
  }
  // The model's changes, told to the list as the windows tell them.
  void Insert(int at, const std::string& name, bool choose) {
    names.insert(names.begin() + at, name);
    chosen.InsertAt(at);
    lstSounds->ItemInsertedAt(at);
    if (choose && chosen.Set(at, true)) lstSounds->ChoiceShown(at);
  }
  void Remove(int at) {
    names.erase(names.begin() + at);
    chosen.EraseAt(at);
    lstSounds->ItemRemovedAt(at);
  }
  std::vector<std::string> names{"alpha.wav", "beta.wav", "charlie.wav", "delta.wav", "echo.wav"};
  ItemChoices chosen;
  ListBox* lstSounds;
  int clicks = 0;
};

class ManyList : public ::testing::Test {
 protected:
  Win32WindowSystem ws;
  frmManyList form{ws};
  HWND list = nullptr;
  void SetUp() override {
    form.Form::Show();
    ws.DoEvents();
    list = ws.WindowOf(*form.lstSounds);
  }
  // The items the window shows chosen.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (int i = 0, n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i)
      if (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) out.push_back(i);
    return out;
  }
  std::vector<int> InModel() {
    std::vector<int> out;
    for (int i = form.chosen.Next(); i >= 0; i = form.chosen.Next(i)) out.push_back(i);
    return out;
  }
  void UserSets(int i, bool on) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = on ? LVIS_SELECTED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(i), LPARAM(&state));
  }
};

TEST_F(ManyList, ChoicesGoBothWaysAndMoveWithTheItems) {
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  EXPECT_TRUE((style & LVS_OWNERDATA) && !(style & LVS_SINGLESEL));
  // The user chooses two: the model's flags have them, and one Click per action follows.
  UserSets(1, true);
  UserSets(3, true);
  EXPECT_EQ(InModel(), (std::vector<int>{1, 3}));
  ws.DoEvents();
  EXPECT_EQ(form.clicks, 1);
  // Every item at once (item -1), as Ctrl+A or a click beside the items does.
  UserSets(-1, false);
  EXPECT_EQ(InModel(), std::vector<int>{});
  UserSets(-1, true);
  EXPECT_EQ(form.chosen.Count(), 5);
  UserSets(-1, false);
  UserSets(1, true);
  UserSets(3, true);
  ws.DoEvents();

  // The model puts an item in before them and one at the end, chosen: the window shows the
  // choices where the items went.
  form.Insert(0, "aardvark.wav", false);
  form.Insert(6, "zulu.wav", true);
  ws.DoEvents();
  EXPECT_EQ(InModel(), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(Shown(), (std::vector<int>{2, 4, 6}));
  form.Remove(2);
  ws.DoEvents();
  EXPECT_EQ(Shown(), (std::vector<int>{3, 5}));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 6);
  wchar_t buf[64] = L"unread";
  LVITEMW item{};
  item.pszText = buf;
  item.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(5), LPARAM(&item));
  EXPECT_EQ(std::wstring(buf), L"zulu.wav");
  const int clicks = form.clicks;
  ws.DoEvents();
  EXPECT_EQ(form.clicks, clicks);  // the program's changes are no clicks
}

TEST_F(ManyList, ChoicesTheWindowDidNotTellAreTakenWhenTheActionEnds) {
  UserSets(1, true);
  // The list falls out of step with the window before the action ends (as when the window
  // makes a change without its notice): it takes the window's choices then.
  form.lstSounds->SelectRangeFromUser(1, 1, false);
  ws.DoEvents();
  EXPECT_EQ(InModel(), std::vector<int>{1});
  EXPECT_EQ(form.clicks, 1);
}

TEST_F(ManyList, AnItemAddedChosenAfterARefillShowsChosen) {
  // As the maintain window fills its database list after its scan, then adds one record.
  form.names = {"alpha.wav", "beta.wav"};
  form.chosen.Reset(2);
  form.lstSounds->ShowCount(2);
  ws.DoEvents();
  EXPECT_EQ(Shown(), std::vector<int>{});
  form.Insert(2, "new one.wav", true);
  ws.DoEvents();
  EXPECT_EQ(InModel(), std::vector<int>{2});
  EXPECT_EQ(Shown(), std::vector<int>{2});
}

}  // namespace
}  // namespace elark
