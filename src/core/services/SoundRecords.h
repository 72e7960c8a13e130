#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace elark {

class TinyDB;

// One sound record as read at one moment, with the identity it was read by. Whoever
// holds a record reads and writes it by this identity, never through the store's
// current record, which every walk and search moves.
struct SoundRecord {
  std::int64_t id = 0;
  std::string Filename;
  long long Category = 0;
  std::string Artist;
  std::string Title;
  std::string Comment;
};

// The live record of this file name; nullopt when there is none.
std::optional<SoundRecord> FindSound(const TinyDB& db, const std::string& fileName);
// The record as it is now in the store; nullopt when it is gone.
std::optional<SoundRecord> ReadSound(const TinyDB& db, const SoundRecord& which);
// The store's current record.
SoundRecord CurrentSound(const TinyDB& db);
// Stores the three details of exactly this record in one write; throws PlatformError
// when the record is no longer there.
void SaveSoundDetails(TinyDB& db, const SoundRecord& which, const std::string& artist, const std::string& title,
                      const std::string& comment);
// Stores the category of exactly this record.
void SaveSoundCategory(TinyDB& db, const SoundRecord& which, long long category);

}  // namespace elark
