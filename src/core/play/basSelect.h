#pragma once
#include <string>
#include <vector>

#include "core/services/Roles.h"

namespace elark {

// Which selection the selection window edits.
enum class SelectionKind { Categories = 1, PlayComments = 2, CatchComments = 3 };

// What the user has chosen to play and to say: ordered lists of category names and of
// play and catch comments, matched by exact text. Every item is chosen at each start;
// nothing is saved.
struct Selections {
  std::vector<std::string> SelectedCategories;
  std::vector<std::string> SelectedPlayComments;
  std::vector<std::string> SelectedCatchComments;
};

// The selections and the operations on them.
class basSelect {
 public:
  basSelect(PortsRole& ports, MessagesRole& messages, SettingsRole& settings, MainWindowRole& mainWindow)
      : ports_(ports), messages_(messages), settings_(settings), mainWindow_(mainWindow) {}

  // Chooses every category, or every play and catch comment, of the live settings.
  void SelectAllCategories();
  void SelectAllComments();

  // Whether the name of category n is selected; false for a number no category has.
  bool IsCategorySelected(int n) const;
  // A random item of the selection, or "" when it is empty.
  std::string RandomPlayComment();
  std::string RandomCatchComment();

  // Lets the user change the selection in the selection window. True when the user
  // confirmed with OK and the selection was replaced.
  bool RunSelectDialog(const std::string& title, const std::vector<std::string>& source,
                       std::vector<std::string>& selection);
  static void ClearSelection(std::vector<std::string>& selection);

  Selections& selections() { return selections_; }

 private:
  std::string RandomItem(const std::vector<std::string>& selection);

  PortsRole& ports_;
  MessagesRole& messages_;
  SettingsRole& settings_;
  MainWindowRole& mainWindow_;
  Selections selections_;
};

}  // namespace elark
