/*
 * Copies each dropped path through the ports' file system into the folder that its media type
 * names in the live settings. Paths are handled one at a time, in order. Refused names are
 * gathered and reported in one message after the loop, while each failed copy gets its own message
 * at once.
 */
#include "core/database/DroppedFiles.h"

#include <exception>

#include "core/ports/FileSystem.h"
#include "core/settings/Settings.h"
#include "core/shared/basUtils.h"
#include "text/Text.h"

namespace elark {

int CopyDroppedFiles(const std::vector<std::string>& paths, PortsRole& ports, SettingsRole& settings,
                     MessagesRole& messages) {
  FileSystem& files = ports.Files();
  std::vector<std::string> refused;
  int copied = 0;
  for (const std::string& path : paths) {
    const std::string name = NamePart(path);
    const MediaType* type = FindMediaType(settings.Live().MediaTypes, name);
    if (!type || type->Folder.empty() || !files.FileExists(path)) {
      // A type without a folder, and a path that no longer exists, land here too. The full path
      // stands in when the name part is empty.
      refused.push_back(name.empty() ? path : name);
      continue;
    }
    const std::string folder = WithClosingBackslash(type->Folder);
    // The folder comparison ignores letter case, so a file dropped from its own folder is neither
    // copied nor counted.
    if (EqualsNoCase(FolderPart(path), folder)) continue;  // it is where it belongs already
    const std::string target = folder + name;
    // Any answer but Yes skips the file without counting it.
    if (files.FileExists(target) &&
        messages.Message("A file named " + name + " is in " + folder + " already.  Replace it?", MsgIcon::Question,
                         "", MsgButtons::YesNo) != MsgAnswer::Yes)
      continue;
    try {
      files.Copy(path, target);
      ++copied;
    } catch (const std::exception& e) {
      messages.Message("Unable to copy " + name + " to " + folder + "." + '\n' + e.what(), MsgIcon::Exclamation);
    }
  }
  // One refusal reads as a sentence, while two or more are listed one name a line.
  if (refused.size() == 1) {
    messages.Message("The file " + refused[0] + " is not of a media type set up in Configure, Media Files.  " +
                         "It was not added.",
                     MsgIcon::Exclamation);
  } else if (!refused.empty()) {
    std::string text = "These files are not of a media type set up in Configure, Media Files, and were not added:";
    for (const std::string& name : refused) text += "\n" + name;
    messages.Message(text, MsgIcon::Exclamation);
  }
  return copied;
}

}  // namespace elark
