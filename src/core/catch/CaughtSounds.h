#pragma once
#include <functional>
#include <string>
#include <vector>

namespace elark {

// A sound another user played that this user lacks: who played it and its file name.
struct CaughtSound {
  std::string nick;
  std::string file;
  // "nick file": the catch list's line, and after "!" the request mIRC sends.
  std::string Text() const { return nick + " " + file; }
  bool operator==(const CaughtSound& o) const { return nick == o.nick && file == o.file; }
};

// The catch list's entries, in the order they were caught, and which of them the user has
// selected. The window's list box shows them, entry i on line i, and tells the user's
// selection back; every change goes through here, so what a command requests is an entry,
// never text read back from a line.
class CaughtSounds {
 public:
  // What changed, for whatever shows the entries: an entry added at the end, the entry at
  // index removed, every entry anew, or the selection of the entry at index.
  struct Change {
    enum class Kind { Added, Removed, Reset, Selection } kind;
    int index = -1;
  };
  void SetOnChanged(std::function<void(const Change&)> listener) { onChanged_ = std::move(listener); }

  const std::vector<CaughtSound>& Entries() const { return entries_; }
  int Count() const { return int(entries_.size()); }
  // Adds a sound at the end unless the same nick and file (in any case) are listed; false then.
  bool Add(CaughtSound sound);
  // Removes the entry wherever it is now; false when it is gone already.
  bool Remove(const CaughtSound& sound);
  void RemoveAt(int index);
  void Clear();
  bool Listed(const CaughtSound& sound) const;

  // The user's selection.
  std::vector<CaughtSound> Selected() const;
  int SelCount() const;
  bool IsSelected(int index) const;
  void SetSelected(int index, bool selected);
  // The selection the user made in the list that shows the entries, line i for entry i.
  void SelectionFromUser(const std::vector<bool>& selected);

 private:
  void Tell(Change::Kind kind, int index) const {
    if (onChanged_) onChanged_(Change{kind, index});
  }

  std::vector<CaughtSound> entries_;
  std::vector<bool> selected_;
  std::function<void(const Change&)> onChanged_;
};

}  // namespace elark
