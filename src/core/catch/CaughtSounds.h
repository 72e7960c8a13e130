#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui/ItemChoices.h"

namespace elark {

// A sound another user played that this user lacks: who played it and its file name,
// held as one text "nick file", the catch list's line (and after "!" the request mIRC
// sends), so the list shows the entry's own text.
class CaughtSound {
 public:
  CaughtSound(std::string nick, const std::string& file)
      : text_(std::move(nick)), nickLength_(text_.size()) {
    text_ += ' ';
    text_ += file;
  }
  std::string_view Nick() const { return std::string_view(text_).substr(0, nickLength_); }
  std::string_view File() const { return std::string_view(text_).substr(nickLength_ + 1); }
  const std::string& Text() const { return text_; }
  bool operator==(const CaughtSound& o) const { return nickLength_ == o.nickLength_ && text_ == o.text_; }

 private:
  std::string text_;
  std::size_t nickLength_;
};

// The catch list's entries, in the order they were caught, and which of them the user has
// selected. The window's list draws entry i on line i from here and keeps the user's
// selection in Choices(); every change goes through here, so what a command requests is
// an entry, never text read back from a line.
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
  int SelCount() const { return chosen_.Count(); }
  bool IsSelected(int index) const { return chosen_.Chosen(index); }
  void SetSelected(int index, bool selected);
  // The flags of the selection, for the list that shows the entries to keep the user's
  // selection in (it tells nothing back: the list made the change).
  ItemChoices& Choices() { return chosen_; }

 private:
  void Tell(Change::Kind kind, int index) const {
    if (onChanged_) onChanged_(Change{kind, index});
  }

  std::vector<CaughtSound> entries_;
  ItemChoices chosen_;  // beside each entry
  std::function<void(const Change&)> onChanged_;
};

}  // namespace elark
