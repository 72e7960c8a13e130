#pragma once
#include <functional>
#include <string>
#include <vector>

namespace elark {

// The play list: the file names random and timed play draw from, in the order the sound
// chooser shows them (letter case ignored, ties in byte order), and the entry the user has
// chosen. The play module builds it from the selected categories, a search replaces it;
// the chooser's list box and count only show it, and its list box tells the user's choice
// back. Entry i here is line i there.
class PlayList {
 public:
  int Count() const { return int(names_.size()); }
  // The name at i, in the chooser's order.
  const std::string& At(int i) const { return names_.at(size_t(i)); }
  const std::vector<std::string>& Names() const { return names_; }
  // Every entry anew; nothing is chosen afterwards.
  void Replace(std::vector<std::string> names);
  void Clear() { Replace({}); }

  // The chosen entry's place, -1 when none is chosen.
  int Selected() const { return selected_; }
  // The chosen entry's name, "" when none is chosen.
  std::string SelectedName() const { return selected_ < 0 ? std::string() : names_[size_t(selected_)]; }
  // Chooses the entry at i; -1 (or a place the list does not have) chooses none.
  void Select(int i);

  // What shows the list hears of every change: the entries (after Replace; the choice is
  // gone then too) or the choice.
  enum class Change { Entries, Selection };
  void SetOnChanged(std::function<void(Change)> listener) { onChanged_ = std::move(listener); }

 private:
  std::vector<std::string> names_;
  int selected_ = -1;
  std::function<void(Change)> onChanged_;
};

}  // namespace elark
