#pragma once

// Resource ids shared by the windows and the program's resource script.
namespace elark::res {
constexpr int kProgramIcon = 1;
constexpr int kToolbarStrip = 101;  // 25 images of 16 x 16 side by side, mask colour C0C0C0
constexpr int kLogo = 102;          // the splash logo
}  // namespace elark::res
