#pragma once
#include <string>
#include <vector>

namespace elark {

class Services;

// What the user has chosen to play and to say: ordered lists of category names and of
// play and catch comments. Every item is chosen at each start.
struct Selections {
  std::vector<std::string> SelectedCategories;
  std::vector<std::string> SelectedPlayComments;
  std::vector<std::string> SelectedCatchComments;
};

// Playing sounds: the selections of categories and comments.
class PlayController {
 public:
  explicit PlayController(Services& services) : services_(services) {}

  // Chooses every category and every comment of the live settings.
  void SelectAllCategories();
  void SelectAllComments();

  Selections& selections() { return selections_; }

 private:
  Services& services_;
  Selections selections_;
};

}  // namespace elark
