#pragma once
#include <string>
#include <vector>

namespace elark {

// Gives each name an access key of its own (upper case), one that is neither in `taken` nor
// another name's: the first letter or digit of the name that is free, else a free digit, else
// a free letter; '\0' only when all 36 are gone.
std::vector<char> AssignAccessKeys(const std::vector<std::string>& names, std::string taken);

// The menu entry for a name and its key: "&" before the key's first place in the name, else
// the key after it (" (&1)"); the name's own ampersands doubled.
std::string MenuEntryWithKey(const std::string& name, char key);

// The access key a menu entry marks with "&" (upper case), '\0' when none.
char AccessKeyOfEntry(const std::string& entry);

}  // namespace elark
