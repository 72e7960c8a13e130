#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/Chord.h"
#include "core/ui/Control.h"
#include "core/ui/ItemChoices.h"

namespace elark {

class Button : public Control {
 public:
  Button(Form& f, std::string name) : Control(f, ControlKind::Button, std::move(name)) {}
  // Enter presses the default button, Escape the cancel button.
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  void SetDefault(bool v) { default_ = v; Changed(); }
  void SetCancel(bool v) { cancel_ = v; Changed(); }

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class Label : public Control {
 public:
  Label(Form& f, std::string name) : Control(f, ControlKind::Label, std::move(name)) {}
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment a) { alignment_ = a; Changed(); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; Changed(); }

 private:
  Alignment alignment_ = Alignment::Left;
  bool wordWrap_ = true;
};

class TextBox : public Control {
 public:
  TextBox(Form& f, std::string name) : Control(f, ControlKind::TextBox, std::move(name)) {}
  // Limits what the user types (0: no limit); text set by the program is kept whole.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; Changed(); }
  bool Locked() const { return locked_; }  // read-only
  void SetLocked(bool v) { locked_ = v; Changed(); }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v) { multiLine_ = v; Changed(); }

  // Setting the text puts the caret at the start and raises Change when it differs.
  void SetCaption(const std::string& text) override;

  // Selection in bytes of the UTF-8 text.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  std::string SelText() const;
  void SetSelStart(int start);
  void SetSelLength(int length);
  // Replaces the selection (inserts at the caret) and puts the caret after it.
  void SetSelText(const std::string& text);

  // The renderer reports what the user typed: text and caret together, then Change.
  void UpdateFromUser(const std::string& text, int selStart, int selLength);
  // The renderer reports a caret move without a text change.
  void UpdateSelectionFromUser(int selStart, int selLength);

 private:
  void ClampSelection();
  int maxLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

class CheckBox : public Control {
 public:
  CheckBox(Form& f, std::string name) : Control(f, ControlKind::CheckBox, std::move(name)) {}
  // 0 unchecked, 1 checked, 2 greyed. A change raises Click, whoever made it.
  int Value() const { return value_; }
  void SetValue(int v);

 private:
  int value_ = 0;
};

class OptionButton : public Control {
 public:
  OptionButton(Form& f, std::string name) : Control(f, ControlKind::OptionButton, std::move(name)) {}
  bool Value() const { return value_; }
  // Choosing one clears the others in the same container and raises Click.
  void SetValue(bool v);

 private:
  bool value_ = false;
};

// The items shared by list boxes and combo boxes.
class ListControl : public Control {
 public:
  ListControl(Form& f, ControlKind kind, std::string name) : Control(f, kind, std::move(name)) {}

  // Sorted lists keep their items in case-insensitive order (ties in byte order, so
  // identical texts stand together); they sort here and the renderer mirrors the order.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);

  int ListCount() const { return source_ ? count_ : int(items_.size()); }
  // Item i's text (a copy: a list that holds no items has none to lend).
  std::string List(int i) const;
  // The same text without a copy, valid until the list or the model it shows changes.
  std::string_view ItemText(int i) const;
  void SetList(int i, const std::string& text);
  // Every item; a list that holds no items has none to give and throws.
  const std::vector<std::string>& Items() const;

  // A list that holds no items of its own: it shows count items whose texts text(i) gives
  // (read when an item is drawn or asked for, so the model that holds them must outlive
  // the list or show it something else first), and find(prefix) gives the first item
  // whose text begins with prefix, letter case ignored (or -1), for type-ahead; items that
  // begin alike stand together in the model's order. Showing a new count is all a refill
  // costs. A list of multiple selection may be given the model's choices (sized to the
  // count): the list then keeps no choice of its own, the user's choice is written there
  // as it is made, and the model tells the list when it changes them (ChoiceShown). The
  // renderer makes its window for this mode, so a list is put in it before its form is
  // loaded.
  using ItemTextSource = std::function<std::string_view(int)>;
  using ItemFinder = std::function<int(std::string_view prefix)>;
  void ShowItemsOf(int count, ItemTextSource text, ItemFinder find, ItemChoices* choices = nullptr);
  bool HoldsItems() const { return !source_; }
  // The model behind a list that holds no items changed, and the list is told where:
  // every item anew (count of them; nothing chosen unless the model keeps the choice), an
  // item put in at index or taken out of it. The choice moves with the items, as a list
  // box's does; the view is told only what changed.
  void ShowCount(int count);
  void ItemInsertedAt(int index);
  void ItemRemovedAt(int index);
  // The keeper of the choices changed the choice of item index (-1: of any item); the
  // view shows it. No Click: the program made it.
  void ChoiceShown(int index);
  // The item after `after` (wrapping to the top) whose text begins with prefix, letter
  // case ignored, as a list's type-ahead moves; -1 when none does.
  int NextStartingWith(std::string_view prefix, int after) const;
  long ItemData(int i) const;
  void SetItemData(int i, long v);
  // Adds at index (or at the end, or at its sorted place); returns where it went.
  int AddItem(const std::string& text, int index = -1);
  // Adds many at once: appended in order, or for a sorted list sorted once into place
  // (after equal texts already there, equal new ones in the order given), as the same
  // AddItem calls would. NewIndex is where the last text went. Texts given as a
  // temporary are moved in rather than copied.
  void AddItems(std::vector<std::string> texts);
  void RemoveItem(int i);
  void Clear();
  int NewIndex() const { return newIndex_; }

  // A run of changes between BeginUpdate and EndUpdate (nestable) lets the view hold its
  // redraw until the end, so filling a shown list costs what filling a hidden one does.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updates_ > 0; }

  // -1 when nothing is selected. Setting it to another value raises Click.
  int ListIndex() const { return listIndex_; }
  virtual void SetListIndex(int i);

  // The renderer reports the user's choice; Click follows.
  void SelectFromUser(int i);

  // Case-insensitive order used by sorted lists.
  static bool SortsBefore(std::string_view a, std::string_view b);

 protected:
  std::vector<std::string> items_;
  std::vector<long> itemData_;
  // The chosen state beside each item (multiple-selection list boxes use it): the list's
  // own, or the model's it was given.
  ItemChoices ownChoices_;
  ItemChoices* choices_ = &ownChoices_;
  int listIndex_ = -1;
  int newIndex_ = -1;
  bool sorted_ = false;
  int updates_ = 0;
  ItemTextSource source_;  // set: the list holds no items (see ShowItemsOf)
  ItemFinder find_;
  int count_ = 0;

 private:
  void RequireItems() const;
  void RequireModel() const;
 protected:
  void CheckIndex(int i) const;
 private:
  bool KeepsOwnChoices() const { return choices_ == &ownChoices_; }
};

// Holds a list's updates for as long as it lives.
class ListUpdate {
 public:
  explicit ListUpdate(ListControl& list) : list_(list) { list_.BeginUpdate(); }
  ~ListUpdate() { list_.EndUpdate(); }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

 private:
  ListControl& list_;
};

enum class MultiSelect { None, Simple, Extended };

class ListBox : public ListControl {
 public:
  ListBox(Form& f, std::string name, ControlKind kind = ControlKind::ListBox)
      : ListControl(f, kind, std::move(name)) {}
  MultiSelect GetMultiSelect() const { return multi_; }
  void SetMultiSelect(MultiSelect m) { multi_ = m; Changed(); }
  bool Selected(int i) const;
  void SetSelected(int i, bool on);
  int SelCount() const;
  // The first selected item after `after` (-1: from the top), -1 when none is.
  int NextSelected(int after = -1) const;
  void SetListIndex(int i) override;
  // The renderer reports a multiple selection made by the user: every item's state and
  // the focused item; Click follows.
  void SelectionFromUser(const std::vector<bool>& selected, int focused);
  // The same told in runs, as a window that keeps its selection in ranges tells it: items
  // first to last (first -1: every item) chosen or let go by the user, with no Click yet;
  // then the end of the user's action with the focused item, and Click. Nothing walks
  // the items the action did not touch.
  void SelectRangeFromUser(int first, int last, bool on);
  void SelectionEndedByUser(int focused);

 private:
  MultiSelect multi_ = MultiSelect::None;
};

enum class ComboStyle { DropDownCombo, Simple, DropDownList };

class ComboBox : public ListControl {
 public:
  ComboBox(Form& f, std::string name, ControlKind kind = ControlKind::ComboBox)
      : ListControl(f, kind, std::move(name)) {}
  ComboStyle Style() const { return style_; }
  void SetStyle(ComboStyle s) { style_ = s; Changed(); }
  // Choosing an item also shows its text.
  void SetListIndex(int i) override;
  void SetCaption(const std::string& text) override;

 private:
  ComboStyle style_ = ComboStyle::DropDownCombo;
};

class Frame : public Control {
 public:
  Frame(Form& f, std::string name) : Control(f, ControlKind::Frame, std::move(name)) {}
};

// A straight line from (X1, Y1) to (X2, Y2), in twips within its container.
class Line : public Control {
 public:
  Line(Form& f, std::string name) : Control(f, ControlKind::Line, std::move(name)) {}
  int X1() const { return Left(); }
  int Y1() const { return Top(); }
  int X2() const { return Left() + Width(); }
  int Y2() const { return Top() + Height(); }
  void SetEnds(int x1, int y1, int x2, int y2) { Move(x1, y1, x2 - x1, y2 - y1); }
  Colour BorderColor() const { return borderColor_; }
  void SetBorderColor(Colour c) { borderColor_ = c; Changed(); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w) { borderWidth_ = w; Changed(); }

 private:
  Colour borderColor_ = 0x000000;
  int borderWidth_ = 1;
};

// Pictures are resources of the program named by number (bitmap or icon).
class Image : public Control {
 public:
  Image(Form& f, std::string name) : Control(f, ControlKind::Image, std::move(name)) {}
  int Picture() const { return picture_; }
  void SetPicture(int resourceId) { picture_ = resourceId; Changed(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; Changed(); }

 private:
  int picture_ = 0;
  bool stretch_ = false;
};

class PictureBox : public Control {
 public:
  PictureBox(Form& f, std::string name) : Control(f, ControlKind::PictureBox, std::move(name)) {}
  int Picture() const { return picture_; }
  void SetPicture(int resourceId) { picture_ = resourceId; Changed(); }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; Changed(); }

 private:
  int picture_ = 0;
  bool autoSize_ = false;
};

// Ticks every Interval ms while Enabled. Changing either starts the count afresh.
class Timer : public Control {
 public:
  Timer(Form& f, std::string name) : Control(f, ControlKind::Timer, std::move(name)) {}
  int Interval() const { return interval_; }
  void SetInterval(int ms) { interval_ = ms; Changed(); }
  // Ticks only when enabled, with a non-zero interval, on a loaded form.
  bool Running() const;
  std::function<void()> OnTimer;
  void RaiseTimer() { if (OnTimer) OnTimer(); }

 private:
  int interval_ = 0;
};

class Toolbar;

enum class ToolbarButtonStyle { Default, Check, Separator };

class ToolbarButton {
 public:
  ToolbarButton(Toolbar& bar, int index, std::string key, std::string toolTip, int image,
                ToolbarButtonStyle style)
      : bar_(&bar), index_(index), key_(std::move(key)), toolTip_(std::move(toolTip)),
        image_(image), style_(style) {}
  int Index() const { return index_; }  // 1-based, separators included
  // The number the platform knows the button by; its index unless the toolbar was given
  // another (0 for a separator).
  int CommandId() const { return IsSeparator() ? 0 : (commandId_ > 0 ? commandId_ : index_); }
  void SetCommandId(int id) { commandId_ = id; }
  const std::string& Key() const { return key_; }
  const std::string& ToolTipText() const { return toolTip_; }
  int Image() const { return image_; }  // 1-based into the image list; 0 none
  ToolbarButtonStyle Style() const { return style_; }
  bool IsSeparator() const { return style_ == ToolbarButtonStyle::Separator; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // Shown pressed.
  bool Pressed() const { return pressed_; }
  void SetPressed(bool v);
  std::string Tag;

 private:
  Toolbar* bar_;
  int index_;
  std::string key_;
  std::string toolTip_;
  int image_;
  ToolbarButtonStyle style_;
  int commandId_ = 0;
  bool enabled_ = true;
  bool pressed_ = false;
};

// A strip bitmap of equal square images; mask colour marks the transparent pixels.
struct ImageList {
  int bitmapResource = 0;
  int disabledBitmapResource = 0;  // the same pictures as a disabled button shows them; 0: the platform's own
  int imageWidth = 16;
  int imageHeight = 16;
  int count = 0;
  Colour maskColour = 0xC0C0C0;
};

class Toolbar : public Control {
 public:
  Toolbar(Form& f, std::string name) : Control(f, ControlKind::Toolbar, std::move(name)) {}
  ToolbarButton& AddButton(const std::string& key, const std::string& toolTip, int image,
                           ToolbarButtonStyle style = ToolbarButtonStyle::Default);
  ToolbarButton& AddSeparator();
  int ButtonCount() const { return int(buttons_.size()); }
  // Buttons are numbered from 1; throws std::out_of_range otherwise.
  ToolbarButton& Buttons(int number);
  const ToolbarButton& Buttons(int number) const;
  // nullptr when no button has the key (exact, case counts).
  ToolbarButton* ButtonByKey(const std::string& key);
  // nullptr when no button has this command id.
  ToolbarButton* ButtonByCommandId(int id);

  const ImageList& Images() const { return images_; }
  void SetImages(const ImageList& list) { images_ = list; Changed(); }
  bool Flat() const { return flat_; }
  void SetFlat(bool v) { flat_ = v; Changed(); }
  // Along the top of the form, as wide as it.
  bool AlignTop() const { return alignTop_; }
  void SetAlignTop(bool v) { alignTop_ = v; Changed(); }

  std::function<void(ToolbarButton&)> OnButtonClick;
  // The renderer reports a click on button number n (disabled buttons and separators
  // do nothing).
  void ClickButton(int number);
  // The same by the button's command id.
  void ClickCommand(int commandId);
  // A change of one button.
  void ButtonChanged(ToolbarButton& b);

 private:
  std::vector<std::unique_ptr<ToolbarButton>> buttons_;
  ImageList images_;
  bool flat_ = false;
  bool alignTop_ = true;
};

class TabStrip : public Control {
 public:
  TabStrip(Form& f, std::string name) : Control(f, ControlKind::TabStrip, std::move(name)) {}
  void AddTab(const std::string& caption);
  int TabCount() const { return int(tabs_.size()); }
  const std::string& TabCaption(int i) const { return tabs_.at(i); }
  const std::vector<std::string>& Tabs() const { return tabs_; }
  // 0-based; choosing another tab raises Click.
  int SelectedTab() const { return selected_; }
  void SetSelectedTab(int i);

 private:
  std::vector<std::string> tabs_;
  int selected_ = -1;
};

class Slider : public Control {
 public:
  Slider(Form& f, std::string name) : Control(f, ControlKind::Slider, std::move(name)) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  int Value() const { return value_; }
  // Kept within the range; a change raises Change.
  void SetValue(int v);

 private:
  int min_ = 0, max_ = 10, value_ = 0;
};

// Shows a key chord and takes the one the user presses while it has the focus.
class HotKeyBox : public Control {
 public:
  HotKeyBox(Form& f, std::string name) : Control(f, ControlKind::HotKey, std::move(name)) {}
  const Chord& Value() const { return chord_; }
  // A change raises Change, whoever made it.
  void SetValue(const Chord& chord) {
    if (chord == chord_) return;
    chord_ = chord;
    Changed();
    RaiseChange();
  }
  // The renderer reports the chord the user pressed; Change follows.
  void ValueFromUser(const Chord& chord) {
    if (chord == chord_) return;
    chord_ = chord;
    RaiseChange();
  }

 private:
  Chord chord_;
};

// Drive, folder and file lists: lists whose items the owning window fills through the
// file system; they remember what they show.
class DriveListBox : public ComboBox {
 public:
  DriveListBox(Form& f, std::string name) : ComboBox(f, std::move(name), ControlKind::DriveList) {
    SetStyle(ComboStyle::DropDownList);
  }
};

class FolderListBox : public ListBox {
 public:
  FolderListBox(Form& f, std::string name) : ListBox(f, std::move(name), ControlKind::FolderList) {}
  std::string Path;
};

class FileListBox : public ListBox {
 public:
  FileListBox(Form& f, std::string name) : ListBox(f, std::move(name), ControlKind::FileList) {}
  std::string Path;
  std::string Pattern = "*.*";
};

}  // namespace elark
