#pragma once
#include <string>
#include <string_view>

namespace elark {

// Appends the letters of a UTF-8 text to out with letter case folded away
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic), for comparisons that
// ignore case. A byte that does not belong to a valid UTF-8 sequence becomes a
// code of its own, so such texts still compare byte for byte.
void FoldText(std::string_view utf8, std::u32string& out);

}  // namespace elark
