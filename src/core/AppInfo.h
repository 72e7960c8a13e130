#pragma once
#include <string>

namespace elark {

inline const std::string kAppTitle = "Echolark";
inline const std::string kAppKey = "Elark32";  // settings key and the stem of the program's files
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 40;
constexpr int kVersionStamp = kVersionMajor * 1000 + kVersionMinor;  // 3040

}  // namespace elark
