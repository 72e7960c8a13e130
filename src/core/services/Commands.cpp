/*
 * Keeps toolbar rows sorted by button number with an index from number to row, plus a list of
 * chord-only commands. Register inserts in order and rebuilds the index; FindId reads it, while
 * FindKey and FindChord walk their lists.
 */
#include "core/services/Commands.h"

#include <algorithm>
#include <stdexcept>

namespace elark {

void CommandTable::Register(Command command) {
  if (FindKey(command.key) || FindId(command.id))
    throw std::logic_error("toolbar command registered twice: " + command.key);
  // Inserting before the first larger id keeps rows_ ascending: ids 1 and 3 plus 2 puts 2 at place
  // 1.
  const auto at = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Command& c) { return int(c.id) > int(command.id); });
  rows_.insert(at, std::move(command));
  // Insertion shifts every later row, so the index is rebuilt whole; ids without a row stay -1.
  byId_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::size_t id = std::size_t(rows_[i].id);
    if (byId_.size() <= id) byId_.resize(id + 1, -1);
    byId_[id] = int(i);
  }
}

const Command* CommandTable::FindKey(const std::string& key) const {
  for (const Command& c : rows_)
    if (c.key == key) return &c;
  return nullptr;
}

const Command* CommandTable::FindId(ButtonId id) const {
  const std::size_t at = std::size_t(id);
  return at < byId_.size() && byId_[at] >= 0 ? &rows_[std::size_t(byId_[at])] : nullptr;
}

void CommandTable::RegisterChord(ChordCommand command) {
  if (FindChord(command.name) || FindKey(command.name))
    throw std::logic_error("chord command registered twice: " + command.name);
  chords_.push_back(std::move(command));
}

const ChordCommand* CommandTable::FindChord(const std::string& name) const {
  for (const ChordCommand& c : chords_)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace elark
