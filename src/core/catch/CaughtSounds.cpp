#include "core/catch/CaughtSounds.h"

#include <algorithm>

#include "core/ui/Controls.h"
#include "text/Text.h"

namespace elark {

void CaughtSounds::ShowIn(ListBox& list) {
  list_ = &list;
  list_->Clear();
  for (const CaughtSound& s : entries_) list_->AddItem(s.Text());
}

bool CaughtSounds::Add(CaughtSound sound) {
  const std::string text = sound.Text();
  for (const CaughtSound& s : entries_)
    if (EqualsNoCase(s.Text(), text)) return false;
  entries_.push_back(std::move(sound));
  if (list_) list_->AddItem(text);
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
  if (list_) list_->RemoveItem(index);
}

void CaughtSounds::Clear() {
  entries_.clear();
  if (list_) list_->Clear();
}

std::vector<CaughtSound> CaughtSounds::Selected() const {
  std::vector<CaughtSound> chosen;
  for (int i = 0; i < Count(); ++i)
    if (IsSelected(i)) chosen.push_back(entries_[size_t(i)]);
  return chosen;
}

int CaughtSounds::SelCount() const { return list_ ? list_->SelCount() : 0; }

bool CaughtSounds::IsSelected(int index) const { return list_ && index < list_->ListCount() && list_->Selected(index); }

void CaughtSounds::SetSelected(int index, bool selected) {
  if (list_ && index >= 0 && index < list_->ListCount()) list_->SetSelected(index, selected);
}

}  // namespace elark
