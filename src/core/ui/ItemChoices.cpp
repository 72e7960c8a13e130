/*
 * Keeps count_ equal to the number of true flags through every change. Set adjusts the count only
 * when a flag actually flips, and InsertAt, EraseAt, Reset and Assign update it to match.
 * Out-of-range indices are ignored, clamped or cut rather than failing.
 */
#include "core/ui/ItemChoices.h"

#include <algorithm>

namespace elark {

bool ItemChoices::Set(int i, bool on) {
  if (i < 0 || i >= Size() || flags_[size_t(i)] == on) return false;
  flags_[size_t(i)] = on;
  count_ += on ? 1 : -1;
  return true;
}

void ItemChoices::SetRange(int first, int last, bool on) {
  first = std::max(first, 0);
  last = std::min(last, Size() - 1);
  if (first > last) return;
  // Nothing can change when all items are already off, or all already on.
  if (!on && count_ == 0) return;
  if (on && count_ == Size()) return;
  // For example, with 10 items SetRange(-3, 20, true) is cut to 0 through 9 and takes this
  // whole-list path.
  if (first == 0 && last == Size() - 1) {
    flags_.assign(flags_.size(), on);
    count_ = on ? Size() : 0;
    return;
  }
  for (int i = first; i <= last; ++i) Set(i, on);
}

void ItemChoices::InsertAt(int i, bool on) {
  i = std::clamp(i, 0, Size());
  flags_.insert(flags_.begin() + i, on);
  if (on) ++count_;
}

void ItemChoices::EraseAt(int i) {
  if (i < 0 || i >= Size()) return;
  if (flags_[size_t(i)]) --count_;
  flags_.erase(flags_.begin() + i);
}

void ItemChoices::Reset(int size) {
  flags_.assign(size_t(std::max(size, 0)), false);
  count_ = 0;
}

void ItemChoices::Assign(std::vector<bool> flags) {
  flags_ = std::move(flags);
  count_ = int(std::count(flags_.begin(), flags_.end(), true));
}

int ItemChoices::Next(int after) const {
  if (count_ == 0) return -1;
  // The search starts just past after; an after of -1 or lower starts at item 0.
  const auto from = flags_.begin() + std::max(after + 1, 0);
  // An after at or past the last item finds nothing.
  if (from >= flags_.end()) return -1;
  const auto it = std::find(from, flags_.end(), true);
  return it == flags_.end() ? -1 : int(it - flags_.begin());
}

}  // namespace elark
