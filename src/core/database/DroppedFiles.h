#pragma once
#include <string>
#include <vector>

#include "core/services/Roles.h"

namespace elark {

// Copies files the user dropped onto a window into the folder of their media type, where the
// live library finds them and adds them. A file of a type that is not configured is refused
// with a message; one whose name is taken in that folder is copied only when the user agrees
// to replace it; one that lies in its folder already is left alone. Returns how many were
// copied.
int CopyDroppedFiles(const std::vector<std::string>& paths, PortsRole& ports, SettingsRole& settings,
                     MessagesRole& messages);

}  // namespace elark
