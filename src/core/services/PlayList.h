#pragma once
#include <string>
#include <vector>

namespace elark {

class Label;
class ListBox;

// The play list: the file names random and timed play draw from, kept in the order the
// sound chooser shows them. The play module builds it from the selected categories, a
// search replaces it; the chooser's list and count only show it.
class PlayList {
 public:
  int Count() const { return int(names_.size()); }
  // The name at i, in the chooser's order.
  const std::string& At(int i) const { return names_.at(size_t(i)); }
  const std::vector<std::string>& Names() const { return names_; }
  void Replace(std::vector<std::string> names);
  void Clear() { Replace({}); }
  // The list box and the count label that show the list from now on.
  void ShowIn(ListBox& list, Label& count);

 private:
  std::vector<std::string> names_;
  ListBox* list_ = nullptr;
  Label* count_ = nullptr;
};

}  // namespace elark
