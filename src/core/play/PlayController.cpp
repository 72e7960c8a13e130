#include "core/play/PlayController.h"

#include "core/services/Services.h"

namespace elark {

void PlayController::SelectAllCategories() {
  const auto& names = services_.settings.Categories;
  selections_.SelectedCategories.assign(names.begin(), names.end());
}

void PlayController::SelectAllComments() {
  selections_.SelectedPlayComments = services_.settings.PlayComments;
  selections_.SelectedCatchComments = services_.settings.CatchComments;
}

}  // namespace elark
