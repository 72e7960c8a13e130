#include "core/catch/CaughtSounds.h"

#include <algorithm>

#include "text/Text.h"

namespace elark {

bool CaughtSounds::Add(CaughtSound sound) {
  const std::string text = sound.Text();
  for (const CaughtSound& s : entries_)
    if (EqualsNoCase(s.Text(), text)) return false;
  entries_.push_back(std::move(sound));
  selected_.push_back(false);
  Tell(Change::Kind::Added, Count() - 1);
  return true;
}

bool CaughtSounds::Listed(const CaughtSound& sound) const {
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
  selected_.erase(selected_.begin() + index);
  Tell(Change::Kind::Removed, index);
}

void CaughtSounds::Clear() {
  entries_.clear();
  selected_.clear();
  Tell(Change::Kind::Reset, -1);
}

std::vector<CaughtSound> CaughtSounds::Selected() const {
  std::vector<CaughtSound> chosen;
  for (int i = 0; i < Count(); ++i)
    if (selected_[size_t(i)]) chosen.push_back(entries_[size_t(i)]);
  return chosen;
}

int CaughtSounds::SelCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

bool CaughtSounds::IsSelected(int index) const {
  return index >= 0 && index < Count() && selected_[size_t(index)];
}

void CaughtSounds::SetSelected(int index, bool selected) {
  if (index < 0 || index >= Count() || selected_[size_t(index)] == selected) return;
  selected_[size_t(index)] = selected;
  Tell(Change::Kind::Selection, index);
}

void CaughtSounds::SelectionFromUser(const std::vector<bool>& selected) {
  for (size_t i = 0; i < selected_.size(); ++i) selected_[i] = i < selected.size() && selected[i];
}

}  // namespace elark
