#include "core/services/PlayList.h"

#include <algorithm>

#include "core/ui/Controls.h"

namespace elark {

void PlayList::Replace(std::vector<std::string> names) {
  // The chooser's sorted list puts them in this order too.
  std::stable_sort(names.begin(), names.end(), ListControl::SortsBefore);
  names_ = std::move(names);
  Render();
}

void PlayList::ShowIn(ListBox& list, Label& count) {
  list_ = &list;
  count_ = &count;
  Render();
}

void PlayList::Render() {
  if (list_) {
    ListUpdate update(*list_);
    list_->Clear();
    list_->AddItems(names_);
  }
  if (count_) count_->SetCaption(std::to_string(names_.size()));
}

}  // namespace elark
