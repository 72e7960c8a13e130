/*
 * Picks distinct upper-case access keys for a set of menu names, and writes and reads the "&"
 * marks that carry them. AssignAccessKeys works in two passes. MenuEntryWithKey and
 * AccessKeyOfEntry both treat "&&" as a literal ampersand.
 */
#include "core/ui/AccessKeys.h"

namespace elark {
namespace {

bool IsKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

std::vector<char> AssignAccessKeys(const std::vector<std::string>& names, std::string taken) {
  // Upper-cased so the free check compares like with like; only a to z change.
  for (char& c : taken) c = Upper(c);
  auto free = [&](char c) { return taken.find(c) == std::string::npos; };
  std::vector<char> keys(names.size(), '\0');
  // Keys from the names first, in order, so that an early name does not take a fallback
  // another could have used.
  for (size_t i = 0; i < names.size(); ++i)
    for (char c : names[i])
      if (IsKeyChar(c) && free(Upper(c))) {
        keys[i] = Upper(c);
        taken += keys[i];
        break;
      }
  // Fallback order is digits 1 to 9, then 0, then letters. With names "Play" and "P" and nothing
  // taken, "Play" gets 'P' and "P" falls back to '1'.
  const std::string spare = "123456789" "0" "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (keys[i]) continue;
    for (char c : spare)
      if (free(c)) {
        keys[i] = c;
        taken += c;
        break;
      }
  }
  return keys;
}

std::string MenuEntryWithKey(const std::string& name, char key) {
  std::string entry;
  // A '\0' key counts as already marked, so nothing is appended.
  bool marked = key == '\0';
  for (char c : name) {
    if (!marked && IsKeyChar(c) && Upper(c) == key) {
      entry += '&';
      marked = true;
    }
    entry += c;
    // The name's own ampersand is doubled so it shows literally.
    if (c == '&') entry += '&';
  }
  // "Go" with key '1' becomes "Go (&1)".
  if (!marked) entry += std::string(" (&") + key + ")";
  return entry;
}

char AccessKeyOfEntry(const std::string& entry) {
  for (size_t i = 0; i + 1 < entry.size(); ++i) {
    if (entry[i] != '&') continue;
    // A lone trailing "&" is never read, because the loop stops one character short.
    if (entry[i + 1] != '&') return Upper(entry[i + 1]);
    ++i;
  }
  return '\0';
}

}  // namespace elark
