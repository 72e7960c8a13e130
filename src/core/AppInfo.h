#pragma once
#include <string>

#include "core/VersionInfo.h"

namespace elark {

inline const std::string kAppTitle = ELARK_PRODUCT_NAME;
inline const std::string kAppKey = "Elark32";  // settings key and the stem of the program's files
// The product's web address, one for the whole program; every play comment begins with it.
inline const std::string kWebAddress = "https://echolark.example.org/";
// The description of the program's version information.
inline const std::string kAppDescription = ELARK_FILE_DESCRIPTION;
// The platform the program is built for, named by the splash and the about window.
inline const std::string kPlatformName = sizeof(void*) == 8 ? "Windows 64-bit" : "Windows 32-bit";
constexpr int kVersionMajor = ELARK_VERSION_MAJOR;
constexpr int kVersionMinor = ELARK_VERSION_MINOR;
constexpr int kVersionStamp = kVersionMajor * 1000 + kVersionMinor;  // 3040

}  // namespace elark
