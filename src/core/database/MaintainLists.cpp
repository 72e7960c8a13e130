/*
 * Keeps three sequences of equal length side by side: names in a NameList pool, record identities
 * in a vector, and choice flags in ItemChoices. Every insert or erase touches all three at the
 * same index and then tells the listener what changed. Sorted lists place names with
 * ListControl::SortsBefore, and FindPrefix relies on that order being case-blind.
 */
#include "core/database/MaintainLists.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "core/ui/Controls.h"
#include "text/Text.h"

namespace elark {

std::size_t ShownNames::CheckedIndex(int index) const {
  // Any index outside 0 to Count() - 1 throws, for example -1, or 3 on a list of three.
  if (index < 0 || index >= Count()) throw std::out_of_range("No entry " + std::to_string(index) + " is listed.");
  return size_t(index);
}

int ShownNames::IndexOf(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (names_[size_t(i)] == name) return i;
  return -1;
}

int ShownNames::Add(ListedName entry) {
  // After any equal names, so repeated adds keep their order.
  const int at = sorted_ ? int(std::upper_bound(names_.begin(), names_.end(), std::string_view(entry.name),
                                                [](std::string_view a, std::string_view b) {
                                                  return ListControl::SortsBefore(a, b);
                                                }) -
                               names_.begin())
                         : Count();
  names_.insert(size_t(at), entry.name);
  ids_.insert(ids_.begin() + at, entry.id);
  chosen_.InsertAt(at);
  Tell(Change::Inserted, at);
  return at;
}

void ShownNames::AddAll(std::vector<ListedName> entries) {
  NameList names;
  std::vector<std::int64_t> ids;
  ids.reserve(entries.size());
  for (const ListedName& e : entries) {
    names.push_back(e.name);
    ids.push_back(e.id);
  }
  AddAll(std::move(names), std::move(ids));
}

void ShownNames::AddAll(NameList names, std::vector<std::int64_t> ids) {
  if (names.empty()) return;
  // The ids are made as long as the names: missing ones become 0 and extra ones are dropped.
  ids.resize(names.size(), 0);
  // The old flags are taken before names_ is replaced, because order indexes the old entries.
  std::vector<bool> flags = chosen_.Flags();
  if (!sorted_ && names_.empty()) {
    names_ = std::move(names);
    ids_ = std::move(ids);
  } else {
    // The listed entries, then the new ones; a sorted list merges the new names in after
    // the equal ones listed already, and the choice goes with its entry.
    const std::size_t had = names_.size();
    // Indices below had are listed entries and the rest are new ones. With "a", "c" listed and
    // "b", "a" new, the order starts as 0,1,2,3, becomes 0,1,3,2 after the stable sort of the new
    // part, and becomes 0,3,2,1 after the merge. inplace_merge keeps the first range ahead of
    // equals, which puts the new "a" after the old one.
    std::vector<std::uint32_t> order(had + names.size());
    std::iota(order.begin(), order.end(), std::uint32_t(0));
    auto nameOf = [&](std::uint32_t k) { return k < had ? names_[k] : names[k - had]; };
    if (sorted_) {
      const auto before = [&](std::uint32_t a, std::uint32_t b) { return ListControl::SortsBefore(nameOf(a), nameOf(b)); };
      std::stable_sort(order.begin() + std::ptrdiff_t(had), order.end(), before);
      std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(had), order.end(), before);
    }
    NameList merged;
    merged.reserve(order.size(), 0);
    std::vector<std::int64_t> mergedIds;
    std::vector<bool> chosen;
    mergedIds.reserve(order.size());
    chosen.reserve(order.size());
    for (std::uint32_t k : order) {
      merged.push_back(nameOf(k));
      mergedIds.push_back(k < had ? ids_[k] : ids[k - had]);
      chosen.push_back(k < had && flags[k]);
    }
    names_ = std::move(merged);
    ids_ = std::move(mergedIds);
    flags = std::move(chosen);
  }
  // On the fast path the flags of the empty list grow to the new count, all unchosen.
  flags.resize(names_.size(), false);
  chosen_.Assign(std::move(flags));
  // Reset with -1, because any entry may have moved.
  Tell(Change::Reset, -1);
}

void ShownNames::RemoveAt(int index) {
  // An out-of-range index is ignored here, unlike in At.
  if (index < 0 || index >= Count()) return;
  names_.erase(size_t(index));
  ids_.erase(ids_.begin() + index);
  chosen_.EraseAt(index);
  Tell(Change::Removed, index);
}

bool ShownNames::IsSelected(int index) const { return chosen_.Chosen(index); }

int ShownNames::SelCount() const { return chosen_.Count(); }

int ShownNames::FirstSelected() const { return chosen_.Next(); }

void ShownNames::SetSelected(int index, bool on) {
  // The listener hears of it only when Set reports a change.
  if (chosen_.Set(index, on)) Tell(Change::Selection, index);
}

void ShownNames::SetSelection(std::vector<bool> selected) {
  // A shorter vector leaves the rest unchosen, a longer one is cut, and an unchanged choice tells
  // nothing.
  selected.resize(names_.size(), false);
  if (selected == chosen_.Flags()) return;
  chosen_.Assign(std::move(selected));
  Tell(Change::Selection, -1);
}

void ShownNames::SelectOnly(int index) {
  // An out-of-range index becomes -1, so every chosen entry is let go and none is chosen.
  if (index < 0 || index >= Count()) index = -1;
  // Only the entries chosen now are let go: nothing walks a long list for one click.
  bool changed = false;
  for (int i = chosen_.Next(); i >= 0; i = chosen_.Next(i))
    if (i != index) changed |= chosen_.Set(i, false);
  changed |= chosen_.Set(index, true);
  if (changed) Tell(Change::Selection, -1);
}

int ShownNames::FindPrefix(std::string_view prefix) const {
  auto begins = [&](std::string_view name) { return BeginsWithNoCase(name, prefix); };
  if (!sorted_) {
    for (int i = 0; i < Count(); ++i)
      if (begins(names_[size_t(i)])) return i;
    return -1;
  }
  // In the case-blind order the names that begin with prefix stand together, from the
  // first name that does not sort before it.
  const auto it = std::partition_point(names_.begin(), names_.end(),
                                       [&](std::string_view name) { return CompareNoCase(name, prefix) < 0; });
  return it != names_.end() && begins(*it) ? int(it - names_.begin()) : -1;
}

}  // namespace elark
