/*
 * Keeps the caught entries and their selection flags in step: each change to entries_ makes the
 * matching change to chosen_ and then tells the listener what changed.
 */
#include "core/catch/CaughtSounds.h"

#include <algorithm>

#include "text/Text.h"

namespace elark {

bool CaughtSounds::Add(CaughtSound sound) {
  // Duplicates are matched on the whole "nick file" text without case, so "Bob a.wav" blocks "bob
  // A.WAV".
  for (const CaughtSound& s : entries_)
    if (EqualsNoCase(s.Text(), sound.Text())) return false;
  entries_.push_back(std::move(sound));
  chosen_.InsertAt(chosen_.Size());
  Tell(Change::Kind::Added, Count() - 1);
  return true;
}

bool CaughtSounds::Listed(const CaughtSound& sound) const {
  // Listed and Remove compare exactly, by nick length and text, unlike Add.
  return std::find(entries_.begin(), entries_.end(), sound) != entries_.end();
}

bool CaughtSounds::Remove(const CaughtSound& sound) {
  const auto it = std::find(entries_.begin(), entries_.end(), sound);
  if (it == entries_.end()) return false;
  RemoveAt(int(it - entries_.begin()));
  return true;
}

void CaughtSounds::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
  chosen_.EraseAt(index);
  Tell(Change::Kind::Removed, index);
}

void CaughtSounds::Clear() {
  entries_.clear();
  chosen_.Reset(0);
  Tell(Change::Kind::Reset, -1);
}

std::vector<CaughtSound> CaughtSounds::Selected() const {
  std::vector<CaughtSound> chosen;
  for (int i = chosen_.Next(); i >= 0; i = chosen_.Next(i)) chosen.push_back(entries_[size_t(i)]);
  return chosen;
}

void CaughtSounds::SetSelected(int index, bool selected) {
  // The listener hears only when Set reports that the flag really changed.
  if (chosen_.Set(index, selected)) Tell(Change::Kind::Selection, index);
}

}  // namespace elark
