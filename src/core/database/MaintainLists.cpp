#include "core/database/MaintainLists.h"

#include <algorithm>
#include <numeric>

#include "core/ui/Controls.h"

namespace elark {

namespace {

bool NameBefore(const ListedName& a, const ListedName& b) { return ListControl::SortsBefore(a.name, b.name); }

}  // namespace

std::vector<std::string> ShownNames::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const ListedName& e : entries_) names.push_back(e.name);
  return names;
}

int ShownNames::IndexOf(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (entries_[size_t(i)].name == name) return i;
  return -1;
}

int ShownNames::Add(ListedName entry) {
  // After any equal names, so repeated adds keep their order.
  const int at = sorted_ ? int(std::upper_bound(entries_.begin(), entries_.end(), entry, NameBefore) - entries_.begin())
                         : Count();
  entries_.insert(entries_.begin() + at, std::move(entry));
  selected_.insert(selected_.begin() + at, false);
  Tell(Change::Inserted, at);
  return at;
}

void ShownNames::AddAll(std::vector<ListedName> entries) {
  if (entries.empty()) return;
  const auto had = std::ptrdiff_t(entries_.size());
  if (sorted_) std::stable_sort(entries.begin(), entries.end(), NameBefore);
  entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  selected_.resize(entries_.size(), false);
  if (sorted_) {
    // The new names go after the equal ones listed already; the choice goes with its entry.
    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::inplace_merge(order.begin(), order.begin() + had, order.end(),
                       [&](size_t a, size_t b) { return NameBefore(entries_[a], entries_[b]); });
    std::vector<ListedName> merged;
    std::vector<bool> chosen;
    merged.reserve(order.size());
    chosen.reserve(order.size());
    for (size_t i : order) {
      merged.push_back(std::move(entries_[i]));
      chosen.push_back(selected_[i]);
    }
    entries_ = std::move(merged);
    selected_ = std::move(chosen);
  }
  Tell(Change::Reset, -1);
}

void ShownNames::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
  selected_.erase(selected_.begin() + index);
  Tell(Change::Removed, index);
}

bool ShownNames::IsSelected(int index) const { return index >= 0 && index < Count() && selected_[size_t(index)]; }

int ShownNames::SelCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

int ShownNames::FirstSelected() const {
  const auto it = std::find(selected_.begin(), selected_.end(), true);
  return it == selected_.end() ? -1 : int(it - selected_.begin());
}

void ShownNames::SetSelected(int index, bool on) {
  if (index < 0 || index >= Count() || selected_[size_t(index)] == on) return;
  selected_[size_t(index)] = on;
  Tell(Change::Selection, index);
}

void ShownNames::SetSelection(std::vector<bool> selected) {
  selected.resize(entries_.size(), false);
  if (selected == selected_) return;
  selected_ = std::move(selected);
  Tell(Change::Selection, -1);
}

void ShownNames::SelectOnly(int index) {
  std::vector<bool> selected(entries_.size(), false);
  if (index >= 0 && index < Count()) selected[size_t(index)] = true;
  SetSelection(std::move(selected));
}

}  // namespace elark
