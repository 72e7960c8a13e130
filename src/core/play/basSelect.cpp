/*
 * Keeps the user's chosen category names and play and catch comments, taken from the live
 * settings. IsCategorySelected maps a category number to its name and looks that name up, the
 * random comments draw from the current selection, and RunSelectDialog hands a selection to a
 * fresh selection window and replaces it only when the user confirms.
 */
#include "core/play/basSelect.h"

#include <algorithm>

#include "core/play/frmSelect.h"
#include "core/services/Roles.h"

namespace elark {

void basSelect::SelectAllCategories() {
  const auto& names = settings_.Live().Categories;
  // Appends to whatever is already chosen, without clearing first.
  selections_.SelectedCategories.insert(selections_.SelectedCategories.end(), names.begin(), names.end());
}

void basSelect::SelectAllComments() {
  const Settings& s = settings_.Live();
  auto& play = selections_.SelectedPlayComments;
  auto& katch = selections_.SelectedCatchComments;
  play.insert(play.end(), s.PlayComments.begin(), s.PlayComments.end());
  katch.insert(katch.end(), s.CatchComments.begin(), s.CatchComments.end());
}

bool basSelect::IsCategorySelected(int n) const {
  const auto& names = settings_.Live().Categories;
  if (n < 0 || n >= int(names.size())) return false;
  const auto& chosen = selections_.SelectedCategories;
  // Matched by exact text against the name the settings give category n.
  return std::find(chosen.begin(), chosen.end(), names[size_t(n)]) != chosen.end();
}

std::string basSelect::RandomItem(const std::vector<std::string>& selection) {
  if (selection.empty()) return {};
  // With 3 items and a draw of 0.7 the index is size_t(2.1) = 2; the minimum keeps a draw of 1 at
  // index 2 rather than 3.
  const size_t c = selection.size();
  // A generator that ever gave 1 must still pick an item.
  const size_t i = std::min(c - 1, size_t(ports_.Rand().Next() * double(c)));
  return selection[i];
}

std::string basSelect::RandomPlayComment() { return RandomItem(selections_.SelectedPlayComments); }
std::string basSelect::RandomCatchComment() { return RandomItem(selections_.SelectedCatchComments); }

bool basSelect::RunSelectDialog(const std::string& title, const std::vector<std::string>& source,
                                std::vector<std::string>& selection) {
  frmSelect window(ports_, messages_, mainWindow_);
  std::optional<std::vector<std::string>> chosen = window.Choose(title, source, selection);
  if (!chosen) return false;
  // After Cancel or the close box the selection is left as it was; after OK it takes the window's
  // order.
  ClearSelection(selection);
  selection.insert(selection.end(), chosen->begin(), chosen->end());
  return true;
}

void basSelect::ClearSelection(std::vector<std::string>& selection) { selection.clear(); }

}  // namespace elark
