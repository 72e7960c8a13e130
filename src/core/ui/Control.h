#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace elark {

class Form;

enum class ControlKind {
  Button, Label, TextBox, CheckBox, OptionButton, ComboBox, ListBox, Frame, Line, Image,
  PictureBox, Timer, Toolbar, TabStrip, Slider, DriveList, FolderList, FileList, HotKey
};

// Colours are 0x00BBGGRR; values 0x800000nn name a system colour (nn = the platform's
// colour index, e.g. 0x80000005 the window background, 0x80000008 the window text).
using Colour = std::uint32_t;
constexpr Colour kDefaultColour = 0xFFFFFFFFu;  // "whatever the platform draws"
constexpr Colour kSystemWindow = 0x80000005u;
constexpr Colour kSystemWindowText = 0x80000008u;
constexpr Colour kSystemButtonFace = 0x8000000Fu;
constexpr Colour kSystemButtonText = 0x80000012u;

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

enum class Alignment { Left, Right, Center };

// What changed in a control, so a renderer need not rebuild a long list for one item.
enum class ChangeKind {
  Properties,    // caption, font, state, colours, values: everything but list items
  Place,         // place or size
  ItemInserted,  // list item at index added
  ItemRemoved,   // list item at index removed
  ItemChanged,   // list item at index has a new text
  Items,         // the whole list changed (cleared, resorted, filled at once)
  Selection,     // list selection or caret; index: the one item whose state changed, or -1
  UpdateBegun,   // a run of list changes starts: the view may hold its redraw
  UpdateEnded,   // ... and ends
};

// Shift state passed with KeyDown: bit 1 shift, 2 ctrl, 4 alt.
enum ShiftMask { kShift = 1, kCtrl = 2, kAlt = 4 };
// The mouse button passed with MouseDown.
enum MouseButton { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// One control of a form. The model holds the truth; whatever renders it is told
// of every change through the form's view, and reports user actions back through
// the Raise... calls, which run the hooks the form wired to its handlers.
class Control {
 public:
  Control(Form& form, ControlKind kind, std::string name);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // place in a control array, -1 when none
  void SetIndex(int index) { index_ = index; }
  Form& ParentForm() const { return form_; }
  // The frame or picture box holding this control; nullptr when it sits on the form.
  // Places are relative to the container.
  Control* Container() const { return container_; }
  void SetContainer(Control* container);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }
  // Place relative to the form's client area (containers' places added).
  int FormLeft() const;
  int FormTop() const;

  // Caption and Text are one value: a button's caption, a text box's text.
  const std::string& Caption() const { return text_; }
  const std::string& Text() const { return text_; }
  virtual void SetCaption(const std::string& text);
  void SetText(const std::string& text) { SetCaption(text); }

  const Font& GetFont() const { return font_; }
  void SetFont(const Font& font);
  void SetFont(const std::string& name, double size, bool bold = false);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Shown and usable as far as its containers allow.
  bool EffectiveVisible() const;
  bool EffectiveEnabled() const;

  Colour ForeColor() const { return foreColor_; }
  Colour BackColor() const { return backColor_; }
  void SetForeColor(Colour c);
  void SetBackColor(Colour c);

  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(const std::string& tip);

  // Free text the program passes one-shot values through; never rendered.
  std::string Tag;

  // Asks the renderer to give this control the keyboard focus.
  void SetFocus();

  // Event hooks, wired by the form to its handlers (e.g. cmdOK_Click).
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnChange;
  std::function<void()> OnGotFocus;
  std::function<void()> OnLostFocus;
  // keyAscii: the character code about to be typed; set it to 0 to swallow the key
  // or to another code to type that instead.
  std::function<void(int& keyAscii)> OnKeyPress;
  // keyCode: virtual key code; set to 0 to swallow the key.
  std::function<void(int& keyCode, int shift)> OnKeyDown;
  // A mouse button went down over the control: the button, the shift state and the
  // place in twips within the control.
  std::function<void(int button, int shift, int x, int y)> OnMouseDown;

  // Called by the renderer (and tests) when the user acts.
  void RaiseClick() { if (OnClick) OnClick(); }
  void RaiseDblClick() { if (OnDblClick) OnDblClick(); }
  void RaiseChange() { if (OnChange) OnChange(); }
  void RaiseGotFocus() { if (OnGotFocus) OnGotFocus(); }
  void RaiseLostFocus() { if (OnLostFocus) OnLostFocus(); }
  void RaiseMouseDown(int button, int shift, int x, int y) { if (OnMouseDown) OnMouseDown(button, shift, x, y); }
  // Runs the form's key preview first when it is on; returns the code to deliver.
  int RaiseKeyPress(int keyAscii);
  int RaiseKeyDown(int keyCode, int shift);

  // For controls with an access key: "&Play" -> 'P'. 0 when none.
  char AccessKey() const;

 protected:
  // Tells the renderer this control changed.
  void Changed(ChangeKind what = ChangeKind::Properties, int index = -1);

  std::string text_;

 private:
  Form& form_;
  ControlKind kind_;
  std::string name_;
  int index_ = -1;
  Control* container_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Font font_;
  bool enabled_ = true;
  bool visible_ = true;
  Colour foreColor_ = kDefaultColour;
  Colour backColor_ = kDefaultColour;
  std::string toolTip_;
};

}  // namespace elark
