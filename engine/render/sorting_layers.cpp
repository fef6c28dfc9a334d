/*
 * Keeps one process-wide list of names, where a name's position is its drawing rank, and a set of
 * names already warned about. Set replaces the list and empties the set, so a name still missing
 * is reported again.
 */
#include "engine/render/sorting_layers.h"

#include <set>

#include "engine/core/log.h"

namespace engine {

namespace {
std::vector<std::string>& List() {
  static std::vector<std::string> names{"Default"};
  return names;
}
std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> names;
  return names;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> names) {
  List() = std::move(names);
  Reported().clear();
}

const std::vector<std::string>& SortingLayers::Names() { return List(); }

int SortingLayers::IndexOf(std::string_view name) {
  const auto& names = List();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  if (!Reported().count(name)) {
    Reported().emplace(name);
    Log::Warning("Sorting layer '" + std::string(name) + "' is not in the project's sorting layers; drawing it on Default");
  }
  // In a list of Back, Default an unknown name gets 1; with no Default listed it gets 0.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "Default") return static_cast<int>(i);
  return 0;
}

}  // namespace engine
