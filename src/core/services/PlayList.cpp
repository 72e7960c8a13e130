#include "core/services/PlayList.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "text/Text.h"

namespace elark {

void PlayList::Names::Add(std::string_view name) {
  if (name.size() > std::numeric_limits<std::uint32_t>::max() - pool_.size())
    throw std::length_error("The play list's names do not fit in 4 GB.");
  starts_.push_back(std::uint32_t(pool_.size()));
  pool_.append(name);
}

std::string_view PlayList::At(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("no play list entry " + std::to_string(i));
  return std::string_view(pool_).substr(starts_[size_t(i)], starts_[size_t(i) + 1] - starts_[size_t(i)]);
}

std::vector<std::string> PlayList::Copy() const {
  std::vector<std::string> out;
  out.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i) out.emplace_back(At(i));
  return out;
}

void PlayList::Replace(Names names) {
  const size_t n = names.starts_.size();
  auto name = [&](std::uint32_t k) {
    const std::uint32_t end = k + 1 < n ? names.starts_[k + 1] : std::uint32_t(names.pool_.size());
    return std::string_view(names.pool_).substr(names.starts_[k], end - names.starts_[k]);
  };
  const auto before = [&](std::uint32_t a, std::uint32_t b) { return SortsBeforeNoCase(name(a), name(b)); };
  // A store is most often in name order (a new database and a rebuilt one are written so),
  // with the few records added since at its end: the names already in order are kept as
  // they come, and only the others are sorted and merged in. A list in no order is sorted.
  std::vector<std::uint32_t> order, others;
  order.reserve(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    if (order.empty() || !before(k, order.back())) order.push_back(k);
    else others.push_back(k);
  }
  const bool asTheyCame = others.empty();
  if (others.size() > n / 2) {
    for (std::uint32_t k : others) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), before);
  } else if (!others.empty()) {
    std::stable_sort(others.begin(), others.end(), before);
    const std::size_t inOrder = order.size();
    order.insert(order.end(), others.begin(), others.end());
    std::vector<std::uint32_t>().swap(others);
    std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(inOrder), order.end(), before);
  }
  // Names that come in order (a search, a store in name order) need only the check, and no
  // second pool.
  if (asTheyCame) {
    pool_ = std::move(names.pool_);
    starts_ = std::move(names.starts_);
  } else {
    std::string pool;
    pool.reserve(names.pool_.size());
    std::vector<std::uint32_t> starts;
    starts.reserve(n + 1);
    for (std::uint32_t k : order) {
      starts.push_back(std::uint32_t(pool.size()));
      pool.append(name(k));
    }
    std::string().swap(names.pool_);
    pool_ = std::move(pool);
    starts_ = std::move(starts);
  }
  starts_.push_back(std::uint32_t(pool_.size()));
  pool_.shrink_to_fit();
  starts_.shrink_to_fit();
  selected_ = -1;
  if (onChanged_) onChanged_(Change::Entries);
}

void PlayList::Replace(const std::vector<std::string>& names) {
  Names gathered;
  for (const std::string& s : names) gathered.Add(s);
  Replace(std::move(gathered));
}

int PlayList::FindPrefix(std::string_view prefix) const {
  // Every name that begins with the prefix sorts at or after it, and before any name
  // that sorts after the prefix without beginning with it: the first one not before the
  // prefix is the only candidate.
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareNoCase(At(mid), prefix) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo < Count() && BeginsWithNoCase(At(lo), prefix) ? lo : -1;
}

int PlayList::Find(std::string_view name) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (SortsBeforeNoCase(At(mid), name)) lo = mid + 1;
    else hi = mid;
  }
  return lo < Count() && At(lo) == name ? lo : -1;
}

void PlayList::Select(int i) {
  if (i < 0 || i >= Count()) i = -1;
  if (i == selected_) return;
  selected_ = i;
  if (onChanged_) onChanged_(Change::Selection);
}

}  // namespace elark
