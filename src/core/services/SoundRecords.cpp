/*
 * Turns rows of a TinyDB store into SoundRecord values and writes edits back by the record's id
 * and file name. FromRow builds every record, looking up each field's column by case-insensitive
 * name and parsing Category as a whole number, so FindSound, ReadSound and CurrentSound all throw
 * PlatformError on a missing field or a non-numeric category. ReadSound re-reads by id and also
 * requires the file name to match. Both save functions hand UpdateRow the id together with the
 * file name.
 */
#include "core/services/SoundRecords.h"

#include "core/ports/PlatformError.h"
#include "store/TinyDB.h"
#include "text/Text.h"

namespace elark {

namespace {

// A linear scan on each call; FromRow calls it five times per row, so cost grows with the number
// of fields.
std::size_t Column(const TinyDB& db, const char* name) {
  const auto& fields = db.Fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (EqualsNoCase(fields[i].name, name)) return i;
  throw PlatformError(std::string("The database has no field named \"") + name + "\".");
}

SoundRecord FromRow(const TinyDB& db, const TinyDB::Row& row) {
  SoundRecord r;
  r.id = row.id;
  r.Filename = row.values.at(Column(db, "Filename"));
  const std::string& category = row.values.at(Column(db, "Category"));
  try {
    std::size_t used = 0;
    // stoll takes a leading number and stops, so "12abc" parses as 12 with used = 2; the check
    // below rejects that trailing text, while "" or an overflowing value makes stoll itself throw.
    r.Category = std::stoll(category, &used);
    if (used != category.size()) throw std::invalid_argument(category);
  } catch (const std::exception&) {
    throw PlatformError("The field \"Category\" holds \"" + category + "\", which is not a whole number.");
  }
  r.Artist = row.values.at(Column(db, "Artist"));
  r.Title = row.values.at(Column(db, "Title"));
  r.Comment = row.values.at(Column(db, "Comment"));
  return r;
}

}  // namespace

std::optional<SoundRecord> FindSound(const TinyDB& db, const std::string& fileName) {
  std::optional<TinyDB::Row> row = db.FindKey(fileName);
  if (!row) return std::nullopt;
  return FromRow(db, *row);
}

std::optional<SoundRecord> ReadSound(const TinyDB& db, const SoundRecord& which) {
  std::optional<TinyDB::Row> row = db.ReadRow(which.id);
  // An id from before a rebuild may name another file now.
  if (!row) return std::nullopt;
  SoundRecord r = FromRow(db, *row);
  // A matching id is not enough on its own; the file name must also agree, or the record counts as
  // gone.
  if (r.Filename != which.Filename) return std::nullopt;
  return r;
}

SoundRecord CurrentSound(const TinyDB& db) {
  TinyDB::Row row;
  row.id = db.CurrentId();
  // Values are pushed in the store's own field order, so the indexes Column returns line up with
  // this row.
  for (const auto& f : db.Fields()) row.values.push_back(db.GetField(f.name));
  return FromRow(db, row);
}

void SaveSoundDetails(TinyDB& db, const SoundRecord& which, const std::string& artist, const std::string& title,
                      const std::string& comment) {
  db.UpdateRow(which.id, which.Filename, {{"Artist", artist}, {"Title", title}, {"Comment", comment}});
}

void SaveSoundCategory(TinyDB& db, const SoundRecord& which, long long category) {
  db.UpdateRow(which.id, which.Filename, {{"Category", category}});
}

}  // namespace elark
