/*
 * Implements the concrete controls on top of Control: text boxes with a clamped selection, check
 * and option buttons, lists, combo boxes, timers, toolbars, tab strips and sliders. Program-side
 * setters notify the form and raise the control's event (Change or Click). The ...FromUser calls
 * record what the renderer reports and raise events only where a user action counts as one. A
 * ListControl either holds its own items, data and choices, or shows a model's items through a
 * text source, a count and an optional finder. The calls that need one mode throw logic_error in
 * the other.
 */
#include "core/ui/Controls.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>

#include "core/ui/Form.h"
#include "text/Text.h"

namespace elark {

// ---------------------------------------------------------------- TextBox

void TextBox::SetCaption(const std::string& text) {
  // An equal text does nothing. A new text resets the selection to the start and raises Change.
  if (text == text_) return;
  text_ = text;
  selStart_ = 0;
  selLength_ = 0;
  Changed();
  RaiseChange();
}

// Keeps the selection inside the text: with 5 characters, start 3 and length 9 become start 3 and
// length 2.
void TextBox::ClampSelection() {
  const int n = int(text_.size());
  selStart_ = std::clamp(selStart_, 0, n);
  selLength_ = std::clamp(selLength_, 0, n - selStart_);
}

// Relies on the selection having been clamped by every setter that changes it.
std::string TextBox::SelText() const { return text_.substr(size_t(selStart_), size_t(selLength_)); }

void TextBox::SetSelStart(int start) {
  selStart_ = start;
  selLength_ = 0;
  ClampSelection();
  Changed(ChangeKind::Selection);
}

void TextBox::SetSelLength(int length) {
  selLength_ = length;
  ClampSelection();
  Changed(ChangeKind::Selection);
}

// Replaces the selection and puts the caret just after the inserted text. For "abcdef" with start
// 2 and length 2, inserting "XY" gives "abXYef" with the caret at 4.
void TextBox::SetSelText(const std::string& text) {
  ClampSelection();
  text_.replace(size_t(selStart_), size_t(selLength_), text);
  selStart_ += int(text.size());
  selLength_ = 0;
  Changed();
  Changed(ChangeKind::Selection);
  RaiseChange();
}

// Takes the renderer's state without notifying the view, which already shows it. Change is raised
// only when the text differs.
void TextBox::UpdateFromUser(const std::string& text, int selStart, int selLength) {
  const bool differs = text != text_;
  text_ = text;
  selStart_ = selStart;
  selLength_ = selLength;
  ClampSelection();
  if (differs) RaiseChange();
}

// Selection only: this neither notifies the view nor raises an event.
void TextBox::UpdateSelectionFromUser(int selStart, int selLength) {
  selStart_ = selStart;
  selLength_ = selLength;
  ClampSelection();
}

// ---------------------------------------------------------------- CheckBox, OptionButton

void CheckBox::SetValue(int v) {
  // Values outside 0 to 2 throw. A new value also raises Click, so a value set by the program runs
  // the click handler too.
  if (v < 0 || v > 2) throw std::invalid_argument("check box value must be 0, 1 or 2");
  if (v == value_) return;
  value_ = v;
  Changed();
  RaiseClick();
}

void OptionButton::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed();
  // Switching an option button off touches nothing else. Switching one on clears every other
  // option button in the same container, notifying each without raising its Click.
  if (!v) return;
  for (auto& c : ParentForm().Controls()) {
    if (c.get() == this || c->Kind() != ControlKind::OptionButton || c->Container() != Container())
      continue;
    auto* other = static_cast<OptionButton*>(c.get());
    if (other->value_) {
      other->value_ = false;
      ParentForm().NotifyControl(*other, ChangeKind::Properties, -1);
    }
  }
  RaiseClick();
}

// ---------------------------------------------------------------- lists


bool ListControl::SortsBefore(std::string_view a, std::string_view b) { return SortsBeforeNoCase(a, b); }

// Valid indices run from 0 to ListCount() - 1. Every access checked here throws out_of_range for
// any other index.
void ListControl::CheckIndex(int i) const {
  if (i < 0 || i >= ListCount()) throw std::out_of_range(Name() + ": no list item " + std::to_string(i));
}

std::string ListControl::List(int i) const {
  CheckIndex(i);
  // In model mode the text comes from the source and is copied into the returned string.
  return source_ ? std::string(source_(i)) : items_[size_t(i)];
}

std::string_view ListControl::ItemText(int i) const {
  CheckIndex(i);
  return source_ ? source_(i) : std::string_view(items_[size_t(i)]);
}

const std::vector<std::string>& ListControl::Items() const {
  RequireItems();
  return items_;
}

void ListControl::RequireItems() const {
  if (source_) throw std::logic_error(Name() + ": the list shows a model's items and holds none");
}

// Switches to model mode. Own items and data are dropped, the count and texts come from the model,
// and the focus is reset. The model's choices are used when given, but they must have one entry
// per item.
void ListControl::ShowItemsOf(int count, ItemTextSource text, ItemFinder find, ItemChoices* choices) {
  if (!text || count < 0) throw std::invalid_argument(Name() + ": a list needs a count and its items' texts");
  if (choices && choices->Size() != count)
    throw std::invalid_argument(Name() + ": the model's choices must be as many as its items");
  items_.clear();
  itemData_.clear();
  source_ = std::move(text);
  find_ = std::move(find);
  count_ = count;
  // With the model's choices the own set is emptied; without them it gets count unchosen entries.
  ownChoices_.Reset(choices ? 0 : count);
  choices_ = choices ? choices : &ownChoices_;
  listIndex_ = -1;
  newIndex_ = -1;
  Changed(ChangeKind::Items);
}

void ListControl::RequireModel() const {
  if (!source_) throw std::logic_error(Name() + ": the list holds its own items");
}

void ListControl::ShowCount(int count) {
  RequireModel();
  if (count < 0) throw std::invalid_argument(Name() + ": a list cannot show " + std::to_string(count) + " items");
  count_ = count;
  // Model choices are left to the model; only an own set is resized to the new count.
  if (KeepsOwnChoices()) ownChoices_.Reset(count);
  listIndex_ = -1;
  newIndex_ = -1;
  Changed(ChangeKind::Items);
}

void ListControl::ItemInsertedAt(int index) {
  RequireModel();
  // The model reports an insertion at 0 to count_, where count_ means an append. A focused item at
  // or after that place shifts down by one.
  if (index < 0 || index > count_) throw std::out_of_range(Name() + ": cannot show an item at " + std::to_string(index));
  ++count_;
  if (KeepsOwnChoices()) ownChoices_.InsertAt(index);
  if (listIndex_ >= index) ++listIndex_;
  newIndex_ = index;
  Changed(ChangeKind::ItemInserted, index);
}

void ListControl::ItemRemovedAt(int index) {
  RequireModel();
  CheckIndex(index);
  --count_;
  if (KeepsOwnChoices()) ownChoices_.EraseAt(index);
  // A removed focused item leaves no focus. A focused item after it moves up by one.
  if (listIndex_ == index) listIndex_ = -1;
  else if (listIndex_ > index) --listIndex_;
  Changed(ChangeKind::ItemRemoved, index);
}

void ListControl::ChoiceShown(int index) {
  // In a list of multiple selection the focused item is the one chosen last.
  if (index >= 0 && index < ListCount() && choices_->Chosen(index)) listIndex_ = index;
  Changed(ChangeKind::Selection, index);
}

// Finds the next item after `after` whose text begins with prefix, ignoring case. Returns -1 when
// none does, and also for an empty list.
int ListControl::NextStartingWith(std::string_view prefix, int after) const {
  const int n = ListCount();
  auto begins = [&](int i) { return BeginsWithNoCase(ItemText(i), prefix); };
  if (find_) {
    // Items that begin alike stand together in the model's order: the next one, or the first.
    const int first = find_(prefix);
    if (first < 0) return -1;
    // first is where the matching run starts. The item after `after` is taken while it still
    // matches, else the search wraps to first. With matches at 4, 5 and 6, after = 5 gives 6, and
    // after = 6 gives 4.
    return after >= first && after + 1 < n && begins(after + 1) ? after + 1 : first;
  }
  for (int k = 1; k <= n; ++k) {
    // A negative after starts at item 0. With n = 5 and after = 3, the order tried is 4, 0, 1, 2,
    // 3, so the current item comes last.
    const int i = ((after < 0 ? -1 : after) + k) % n;
    if (begins(i)) return i;
  }
  return -1;
}

void ListControl::SetList(int i, const std::string& text) {
  RequireItems();
  CheckIndex(i);
  items_[size_t(i)] = text;
  Changed(ChangeKind::ItemChanged, i);
}

long ListControl::ItemData(int i) const {
  CheckIndex(i);
  // A model's items carry no data, so their data reads as 0.
  return source_ ? 0 : itemData_[size_t(i)];
}

void ListControl::SetItemData(int i, long v) {
  RequireItems();
  CheckIndex(i);
  itemData_[size_t(i)] = v;
}

// Turning sorting on sorts at once, stably and ignoring case, carrying each item's data along; the
// focus and own choices are reset. Turning it off keeps the current order.
void ListControl::SetSorted(bool v) {
  sorted_ = v;
  if (!v || items_.empty()) return;
  std::vector<size_t> order(items_.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return SortsBefore(items_[a], items_[b]); });
  std::vector<std::string> items;
  std::vector<long> data;
  items.reserve(order.size());
  data.reserve(order.size());
  for (size_t i : order) {
    items.push_back(std::move(items_[i]));
    data.push_back(itemData_[i]);
  }
  items_ = std::move(items);
  itemData_ = std::move(data);
  listIndex_ = -1;
  ownChoices_.Reset(int(items_.size()));
  Changed(ChangeKind::Items);
}

int ListControl::AddItem(const std::string& text, int index) {
  RequireItems();
  int at;
  if (sorted_) {
    // After any equal items, so repeated adds keep their order.
    at = int(std::upper_bound(items_.begin(), items_.end(), text,
                              [](const std::string& t, const std::string& item) { return SortsBefore(t, item); }) -
             items_.begin());
  } else if (index < 0) {
    at = ListCount();
  } else {
    // An index equal to ListCount() appends the item.
    if (index > ListCount()) throw std::out_of_range(Name() + ": cannot add at " + std::to_string(index));
    at = index;
  }
  items_.insert(items_.begin() + at, text);
  itemData_.insert(itemData_.begin() + at, 0);
  // The new item starts unchosen.
  ownChoices_.InsertAt(at);
  // A focused item at or after the new place shifts down, so the focus stays on the same text.
  if (listIndex_ >= at) ++listIndex_;
  newIndex_ = at;
  Changed(ChangeKind::ItemInserted, at);
  return at;
}

// Adds many texts at once. An unsorted list appends them in the given order. A sorted list merges
// them in, keeping data, choices and focus with their items.
void ListControl::AddItems(std::vector<std::string> texts) {
  RequireItems();
  if (texts.empty()) return;
  const size_t had = items_.size(), count = texts.size();
  std::vector<int> added;  // where the new items stand now, ascending
  added.reserve(count);
  if (!sorted_) {
    items_.insert(items_.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    for (size_t i = had; i < had + count; ++i) added.push_back(int(i));
    // newIndex_ is the last text given, which is the last item in an unsorted list.
    newIndex_ = int(had + count - 1);
  } else {
    // Sort the new texts once and merge them in; on a tie the item already there
    // goes first, as AddItem puts a text after its equals.
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    const auto before = [&](size_t a, size_t b) { return SortsBefore(texts[a], texts[b]); };
    // Texts that come in order (a store kept in name order) need only the check.
    if (!std::is_sorted(order.begin(), order.end(), before)) std::stable_sort(order.begin(), order.end(), before);
    std::vector<std::string> items;
    std::vector<long> data;
    std::vector<bool> selected;
    items.reserve(had + count);
    data.reserve(had + count);
    selected.reserve(had + count);
    int listIndex = -1;
    for (size_t i = 0, j = 0; i < had || j < count;) {
      const int at = int(items.size());
      // A new text goes first only when it sorts strictly before the existing item, so on a tie
      // the existing item leads.
      if (j < count && (i == had || SortsBefore(texts[order[j]], items_[i]))) {
        // newIndex_ follows the last text given, wherever the merge puts it.
        if (order[j] == count - 1) newIndex_ = at;
        added.push_back(at);
        items.push_back(std::move(texts[order[j++]]));
        data.push_back(0);
        selected.push_back(false);
      } else {
        // The focus moves with its item to its new place.
        if (int(i) == listIndex_) listIndex = at;
        items.push_back(std::move(items_[i]));
        data.push_back(itemData_[i]);
        selected.push_back(ownChoices_.Chosen(int(i)));
        ++i;
      }
    }
    items_ = std::move(items);
    itemData_ = std::move(data);
    ownChoices_.Assign(std::move(selected));
    listIndex_ = listIndex;
  }
  // In the unsorted branch only items_ grew, so data is padded with 0 and the choices with
  // unchosen entries to match.
  itemData_.resize(items_.size(), 0);
  for (int i = ownChoices_.Size(); i < int(items_.size()); ++i) ownChoices_.InsertAt(i);
  // A view mirrors a few insertions one by one; many into a sorted list, or any number
  // into an empty one, it fills afresh in one pass.
  constexpr size_t kFewInsertions = 1000;
  // Adding 3 items to a list of 10 sends three ItemInserted notices. Adding 5000 to a sorted list,
  // or any number to an empty one, sends a single Items notice.
  if (had == 0 || (sorted_ && count > kFewInsertions)) {
    Changed(ChangeKind::Items);
    return;
  }
  ListUpdate update(*this);
  for (int at : added) Changed(ChangeKind::ItemInserted, at);
}

void ListControl::RemoveItem(int i) {
  RequireItems();
  CheckIndex(i);
  items_.erase(items_.begin() + i);
  itemData_.erase(itemData_.begin() + i);
  ownChoices_.EraseAt(i);
  if (listIndex_ == i) listIndex_ = -1;
  else if (listIndex_ > i) --listIndex_;
  Changed(ChangeKind::ItemRemoved, i);
}

void ListControl::Clear() {
  // Also empties a list in model mode, which then shows no items until ShowCount or ShowItemsOf.
  count_ = 0;  // a list that holds no items shows none
  items_.clear();
  itemData_.clear();
  // A model that keeps the choices keeps them as its entries stand.
  ownChoices_.Reset(0);
  listIndex_ = -1;
  newIndex_ = -1;
  Changed(ChangeKind::Items);
}

void ListControl::BeginUpdate() {
  // Updates nest: only the outermost begin and end are reported.
  if (updates_++ == 0) Changed(ChangeKind::UpdateBegun);
}

void ListControl::EndUpdate() {
  // An EndUpdate without a matching begin is ignored.
  if (updates_ == 0) return;
  if (--updates_ == 0) Changed(ChangeKind::UpdateEnded);
}

void ListControl::SetListIndex(int i) {
  // -1 clears the choice. A different valid index notifies and raises Click, while the current one
  // does nothing.
  if (i < -1 || i >= ListCount())
    throw std::out_of_range(Name() + ": invalid list index " + std::to_string(i));
  if (i == listIndex_) return;
  listIndex_ = i;
  Changed(ChangeKind::Selection);
  RaiseClick();
}

void ListControl::SelectFromUser(int i) {
  // Out-of-range indices from the renderer become -1 instead of throwing.
  if (i < -1 || i >= ListCount()) i = -1;
  if (i == listIndex_) {
    RaiseClick();  // a click on the chosen item still is a click
    return;
  }
  SetListIndex(i);
}

// ListBox: selection states kept beside the items.

bool ListBox::Selected(int i) const {
  CheckIndex(i);
  // With single selection, the only selected item is the focused one.
  if (multi_ == MultiSelect::None) return i == listIndex_;
  return choices_->Chosen(i);
}

void ListBox::SetSelected(int i, bool on) {
  CheckIndex(i);
  if (multi_ == MultiSelect::None) {
    if (on) SetListIndex(i);
    else if (i == listIndex_) SetListIndex(-1);
    return;
  }
  // Nothing further happens when Set reports false.
  if (!choices_->Set(i, on)) return;
  listIndex_ = i;
  Changed(ChangeKind::Selection, i);
  RaiseClick();
}

int ListBox::NextSelected(int after) const {
  if (multi_ == MultiSelect::None) return listIndex_ > after ? listIndex_ : -1;
  return choices_->Next(after);
}

int ListBox::SelCount() const {
  if (multi_ == MultiSelect::None) return listIndex_ >= 0 ? 1 : 0;
  return choices_->Count();
}

void ListBox::SetListIndex(int i) {
  // In a multi-selection list, choosing an item adds it to the choices and focuses it. -1 and
  // single selection fall through to the base.
  if (multi_ != MultiSelect::None && i >= 0 && i < ListCount()) {
    // In a multi-selection list the focused item is the one selected last.
    if (i == listIndex_ && choices_->Chosen(i)) return;
    listIndex_ = i;
    choices_->Set(i, true);
    Changed(ChangeKind::Selection, i);
    RaiseClick();
    return;
  }
  ListControl::SetListIndex(i);
}

void ListBox::SelectionFromUser(const std::vector<bool>& selected, int focused) {
  if (multi_ == MultiSelect::None) {
    SelectFromUser(focused);
    return;
  }
  // Copies as many states as both sizes allow, without a notice per item, then raises one Click.
  for (int i = 0; i < choices_->Size() && size_t(i) < selected.size(); ++i) choices_->Set(i, selected[size_t(i)]);
  listIndex_ = (focused >= 0 && focused < ListCount()) ? focused : -1;
  RaiseClick();
}

void ListBox::SelectRangeFromUser(int first, int last, bool on) {
  if (multi_ == MultiSelect::None) return;  // a single choice comes with SelectionEndedByUser
  // A negative first means the whole list.
  if (first < 0) {
    first = 0;
    last = ListCount() - 1;
  }
  // last is cut at the list's end. No notice or Click follows; those come with
  // SelectionEndedByUser.
  choices_->SetRange(first, std::min(last, ListCount() - 1), on);
}

void ListBox::SelectionEndedByUser(int focused) {
  if (multi_ == MultiSelect::None) {
    SelectFromUser(focused);
    return;
  }
  // The focus is taken as reported, or -1 when out of range, and Click is raised.
  listIndex_ = (focused >= 0 && focused < ListCount()) ? focused : -1;
  RaiseClick();
}

// ComboBox: the text shows the chosen item.

void ComboBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount())
    throw std::out_of_range(Name() + ": invalid list index " + std::to_string(i));
  if (i == listIndex_) return;
  listIndex_ = i;
  // The text follows the chosen item and is emptied for -1.
  text_ = i >= 0 ? items_[size_t(i)] : std::string();
  Changed(ChangeKind::Selection);
  RaiseClick();
}

void ComboBox::SetCaption(const std::string& text) {
  if (text == text_) return;
  // A drop-down list takes only an item's text, matched ignoring case. Any other text throws
  // invalid_argument.
  if (style_ == ComboStyle::DropDownList) {
    // A drop-down list shows only its items: choose the matching one.
    for (int i = 0; i < ListCount(); ++i)
      if (CompareNoCase(items_[size_t(i)], text) == 0) { SetListIndex(i); return; }
    throw std::invalid_argument(Name() + ": \"" + text + "\" is not in the list");
  }
  text_ = text;
  Changed();
  RaiseChange();
}

// ---------------------------------------------------------------- Timer

bool Timer::Running() const { return Enabled() && interval_ > 0 && ParentForm().Loaded(); }

// ---------------------------------------------------------------- Toolbar

void ToolbarButton::SetEnabled(bool v) {
  // A button's change is reported through its toolbar as ItemChanged with the button's number.
  if (v == enabled_) return;
  enabled_ = v;
  bar_->ButtonChanged(*this);
}

void ToolbarButton::SetPressed(bool v) {
  if (v == pressed_) return;
  pressed_ = v;
  bar_->ButtonChanged(*this);
}

ToolbarButton& Toolbar::AddButton(const std::string& key, const std::string& toolTip, int image,
                                  ToolbarButtonStyle style) {
  // Buttons are numbered from 1 in the order they are added. Separators take numbers too.
  buttons_.push_back(std::make_unique<ToolbarButton>(*this, ButtonCount() + 1, key, toolTip, image, style));
  Changed(ChangeKind::Items);
  return *buttons_.back();
}

ToolbarButton& Toolbar::AddSeparator() { return AddButton("", "", 0, ToolbarButtonStyle::Separator); }

ToolbarButton& Toolbar::Buttons(int number) {
  if (number < 1 || number > ButtonCount())
    throw std::out_of_range(Name() + ": no button " + std::to_string(number));
  return *buttons_[size_t(number - 1)];
}

const ToolbarButton& Toolbar::Buttons(int number) const {
  return const_cast<Toolbar*>(this)->Buttons(number);
}

ToolbarButton* Toolbar::ButtonByKey(const std::string& key) {
  for (auto& b : buttons_)
    if (!b->IsSeparator() && b->Key() == key) return b.get();
  return nullptr;
}

ToolbarButton* Toolbar::ButtonByCommandId(int id) {
  // Ids of 0 or less match no button.
  if (id <= 0) return nullptr;
  for (auto& b : buttons_)
    if (b->CommandId() == id) return b.get();
  return nullptr;
}

void Toolbar::ClickCommand(int commandId) {
  // Clicks the button whose command id matches; an unknown id does nothing.
  if (ToolbarButton* b = ButtonByCommandId(commandId)) ClickButton(b->Index());
}

void Toolbar::ClickButton(int number) {
  // Clicking a number outside the toolbar is ignored, as are a separator and a disabled button or
  // toolbar.
  if (number < 1 || number > ButtonCount()) return;
  ToolbarButton& b = Buttons(number);
  if (b.IsSeparator() || !b.Enabled() || !EffectiveEnabled()) return;
  // A check button toggles before the hook runs, so the handler sees its new state.
  if (b.Style() == ToolbarButtonStyle::Check) b.SetPressed(!b.Pressed());
  if (OnButtonClick) OnButtonClick(b);
}

void Toolbar::ButtonChanged(ToolbarButton& b) { Changed(ChangeKind::ItemChanged, b.Index()); }

// ---------------------------------------------------------------- TabStrip, Slider

void TabStrip::AddTab(const std::string& caption) {
  tabs_.push_back(caption);
  // The first tab added becomes selected without raising Click.
  if (selected_ < 0) selected_ = 0;
  Changed(ChangeKind::Items);
}

void TabStrip::SetSelectedTab(int i) {
  if (i < 0 || i >= TabCount()) throw std::out_of_range(Name() + ": no tab " + std::to_string(i));
  if (i == selected_) return;
  selected_ = i;
  Changed(ChangeKind::Selection);
  RaiseClick();
}

void Slider::SetRange(int min, int max) {
  // A minimum above the maximum throws. The value is clamped into the new range without raising
  // Change.
  if (min > max) throw std::invalid_argument(Name() + ": slider minimum above maximum");
  min_ = min;
  max_ = max;
  value_ = std::clamp(value_, min_, max_);
  Changed();
}

void Slider::SetValue(int v) {
  // Out-of-range values are clamped: with 0 to 10, 15 becomes 10, and Change is raised only if
  // that differs from the current value.
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  Changed();
  RaiseChange();
}

}  // namespace elark
