// Hotkeys against the real interfaces: chords registered on a form's window, a chord held
// by another window, WM_HOTKEY reaching the form, and the hotkey box in step with its model.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/ui/Form.h"
#include "win32/Win32Hotkeys.h"
#include "win32/Win32WindowSystem.h"

namespace elark {
namespace {

using win32::Win32Hotkeys;
using win32::Win32WindowSystem;

class frmKeys : public Form {
 public:
  frmKeys(WindowSystem& ws, const char* name) : Form(ws, name) {
    SetCaption(name);
    Move(300, 300, 5000, 2000);
    hkyChord = Add<HotKeyBox>("hkyChord", 120, 120, 3000, 315);
    hkyChord->OnChange = [this] { changes.push_back(hkyChord->Value()); };
    OnHotKey = [this](int id) { arrived.push_back(id); };
  }
  HotKeyBox* hkyChord;
  std::vector<Chord> changes;
  std::vector<int> arrived;
};

// A chord of keys no desktop binds.
const Chord kChord{kChordCtrl | kChordAlt | kChordShift, 0x87};  // F24

TEST(Win32Hotkeys, RegisteredOnAFormsWindowTakenForAnotherAndArrivingAsTheFormsEvent) {
  Win32WindowSystem ws;
  frmKeys first(ws, "frmFirst"), second(ws, "frmSecond");
  first.Load();
  second.Load();
  Win32Hotkeys keys(ws);
  ASSERT_EQ(keys.Register(first, 5, kChord), HotkeyService::Result::Registered);
  EXPECT_EQ(keys.Register(second, 6, kChord), HotkeyService::Result::Taken);
  // What the system sends when the chord is pressed anywhere.
  PostMessageW(ws.WindowOf(first), WM_HOTKEY, 5, MAKELPARAM(MOD_CONTROL | MOD_ALT | MOD_SHIFT, 0x87));
  ws.DoEvents();
  EXPECT_EQ(first.arrived, std::vector<int>{5});
  keys.Unregister(first, 5);
  EXPECT_EQ(keys.Register(second, 6, kChord), HotkeyService::Result::Registered);
  keys.Unregister(second, 6);
}

TEST(Win32Hotkeys, TheHotkeyBoxShowsItsModelAndReportsTheChordPressedInIt) {
  Win32WindowSystem ws;
  frmKeys form(ws, "frmBox");
  form.Load();
  HWND box = ws.WindowOf(*form.hkyChord);
  ASSERT_TRUE(box);
  form.hkyChord->SetValue(Chord{kChordCtrl | kChordAlt, 'P'});
  EXPECT_EQ(LOWORD(SendMessageW(box, HKM_GETHOTKEY, 0, 0)), MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_ALT));
  form.changes.clear();
  // The box tells its parent of a new chord as an edit would.
  SendMessageW(box, HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_CHANGE), LPARAM(box));
  EXPECT_EQ(form.hkyChord->Value(), (Chord{kChordCtrl | kChordShift, 'Q'}));
  EXPECT_EQ(form.changes.size(), 1u);
  // Modifiers held without a key yet are no chord.
  SendMessageW(box, HKM_SETHOTKEY, MAKEWORD(0, HOTKEYF_ALT), 0);
  SendMessageW(ws.WindowOf(form), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_CHANGE), LPARAM(box));
  EXPECT_TRUE(form.hkyChord->Value().Empty());
}

}  // namespace
}  // namespace elark
