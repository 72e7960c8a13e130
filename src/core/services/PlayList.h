#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace elark {

// The play list: the file names random and timed play draw from, in the order the sound
// chooser shows them (letter case ignored, ties in byte order), and the entry the user has
// chosen. The play module builds it from the selected categories, a search replaces it;
// the chooser's list box and count only show it, and its list box tells the user's choice
// back. Entry i here is line i there.
//
// A collection may hold a million names, so they are held once: one pool of text with the
// place where each name starts, in the order shown. The chooser's list draws its lines
// from here and holds no copy of its own.
class PlayList {
 public:
  // The names of a new list, gathered in any order (one pool and the ends of the names).
  class Names {
   public:
    void Add(std::string_view name);
    int Count() const { return int(starts_.size()); }

   private:
    friend class PlayList;
    std::string pool_;
    std::vector<std::uint32_t> starts_;
  };

  int Count() const { return int(starts_.size()) - 1; }
  // The name at i, in the chooser's order; valid until the list is replaced.
  std::string_view At(int i) const;
  // Every name as a copy, in the chooser's order (for small lists and checks).
  std::vector<std::string> Copy() const;
  // Every entry anew; nothing is chosen afterwards.
  void Replace(Names names);
  void Replace(const std::vector<std::string>& names);
  void Clear() { Replace(Names()); }

  // The first entry from the top whose name begins with prefix, letter case ignored;
  // -1 when none does. A search in the sorted order, not a walk of the list.
  int FindPrefix(std::string_view prefix) const;
  // The first entry of exactly this name, -1 when none has it; by halves too.
  int Find(std::string_view name) const;

  // The chosen entry's place, -1 when none is chosen.
  int Selected() const { return selected_; }
  // The chosen entry's name, "" when none is chosen.
  std::string SelectedName() const { return selected_ < 0 ? std::string() : std::string(At(selected_)); }
  // Chooses the entry at i; -1 (or a place the list does not have) chooses none.
  void Select(int i);

  // What shows the list hears of every change: the entries (after Replace; the choice is
  // gone then too) or the choice.
  enum class Change { Entries, Selection };
  void SetOnChanged(std::function<void(Change)> listener) { onChanged_ = std::move(listener); }

 private:
  std::string pool_;
  std::vector<std::uint32_t> starts_{0};  // where each name starts, and the pool's end
  int selected_ = -1;
  std::function<void(Change)> onChanged_;
};

}  // namespace elark
