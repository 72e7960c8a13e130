#include "core/database/MaintainLists.h"

#include <algorithm>
#include <numeric>

#include "core/ui/Controls.h"
#include "text/Text.h"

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
  chosen_.InsertAt(at);
  Tell(Change::Inserted, at);
  return at;
}

void ShownNames::AddAll(std::vector<ListedName> entries) {
  if (entries.empty()) return;
  const auto had = std::ptrdiff_t(entries_.size());
  if (sorted_) std::stable_sort(entries.begin(), entries.end(), NameBefore);
  entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  std::vector<bool> flags = chosen_.Flags();
  flags.resize(entries_.size(), false);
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
      chosen.push_back(flags[i]);
    }
    entries_ = std::move(merged);
    flags = std::move(chosen);
  }
  chosen_.Assign(std::move(flags));
  Tell(Change::Reset, -1);
}

void ShownNames::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
  chosen_.EraseAt(index);
  Tell(Change::Removed, index);
}

bool ShownNames::IsSelected(int index) const { return chosen_.Chosen(index); }

int ShownNames::SelCount() const { return chosen_.Count(); }

int ShownNames::FirstSelected() const { return chosen_.Next(); }

void ShownNames::SetSelected(int index, bool on) {
  if (chosen_.Set(index, on)) Tell(Change::Selection, index);
}

void ShownNames::SetSelection(std::vector<bool> selected) {
  selected.resize(entries_.size(), false);
  if (selected == chosen_.Flags()) return;
  chosen_.Assign(std::move(selected));
  Tell(Change::Selection, -1);
}

void ShownNames::SelectOnly(int index) {
  if (index < 0 || index >= Count()) index = -1;
  // Only the entries chosen now are let go: nothing walks a long list for one click.
  bool changed = false;
  for (int i = chosen_.Next(); i >= 0; i = chosen_.Next(i))
    if (i != index) changed |= chosen_.Set(i, false);
  changed |= chosen_.Set(index, true);
  if (changed) Tell(Change::Selection, -1);
}

int ShownNames::FindPrefix(std::string_view prefix) const {
  auto begins = [&](const std::string& name) {
    std::size_t a = 0, b = 0;
    while (b < prefix.size())
      if (a >= name.size() || FoldCase(DecodeUtf8(name, a)) != FoldCase(DecodeUtf8(prefix, b))) return false;
    return true;
  };
  if (!sorted_) {
    for (int i = 0; i < Count(); ++i)
      if (begins(entries_[size_t(i)].name)) return i;
    return -1;
  }
  // In the case-blind order the names that begin with prefix stand together, from the
  // first name that does not sort before it.
  const auto it = std::partition_point(entries_.begin(), entries_.end(),
                                       [&](const ListedName& e) { return CompareNoCase(e.name, prefix) < 0; });
  return it != entries_.end() && begins(it->name) ? int(it - entries_.begin()) : -1;
}

}  // namespace elark
