#pragma once
// Real input for end-to-end tests: the pointer and the keyboard through the system's input
// queue (SendInput), so that the program gets them as it gets a user's. A disabled, hidden or
// covered window ignores them exactly as it would a user, which a message posted to a control
// does not: a posted click reaches even a disabled button.
//
// Each helper returns false, with the reason in InputError(), when it can tell that the input
// cannot reach what it is aimed at; use them as ASSERT_TRUE(Click(button)) << InputError().
// Whether the program then acts on the input is for the test to wait for.
#include <windows.h>

#include <string>

namespace e2e {

// Why the last helper that returned false did so.
const std::string& InputError();
// Records why a helper built on these gives up, for InputError(); returns false.
bool Refuse(const std::string& why);

// Moves the pointer to a point of the screen; false when it did not get there.
bool MoveTo(POINT screen);

// The centre of a window on the screen.
POINT CentreOf(HWND window);
// Why a click at a window's centre would not reach it ("" when it would): hidden, disabled
// (itself or a window it sits in), outside every monitor, or covered there by another window.
std::string WhyUnclickable(HWND window);
// Brings the top-level window holding a window forward, as a user's click on its caption or
// Alt+Tab would, and waits until it is the active window. False when it stays hidden or
// disabled (a window of its own is in front of it) for 5 s, or does not become active.
bool BringForward(HWND window);
// Gives a control the keyboard as a user would: its window forward, then a click on it when
// the keyboard is elsewhere; waits until the control has it.
bool FocusOn(HWND control);
// Clicks the centre of a window or control with the left button, moving the pointer there.
bool Click(HWND window);
bool DoubleClick(HWND window);
bool RightClickCentre(HWND window);
// Clicks the centre of a toolbar's button by its command; false when the button is missing,
// hidden or disabled, or the toolbar cannot be clicked.
bool ClickToolbarButton(HWND toolbar, int command);

// Modifier keys held while a key is pressed.
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Moves the pointer to a point and clicks the left button there (twice for a double click),
// with modifiers held, whatever is under it. For a test that must click where nothing should
// answer, or a point inside a control (a list's entry).
bool ClickAt(POINT screen, bool twice = false, unsigned modifiers = kNoModifier);
// Turns the mouse wheel over the centre of a window, notches away from the user (negative:
// towards), as a wheel reports them, after moving the pointer there; false when the window's
// centre cannot be reached.
bool Wheel(HWND window, int notches);

// Presses and releases a key (VK_TAB, VK_RETURN, VK_ESCAPE, VK_DOWN, 'A'...) with modifiers
// held; false when no window is active, so that the key would go nowhere.
bool Key(int virtualKey, unsigned modifiers = kNoModifier);
// Alt and a letter or digit: a menu's or a control's access key.
bool AltKey(char letter);
// Types text as the keyboard would, one key (with Shift where needed) for each character;
// characters that have no key on the keyboard come as Unicode input.
bool Type(const std::string& utf8);

// The window the keyboard goes to now: the focus of the active thread (its active window
// when nothing inside it has the focus), or null.
HWND KeyboardFocus();
// The active window of the thread that has the keyboard, or null.
HWND ActiveWindow();

}  // namespace e2e
