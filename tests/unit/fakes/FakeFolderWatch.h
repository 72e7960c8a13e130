#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ports/FileSystem.h"
#include "core/ports/FolderWatch.h"
#include "core/ports/PlatformError.h"

namespace elark::test {

// Stands in for the platform's folder watch: the test says which folders cannot be watched
// and hands changes over when it likes; the program takes them as it would from the
// platform's thread.
class FakeFolderWatch : public FolderWatch {
 public:
  std::map<std::string, std::string> refused;  // folder -> the platform's description
  std::map<int, std::string> watched;          // by id, the folder as given
  int watchCalls = 0;
  // Where listings are read, at the moment List is called (as a platform thread would
  // start at once); without it every folder is missing.
  FileSystem* files = nullptr;
  int listCalls = 0;
  // While set, finished listings are kept back (a listing of a large folder still running).
  bool holdListings = false;

  int Watch(const std::string& folder) override {
    ++watchCalls;
    auto it = refused.find(folder);
    if (it != refused.end()) throw PlatformError(it->second);
    watched[++lastId_] = folder;
    return lastId_;
  }
  void Unwatch(int watch) override {
    watched.erase(watch);
    std::erase_if(pending_, [&](const FolderChange& c) { return c.watch == watch; });
  }
  std::vector<FolderChange> TakeChanges() override { return std::exchange(pending_, {}); }

  int List(const std::string& folder, const std::string& pattern, NameKey key = {}) override {
    ++listCalls;
    FolderListing l;
    l.id = ++lastListing_;
    try {
      l.found = files && files->FolderExists(folder);
      if (l.found) files->VisitFiles(folder + pattern, [&](std::string_view name) { AddListed(l.names, name, key); });
      if (key) KeyListing(l.names);
    } catch (const std::exception& e) {
      l.error = e.what();
    }
    listings_.push_back(std::move(l));
    return lastListing_;
  }
  std::vector<FolderListing> TakeListings() override {
    return holdListings ? std::vector<FolderListing>{} : std::exchange(listings_, {});
  }

  // The id of the watch on folder, 0 when there is none.
  int IdOf(const std::string& folder) const {
    for (const auto& [id, f] : watched)
      if (f == folder) return id;
    return 0;
  }
  // The platform saw a change under the watch of folder (which must be watched).
  void Saw(const std::string& folder, FolderChange change) {
    change.watch = IdOf(folder);
    if (change.watch == 0) throw std::logic_error("no watch on " + folder);
    if (change.path.empty()) change.path = folder;
    pending_.push_back(std::move(change));
  }

 private:
  int lastId_ = 0;
  std::vector<FolderChange> pending_;
  int lastListing_ = 0;
  std::vector<FolderListing> listings_;
};

}  // namespace elark::test
