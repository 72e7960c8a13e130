#include "core/services/PlayList.h"

#include <algorithm>

#include "core/ui/Controls.h"

namespace elark {

void PlayList::Replace(std::vector<std::string> names) {
  if (list_) {
    // The chooser's sorted list puts them in order; the list takes that order.
    {
      ListUpdate update(*list_);
      list_->Clear();
      list_->AddItems(std::move(names));
    }
    names_ = list_->Items();
  } else {
    std::stable_sort(names.begin(), names.end(), ListControl::SortsBefore);
    names_ = std::move(names);
  }
  if (count_) count_->SetCaption(std::to_string(names_.size()));
}

void PlayList::ShowIn(ListBox& list, Label& count) {
  list_ = &list;
  count_ = &count;
  Replace(std::vector<std::string>(names_));
}

}  // namespace elark
