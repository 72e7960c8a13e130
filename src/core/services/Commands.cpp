#include "core/services/Commands.h"

#include <algorithm>
#include <stdexcept>

namespace elark {

void CommandTable::Register(Command command) {
  if (FindKey(command.key) || FindId(command.id))
    throw std::logic_error("toolbar command registered twice: " + command.key);
  const auto at = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Command& c) { return int(c.id) > int(command.id); });
  rows_.insert(at, std::move(command));
}

const Command* CommandTable::FindKey(const std::string& key) const {
  for (const Command& c : rows_)
    if (c.key == key) return &c;
  return nullptr;
}

const Command* CommandTable::FindId(ButtonId id) const {
  for (const Command& c : rows_)
    if (c.id == id) return &c;
  return nullptr;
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
