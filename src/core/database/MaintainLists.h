#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "core/ports/NameList.h"
#include "core/ui/ItemChoices.h"

namespace elark {

// One line of the maintain window's lists: a file name and, in the database list, the
// record the scan found for it.
struct ListedName {
  std::string name;
  std::int64_t id = 0;  // the record's identity; 0 for a file the database does not know
};

// Names the maintain window lists, and which of them the user has chosen. The names and
// the choice live here, once: the window's list draws line i from entry i and writes the
// user's choice into Choices() as it is made. A sorted list keeps its names as a sorted list box would: letter
// case ignored, ties in byte order, a name added after its equals.
class ShownNames {
 public:
  explicit ShownNames(bool sorted = false) : sorted_(sorted) {}

  std::vector<std::string> Names() const { return names_.Copy(); }
  int Count() const { return int(names_.size()); }
  std::string_view At(int index) const { return names_[CheckedIndex(index)]; }
  ListedName Entry(int index) const { return {std::string(At(index)), ids_[size_t(index)]}; }
  // Where a name is listed, -1 when it is not.
  int IndexOf(std::string_view name) const;
  // The first entry whose name begins with prefix, letter case ignored, -1 when none
  // does; a sorted list finds it by halves, another looks from the top.
  int FindPrefix(std::string_view prefix) const;
  // Adds an entry where the list puts it and gives that place; nothing is chosen by it.
  int Add(ListedName entry);
  // Adds many entries in one go.
  void AddAll(std::vector<ListedName> entries);
  // The same with the names in a pool and the records' identities beside them (0 for a file
  // the database does not know): a scan of a million names hands them over so.
  void AddAll(NameList names, std::vector<std::int64_t> ids);
  void RemoveAt(int index);

  // --- the user's choice
  bool IsSelected(int index) const;
  int SelCount() const;
  // The first chosen entry from the top, -1 when none is.
  int FirstSelected() const;
  void SetSelected(int index, bool on);
  // Exactly these entries chosen.
  void SetSelection(std::vector<bool> selected);
  // The flags of the choice, for the list that shows the entries to keep the user's
  // choice in (it tells nothing back: the list made the change).
  ItemChoices& Choices() { return chosen_; }
  // Only the entry at index chosen; -1 chooses none.
  void SelectOnly(int index);

  // What shows the list hears of each change: an entry put in or taken out at index,
  // every entry anew (index -1), or the choice (index -1: any entry).
  enum class Change { Inserted, Removed, Reset, Selection };
  using Listener = std::function<void(Change what, int index)>;
  void SetOnChanged(Listener listener) { onChanged_ = std::move(listener); }

 private:
  void Tell(Change what, int index) {
    if (onChanged_) onChanged_(what, index);
  }

  std::size_t CheckedIndex(int index) const;

  // The entries: each name once, in a pool, with its record's identity beside it.
  NameList names_;
  std::vector<std::int64_t> ids_;
  ItemChoices chosen_;  // beside each entry
  bool sorted_;
  Listener onChanged_;
};

// What the maintain window works on: the media files the database does not know (to
// listen to, add, delete or rename; one chosen at a time) and the records found in both
// places (to edit or send back for review; any number chosen). The window owns them, the
// scan fills them.
struct MaintainLists {
  ShownNames review{true};
  ShownNames database{false};
  // While Review sends names back: a click on the review list then previews nothing.
  bool reviewing = false;
};

}  // namespace elark
