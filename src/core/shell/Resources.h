#pragma once
#include "core/ui/ResourceIds.h"

// Resource ids shared by the windows and the program's resource script.
namespace elark::res {
constexpr int kProgramIcon = ELARK_RES_ICON;
constexpr int kToolbarStrip = ELARK_RES_TOOLBAR;
constexpr int kLogo = ELARK_RES_LOGO;
}  // namespace elark::res
