#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "core/ports/Dialogs.h"

namespace elark::win32 {

// Empties the clipboard and puts the text on it, in the ANSI code page (CF_TEXT) for
// programs that read that and as Unicode (CF_UNICODETEXT) for the others, so that no
// character is lost for them. Throws PlatformError when the clipboard cannot be had.
void PutClipboardText(HWND owner, const std::string& text);

// The file-open dialog: the chosen file's full path, or nullopt when the user cancelled.
// Throws PlatformError when the dialog cannot be shown.
std::optional<std::string> AskOpenFile(HWND owner, const OpenFileRequest& request);

}  // namespace elark::win32
