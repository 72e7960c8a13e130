// The layout check: every window of the program, opened with real input at 96, 120, 144, 168
// and 192 dpi, lies inside the work area; each of its visible controls lies inside its client
// area and on no other (a frame, a tab strip or a picture box with what lies on it aside); and
// each caption, measured with the control's own font, fits its control. A failure names the
// window, the control and the scale. Each window is also kept as a picture in the build folder
// (layout\<window>-<dpi>.bmp, made PNG by the test scripts) for a person to look at.
#include <filesystem>
#include <set>

#include "Fixture.h"
#include "Input.h"

namespace e2e {
namespace {

enum Button {
  kConfig = 1, kAbout = 5, kCreate = 7, kMaintain = 8, kMode = 11, kPlay = 13, kSelect = 15, kLock = 21,
  kCategories = 23, kComments = 24, kShow = 26
};

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}


// The font a control of the program draws with, as the program names it on the control's
// window (a font handle means nothing in another process, and a busy window answers no
// WM_GETFONT); nothing for windows the system made (message boxes), which get the system's
// message font.
std::optional<LOGFONTW> FontOf(HWND control) {
  const ATOM atom = ATOM(UINT_PTR(GetPropW(control, L"ElarkFont")));
  wchar_t text[128] = {};
  if (!atom || !GlobalGetAtomNameW(atom, text, 128)) return std::nullopt;
  LOGFONTW lf{};
  int height = 0, weight = 0, italic = 0, underline = 0;
  std::wstring s = text;
  const size_t bar = s.find(L'|');
  if (bar == std::wstring::npos || swscanf(s.c_str() + bar + 1, L"%d|%d|%d|%d", &height, &weight, &italic, &underline) != 4)
    return std::nullopt;
  wcsncpy(lf.lfFaceName, s.substr(0, bar).c_str(), LF_FACESIZE - 1);
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

// The size text takes drawn with DrawText's flags in the font, broken into lines no wider than
// width when the flags ask for it.
SIZE Measure(const LOGFONTW& lf, const std::wstring& text, UINT flags, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), -1, &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Read without a message, so that a busy window can be measured too.
// The pixels of a rectangle of the screen.
std::vector<BYTE> ScreenBits(const RECT& r) {
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  std::vector<BYTE> bits;
  if (cx <= 0 || cy <= 0) return bits;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, cx, cy, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = cx;
  bi.bmiHeader.biHeight = cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bits.resize(size_t(cx) * size_t(cy) * 4);
  GetDIBits(mem, bmp, 0, UINT(cy), bits.data(), &bi, DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bits;
}

std::wstring WideText(HWND h) {
  wchar_t buf[1024] = {};
  InternalGetWindowText(h, buf, 1024);
  return buf;
}

bool IsClass(HWND h, const char* cls) { return _stricmp(ClassOf(h).c_str(), cls) == 0; }

LONG StyleOf(HWND h) { return GetWindowLongW(h, GWL_STYLE); }

// Controls that other controls lie on: frames, tab strips and (text-less) picture boxes.
bool HoldsOthers(HWND h) {
  if (IsClass(h, "Button")) return (StyleOf(h) & BS_TYPEMASK) == BS_GROUPBOX;
  if (IsClass(h, "SysTabControl32")) return true;
  return IsClass(h, "Static") && WideText(h).empty();
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class LayoutE2E : public ProgramE2E {
 protected:
  int dpi = 96;
  std::set<std::string> checked;

  int Scaled(int px) const { return MulDiv(px, dpi, 96); }

  // The control as a failure names it: its class, caption and place in the window.
  static std::string Name(HWND c, const RECT& r) {
    const std::string text = U(WideText(c));
    return ClassOf(c) + (text.empty() ? "" : " \"" + text + "\"") + " at " + Text(r);
  }

  // Why the caption does not fit the control ("" when it does, or the control shows none).
  std::string CaptionCut(HWND c, const RECT& r) {
    const std::wstring text = WideText(c);
    if (text.empty()) return "";
    const LONG style = StyleOf(c);
    std::optional<LOGFONTW> font = FontOf(c);
    if (!font && ClassOf(GetAncestor(c, GA_ROOT)) == "ElarkForm") return "the program named no font for it";
    if (!font) {
      // A window the system made: its message font at this scale.
      NONCLIENTMETRICSW ncm{};
      ncm.cbSize = sizeof ncm;
      if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) return "";
      font = ncm.lfMessageFont;
      HDC screen = GetDC(nullptr);
      const int own = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      font->lfHeight = MulDiv(font->lfHeight, dpi, own);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    int room = w, height = h;
    UINT flags = DT_EXPANDTABS;
    if (IsClass(c, "Button")) {
      const LONG type = style & BS_TYPEMASK;
      flags |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
      if (type == BS_GROUPBOX) {
        room = w - Scaled(8) - 4;  // the caption sits in the frame's line, in from its corner
      } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        room = w - 6;  // the button's raised edge and the focus rectangle inside it
        height = h - 4;
      } else {
        room = w - Scaled(13) - Scaled(3);  // the box (or circle) and the gap after it
      }
    } else if (IsClass(c, "Static")) {
      const LONG type = style & SS_TYPEMASK;
      if (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP) return "";
      if (type != SS_LEFTNOWORDWRAP) flags |= DT_WORDBREAK;
      if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
    } else {
      return "";  // text boxes and lists scroll; the toolbar sizes its own buttons
    }
    const SIZE need = Measure(*font, text, flags, std::max(room, 1));
    if (need.cx <= room && need.cy <= height) return "";
    return "its caption needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + " px, it has " +
           std::to_string(room) + "x" + std::to_string(height);
  }

  // Checks one shown window and keeps its picture as layout\<name>-<dpi>.bmp.
  void Check(HWND w, const std::string& name) {
    SCOPED_TRACE(name + " at " + std::to_string(dpi) + " dpi");
    ASSERT_TRUE(w) << name << " did not open at " << dpi << " dpi";
    checked.insert(name);
    const std::string where = name + " at " + std::to_string(dpi) + " dpi: ";
    // No tip of the pointer's lying over it.
    MoveTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
    RECT window{};
    GetWindowRect(w, &window);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_TRUE(Contains(mi.rcWork, window)) << where << "the window at " << Text(window)
                                             << " is not inside the work area " << Text(mi.rcWork);
    RECT client{};
    GetClientRect(w, &client);
    struct Shown {
      HWND h;
      RECT r;  // in the window's client coordinates
    };
    std::vector<Shown> shown;
    for (HWND c : Children(w)) {
      if (GetAncestor(c, GA_PARENT) != w || !IsWindowVisible(c)) continue;
      RECT cr{};
      GetWindowRect(c, &cr);
      MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&cr), 2);
      if (cr.right <= cr.left || cr.bottom <= cr.top) continue;
      shown.push_back({c, cr});
      EXPECT_TRUE(Contains(client, cr)) << where << Name(c, cr) << " is not inside the window's client area "
                                        << Text(client);
      const std::string cut = CaptionCut(c, cr);
      EXPECT_EQ(cut, "") << where << Name(c, cr) << ": " << cut;
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Shown &a = shown[i], &b = shown[j];
        RECT both;
        if (!IntersectRect(&both, &a.r, &b.r)) continue;
        if ((HoldsOthers(a.h) && Contains(a.r, b.r)) || (HoldsOthers(b.h) && Contains(b.r, a.r))) continue;
        ADD_FAILURE() << where << Name(a.h, a.r) << " and " << Name(b.h, b.r) << " overlap";
      }

    EXPECT_TRUE(IsWindow(w) && IsWindowVisible(w)) << where << "it closed before it was measured";
    // Painted whole: what the screen shows of it stays the same a moment (a busy window is
    // taken as it stands).
    DWORD_PTR r = 0;
    if (SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 300, &r)) {
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      std::vector<BYTE> last;
      int same = 0;
      WaitFor([&] {
        std::vector<BYTE> now = ScreenBits(window);
        same = now == last ? same + 1 : 0;
        last.swap(now);
        return same >= 2;
      }, 5000, 100);
    }
    const std::string folder = BuildDir() + "\\layout";
    std::filesystem::create_directories(std::filesystem::path(W(folder)));
    EXPECT_TRUE(SaveScreen(folder + "\\" + name + "-" + std::to_string(dpi) + ".bmp", &window)) << where;
  }

  HWND WaitCaption(const std::string& start, int ms = 15000) {
    HWND found = nullptr;
    WaitFor([&] {
      for (HWND w : TopWindows(program.Id()))
        if (TextOf(w).rfind(start, 0) == 0) found = w;
      return found != nullptr;
    }, ms);
    return found;
  }
  void Gone(HWND h) { ASSERT_TRUE(WaitFor([&] { return !IsWindow(h) || !IsWindowVisible(h); }, 10000)); }
  // A shown child with this caption (a page's own, not a hidden page's).
  static HWND Shown(HWND parent, const std::string& caption) {
    for (HWND c : Children(parent))
      if (IsWindowVisible(c) && TextOf(c) == caption) return c;
    return nullptr;
  }
  void Press(HWND parent, const std::string& caption) {
    HWND b = Shown(parent, caption);
    ASSERT_TRUE(b) << "no " << caption << " in " << TextOf(parent);
    ASSERT_TRUE(ClickControl(b)) << InputError();
  }
  // Opens a window with a button of another, checks it, and closes it with its own button.
  void CheckOpened(HWND from, const std::string& button, const std::string& caption, const std::string& name,
                   const std::string& close) {
    Press(from, button);
    if (::testing::Test::HasFatalFailure()) return;
    HWND w = WaitCaption(caption);
    Check(w, name);
    if (!w) return;
    Press(w, close);
    Gone(w);
  }

  void AllWindows(int scale) {
    dpi = scale;
    DisplayScale display(dpi);
    const std::string wav = folder + "\\wav";
    std::filesystem::create_directories(std::filesystem::path(W(wav)));
    WriteTone(wav + "\\alpha.wav", 400);
    WriteTone(wav + "\\beta.wav", 400);
    // The stand-in mIRC: the wizard's link test finds it, and the end shows its progress window.
    mirc = Process::Start(FakeMircExe(), "-mirc");
    ASSERT_TRUE(WaitTop(mirc.Id(), "mIRC", std::nullopt, 10000));

    // A first start: the splash, the welcome, each step of the wizard with its folder picker,
    // the tip of the day.
    program = Process::Start(exe);
    Check(WaitTop(program.Id(), "ElarkForm", std::string("Echolark"), 15000), "splash");
    auto box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box) << "no welcome";
    Check(box->h, "message-box");
    ASSERT_TRUE(Answer(*box, "OK")) << InputError();
    HWND wizard = WaitCaption("Quick Start Wizard (step 1 of 4)");
    Check(wizard, "wizard-1");
    ASSERT_TRUE(wizard);
    for (int step = 2; step <= 4; ++step) {
      if (step == 3) {
        // No media types: no folder to pick for them, and no database made at the end.
        for (HWND c : Children(wizard))
          if (IsWindowVisible(c) && TextOf(c).rfind("I would like to play", 0) == 0 &&
              SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
            ASSERT_TRUE(ClickControl(c)) << InputError();
      }
      Press(wizard, "&Next >");
      const std::string caption = "Quick Start Wizard (step " + std::to_string(step) + " of 4)";
      // What the step passed asks first: the folder of mIRC, the remote lines.
      ASSERT_TRUE(WaitFor([&] {
        if (TextOf(wizard) == caption) return true;
        for (HWND w : TopWindows(program.Id())) {
          if (w == wizard || !IsWindowEnabled(w)) continue;
          if (ClassOf(w) == "#32770") {
            if (auto b = WaitMessageBox(program.Id(), 1000)) EXPECT_TRUE(Answer(*b, b->buttons.size() > 1 ? "&No" : "OK"));
            return false;
          }
          if (ClassOf(w) == "ElarkForm" && Shown(w, "Cancel") && GetWindow(w, GW_OWNER) == wizard) {
            if (!checked.count("folder-picker")) Check(w, "folder-picker");
            EXPECT_TRUE(ClickControl(Shown(w, "Cancel"))) << InputError();
            WaitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); }, 5000);
            return false;
          }
        }
        return false;
      }, 60000)) << "the wizard did not reach step " << step;
      Check(wizard, "wizard-" + std::to_string(step));
    }
    for (HWND c : Children(wizard))
      if (IsWindowVisible(c) && TextOf(c) == "Create the database." && SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
        ASSERT_TRUE(ClickControl(c)) << InputError();
    Press(wizard, "&Finish");
    Gone(wizard);
    HWND tip = WaitCaption("Tip of the Day");
    Check(tip, "tip");
    ASSERT_TRUE(tip);
    Press(tip, "OK");
    Gone(tip);
    CloseNormally();
    if (::testing::Test::HasFatalFailure()) return;

    // Then with a database of two sounds.
    RegWrite("Options", "Display Wizard", "0");
    RegWrite("Options", "Show Tips at Startup", "0");
    RegWrite("Data Files", "Database", folder + "\\Elark32.sdb");
    RegWrite("Data Files", "LogFile", folder + "\\Elark32.cat");
    RegWriteWavFolder(wav, "");
    MainWindow main = StartAndWaitMain();
    ASSERT_TRUE(main.form);
    ASSERT_TRUE(WaitFor([&] { return main.Pressed(2); }, 15000)) << "not linked to the stand-in";
    Check(main.form, "toolbar");
    ASSERT_TRUE(main.Click(kCreate)) << InputError();
    box = WaitMessageBox(program.Id(), 20000);
    ASSERT_TRUE(box);
    ASSERT_TRUE(Answer(*box, "OK")) << InputError();
    Gone(box->h);

    // The maintain window, its record editor and category picker.
    ASSERT_TRUE(main.Click(kMaintain)) << InputError();
    HWND maintain = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      if (auto b = WaitMessageBox(program.Id(), 200)) EXPECT_TRUE(Answer(*b, "OK"));  // leave the channels
      return (maintain = WaitCaption("Maintain Database", 200)) != nullptr;
    }, 20000));
    Check(maintain, "maintain");
    HWND details = Shown(maintain, "De&tails...");
    ASSERT_TRUE(WaitFor([&] { return details && IsWindowEnabled(details); }, 10000));
    ASSERT_TRUE(ClickControl(details)) << InputError();
    HWND editor = WaitCaption("Database Editor - Record: ");
    Check(editor, "record-editor");
    ASSERT_TRUE(editor);
    Press(editor, "...");
    HWND picker = WaitCaption("Select Category");
    Check(picker, "category-picker");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
    Gone(picker);
    ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();  // Close
    Gone(editor);
    ASSERT_TRUE(CloseByKeyboard(maintain)) << InputError();
    Gone(maintain);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main.form) != FALSE; }, 10000));

    // Play mode: the sound chooser and its search, the choices of categories and comments,
    // the channel lock's input box, the catch list.
    ASSERT_TRUE(main.Click(kMode)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return main.Enabled(kSelect); }, 20000)) << "play mode did not start";
    ASSERT_TRUE(main.Click(kSelect)) << InputError();
    HWND chooser = WaitCaption("Select Sound to Play");
    Check(chooser, "sound-chooser");
    ASSERT_TRUE(chooser);
    CheckOpened(chooser, "&Search", "Database Search", "search", "Close");
    ASSERT_TRUE(main.Click(kSelect)) << InputError();
    Gone(chooser);
    ASSERT_TRUE(main.Click(kCategories)) << InputError();
    HWND categories = WaitCaption("Select Categories");
    Check(categories, "select-categories");
    ASSERT_TRUE(categories);
    Press(categories, "Cancel");
    Gone(categories);
    ASSERT_TRUE(main.Click(kComments)) << InputError();
    HWND comments = WaitCaption("Select Play or Catch Comments?");
    Check(comments, "comments");
    ASSERT_TRUE(comments);
    Press(comments, "Close");
    Gone(comments);
    ASSERT_TRUE(main.Click(kLock)) << InputError();
    HWND lock = WaitCaption("Channel Lock");
    Check(lock, "input-box");
    ASSERT_TRUE(lock);
    ASSERT_TRUE(Key(VK_ESCAPE)) << InputError();
    Gone(lock);
    ASSERT_TRUE(main.Click(kShow)) << InputError();
    HWND catchList = WaitCaption("Catch List");
    Check(catchList, "catch-list");
    ASSERT_TRUE(catchList);
    ASSERT_TRUE(main.Click(kShow)) << InputError();
    Gone(catchList);

    // A play whose file has gone shows the play-error window.
    std::filesystem::remove(std::filesystem::path(W(wav + "\\alpha.wav")));
    std::filesystem::remove(std::filesystem::path(W(wav + "\\beta.wav")));
    ASSERT_TRUE(main.Click(kPlay)) << InputError();
    HWND playError = WaitCaption("Play Error:");
    Check(playError, "play-error");
    ASSERT_TRUE(playError);
    Gone(playError);  // it closes itself
    ASSERT_TRUE(main.Click(kMode)) << InputError();
    ASSERT_TRUE(WaitFor([&] { return !main.Enabled(kSelect); }, 20000)) << "play mode did not end";

    // Configure, each of its pages and its folder picker.
    ASSERT_TRUE(main.Click(kConfig)) << InputError();
    HWND config = WaitCaption("Configure");
    ASSERT_TRUE(config);
    for (const char* page : {"configure-data-files", "configure-media-files", "configure-options",
                             "configure-display", "configure-hotkeys"}) {
      if (std::string(page) != "configure-data-files") {
        ASSERT_TRUE(BringForward(config) && Key(VK_TAB, kCtrl)) << InputError();  // the next page
        const std::string want = std::string(page) == "configure-media-files" ? "Media File &Type:"
                                 : std::string(page) == "configure-options"   ? "&Play Comments:"
                                 : std::string(page) == "configure-display"   ? "&Filename."
                                                                              : "Hotkey:";
        ASSERT_TRUE(WaitFor([&] { return Shown(config, want) != nullptr; }, 5000)) << "no page with " << want;
      }
      Check(config, page);
    }
    Press(config, "Cancel");
    Gone(config);
    if (!checked.count("folder-picker")) {
      ADD_FAILURE() << "the wizard showed no folder picker";
    }

    // The about window, and at the end the progress window while the link to mIRC closes.
    ASSERT_TRUE(main.Click(kAbout)) << InputError();
    HWND about = WaitCaption("About Echolark");
    Check(about, "about");
    ASSERT_TRUE(about);
    Press(about, "OK");
    Gone(about);
    ASSERT_TRUE(CloseByKeyboard(main.form)) << InputError();
    Check(WaitCaption("Working...", 10000), "progress");
    ASSERT_TRUE(program.WaitExit(20000)) << "the program did not end";
  }
};

TEST_F(LayoutE2E, EveryWindowFitsAt96Dpi) { AllWindows(96); }
TEST_F(LayoutE2E, EveryWindowFitsAt120Dpi) { AllWindows(120); }
TEST_F(LayoutE2E, EveryWindowFitsAt144Dpi) { AllWindows(144); }
TEST_F(LayoutE2E, EveryWindowFitsAt168Dpi) { AllWindows(168); }
TEST_F(LayoutE2E, EveryWindowFitsAt192Dpi) { AllWindows(192); }

}  // namespace
}  // namespace e2e
