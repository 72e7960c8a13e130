#pragma once
#include <string>
#include <vector>

namespace elark {

class ListBox;

// Names the maintain window lists. The names live here; the window's list box shows them,
// in its own order (the review list sorts), and keeps only the user's selection. Entry i
// here is line i there.
class ShownNames {
 public:
  void ShowIn(ListBox& list);

  const std::vector<std::string>& Names() const { return names_; }
  int Count() const { return int(names_.size()); }
  const std::string& At(int index) const { return names_[size_t(index)]; }
  // Where a name is listed, -1 when it is not.
  int IndexOf(const std::string& name) const;
  // Adds a name where the list puts it and gives that place.
  int Add(const std::string& name);
  // Adds many names in one go.
  void AddAll(std::vector<std::string> names);
  void RemoveAt(int index);

 private:
  std::vector<std::string> names_;
  ListBox* list_ = nullptr;
};

// What the maintain window works on: the media files the database does not know (to
// listen to, add, delete or rename) and the names found in both places (to edit or send
// back for review).
struct MaintainLists {
  ShownNames review;
  ShownNames database;
  // While Review sends names back: a click on the review list then previews nothing.
  bool reviewing = false;
};

}  // namespace elark
