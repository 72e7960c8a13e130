#pragma once
#include <vector>

namespace elark {

// Which items of a list are chosen: one flag per item and the number of them, so that
// asking how many are chosen costs nothing however long the list is. A list keeps one of
// its own; a list that shows a model's items may be given the model's, so the choice is
// kept once and the user's clicks land in the model as they are made.
class ItemChoices {
 public:
  int Size() const { return int(flags_.size()); }
  // How many items are chosen.
  int Count() const { return count_; }
  bool Chosen(int i) const { return i >= 0 && i < Size() && flags_[size_t(i)]; }
  // True when the item's state changed.
  bool Set(int i, bool on);
  // Items first to last (both included) chosen or let go; the range is cut to the items.
  void SetRange(int first, int last, bool on);
  void InsertAt(int i, bool on = false);
  void EraseAt(int i);
  // size items, none chosen.
  void Reset(int size);
  // Exactly these flags.
  void Assign(std::vector<bool> flags);
  // The first chosen item from the top (after `after`), -1 when none is.
  int Next(int after = -1) const;
  const std::vector<bool>& Flags() const { return flags_; }

 private:
  std::vector<bool> flags_;
  int count_ = 0;
};

}  // namespace elark
