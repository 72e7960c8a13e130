#include "core/database/MaintainLists.h"

#include "core/ui/Controls.h"

namespace elark {

void ShownNames::ShowIn(ListBox& list) {
  list_ = &list;
  std::vector<std::string> names = std::move(names_);
  names_.clear();
  list_->Clear();
  AddAll(std::move(names));
}

int ShownNames::Add(const std::string& name) {
  if (!list_) {
    names_.push_back(name);
    return Count() - 1;
  }
  list_->AddItem(name);
  const int at = list_->NewIndex();
  names_.insert(names_.begin() + at, name);
  return at;
}

void ShownNames::AddAll(std::vector<std::string> names) {
  if (names.empty()) return;
  if (!list_) {
    for (std::string& n : names) names_.push_back(std::move(n));
    return;
  }
  list_->AddItems(std::move(names));
  names_ = list_->Items();
}

int ShownNames::IndexOf(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (names_[size_t(i)] == name) return i;
  return -1;
}

void ShownNames::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  names_.erase(names_.begin() + index);
  if (list_) list_->RemoveItem(index);
}

}  // namespace elark
