#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace elark {

// Names held once: one pool of text and where each name stands in it. A folder may hold a
// million files; as std::string each name would cost its own 32 bytes and a block of the
// heap besides, here it costs its bytes and eight more. Names can be put in and taken out
// at any place (what they left in the pool is reclaimed when it is more than what is used).
class NameList {
 public:
  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  std::string_view operator[](std::size_t i) const { return Text(slots_[i]); }
  void reserve(std::size_t names, std::size_t bytes) {
    slots_.reserve(names);
    pool_.reserve(bytes);
  }

  void push_back(std::string_view name) { slots_.push_back(Put(name)); }
  void insert(std::size_t at, std::string_view name) {
    const Slot slot = Put(name);
    slots_.insert(slots_.begin() + std::ptrdiff_t(at), slot);
  }
  void erase(std::size_t at) {
    unused_ += slots_[at].size;
    slots_.erase(slots_.begin() + std::ptrdiff_t(at));
    if (unused_ > pool_.size() / 2 && unused_ > 4096) Compact();
  }
  void clear() {
    slots_.clear();
    pool_.clear();
    unused_ = 0;
  }
  // Gives the memory of the names back (after many were taken out).
  void shrink_to_fit() {
    Compact();
    pool_.shrink_to_fit();
    slots_.shrink_to_fit();
  }

  // The places of the names in the order before puts them (stable: equal names keep their
  // order); before takes two names.
  template <class Before>
  std::vector<std::uint32_t> Order(Before before) const {
    std::vector<std::uint32_t> order(size());
    std::iota(order.begin(), order.end(), std::uint32_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return before((*this)[a], (*this)[b]); });
    return order;
  }
  // The same names in this order (places as Order gives them), in a pool of their own.
  NameList Reordered(const std::vector<std::uint32_t>& order) const {
    NameList out;
    out.reserve(order.size(), pool_.size() - unused_);
    for (std::uint32_t i : order) out.push_back((*this)[i]);
    return out;
  }
  // Sorted in byte order; with unique, each name once. The names stay where they are in the
  // pool: only their places are sorted, so nothing is held twice meanwhile.
  void Sort(bool unique = false) {
    const auto less = [&](const Slot& a, const Slot& b) { return Text(a) < Text(b); };
    if (!std::is_sorted(slots_.begin(), slots_.end(), less)) std::sort(slots_.begin(), slots_.end(), less);
    if (!unique) return;
    const auto same = [&](const Slot& a, const Slot& b) { return Text(a) == Text(b); };
    const auto end = std::unique(slots_.begin(), slots_.end(), same);
    for (auto it = end; it != slots_.end(); ++it) unused_ += it->size;
    slots_.erase(end, slots_.end());
  }

  std::vector<std::string> Copy() const { return std::vector<std::string>(begin(), end()); }

  // Walks the names as string_views (for loops, algorithms and matchers).
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const NameList* list, std::size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    std::string_view operator[](difference_type n) const { return (*list_)[std::size_t(difference_type(i_) + n)]; }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
    const_iterator& operator--() { return --i_, *this; }
    const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type n) { return i_ = std::size_t(difference_type(i_) + n), *this; }
    const_iterator& operator-=(difference_type n) { return i_ = std::size_t(difference_type(i_) - n), *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return difference_type(a.i_) - difference_type(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

   private:
    const NameList* list_ = nullptr;
    std::size_t i_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  struct Slot {
    std::uint32_t start, size;
  };
  std::string_view Text(const Slot& s) const { return std::string_view(pool_).substr(s.start, s.size); }
  Slot Put(std::string_view name) {
    if (pool_.size() + name.size() > UINT32_MAX) throw std::length_error("Too many names to hold.");
    const Slot slot{std::uint32_t(pool_.size()), std::uint32_t(name.size())};
    pool_.append(name);
    return slot;
  }
  void Compact() {
    if (unused_ == 0) return;
    std::string pool;
    pool.reserve(pool_.size() - unused_);
    for (Slot& s : slots_) {
      const std::uint32_t start = std::uint32_t(pool.size());
      pool.append(pool_, s.start, s.size);
      s.start = start;
    }
    pool_ = std::move(pool);
    unused_ = 0;
  }

  std::string pool_;
  std::vector<Slot> slots_;
  std::size_t unused_ = 0;  // bytes of the pool that no name uses
};

}  // namespace elark
