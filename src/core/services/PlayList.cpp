#include "core/services/PlayList.h"

#include <algorithm>

#include "core/ui/Controls.h"

namespace elark {

void PlayList::Replace(std::vector<std::string> names) {
  // The chooser's order; names that come in order (a search) need only the check.
  if (!std::is_sorted(names.begin(), names.end(), ListControl::SortsBefore))
    std::stable_sort(names.begin(), names.end(), ListControl::SortsBefore);
  names_ = std::move(names);
  selected_ = -1;
  if (onChanged_) onChanged_(Change::Entries);
}

void PlayList::Select(int i) {
  if (i < 0 || i >= Count()) i = -1;
  if (i == selected_) return;
  selected_ = i;
  if (onChanged_) onChanged_(Change::Selection);
}

}  // namespace elark
