#pragma once
#include <string>
#include <vector>

namespace elark {

class ListBox;

// A sound another user played that this user lacks: who played it and its file name.
struct CaughtSound {
  std::string nick;
  std::string file;
  // "nick file": the catch list's line, and after "!" the request mIRC sends.
  std::string Text() const { return nick + " " + file; }
  bool operator==(const CaughtSound& o) const { return nick == o.nick && file == o.file; }
};

// The catch list's entries, in the order they were caught. The window's list box shows
// them, entry i on line i, and holds the user's selection of them; every change goes
// through here, so what a command requests is an entry, never text read back from a line.
class CaughtSounds {
 public:
  // Shows the entries in list from now on.
  void ShowIn(ListBox& list);

  const std::vector<CaughtSound>& Entries() const { return entries_; }
  int Count() const { return int(entries_.size()); }
  // Adds a sound at the end unless the same nick and file (in any case) are listed; false then.
  bool Add(CaughtSound sound);
  // Removes the entry wherever it is now; false when it is gone already.
  bool Remove(const CaughtSound& sound);
  void RemoveAt(int index);
  void Clear();
  bool Listed(const CaughtSound& sound) const;

  // The user's selection, as the list shows it.
  std::vector<CaughtSound> Selected() const;
  int SelCount() const;
  bool IsSelected(int index) const;
  void SetSelected(int index, bool selected);

 private:
  std::vector<CaughtSound> entries_;
  ListBox* list_ = nullptr;
};

}  // namespace elark
