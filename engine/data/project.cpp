/*
 * Reads and checks the project settings and keeps one set of them for the whole program. Parse
 * turns text into a Project, and Load feeds it the file under the current assets root and records
 * the outcome. Current goes through Ready, which loads only when nothing is held yet or the assets
 * root has changed. After a failed load the shared state holds a default Project together with the
 * error, so Current still has settings to return.
 */
#include "engine/data/project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/assets.h"
#include "engine/data/json_file.h"

namespace engine {

namespace {
struct State {
  // Empty only until the first Load or SetCurrent.
  std::optional<Project> project;
  std::string root;   // the assets root it was read from
  std::string error;  // why it could not be read, if so
};
// Project's own members write engine::Current(), since the plain name would find Project::Current
// there.
State& Current() {
  static State s;
  return s;
}

std::string Join(const std::vector<std::string>& names) {
  std::string s;
  // The comma depends on the text so far and not on the position, so "Default", "", "UI" gives
  // "Default, UI".
  for (const auto& n : names)
    if (!n.empty()) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Reads a list of distinct names; "" allowed only where `allowEmpty`.
bool ReadNames(const nlohmann::json& v, const std::string& where, bool allowEmpty, std::vector<std::string>& out,
               std::string& error) {
  if (!v.is_array()) {
    error = where + ": expected a list of names";
    return false;
  }
  // Drops the defaults a new Project starts with; otherwise a listed "Untagged" would be reported
  // as a duplicate.
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!v[i].is_string()) {
      error = at + ": expected a name (a string)";
      return false;
    }
    std::string n = v[i].get<std::string>();
    if (n.empty() && !allowEmpty) {
      error = at + ": expected a name, got an empty string";
      return false;
    }
    // Empty names may repeat, because several layer numbers can be unused.
    if (!n.empty() && std::find(out.begin(), out.end(), n) != out.end()) {
      error = at + ": " + text::Quoted(n) + " is listed twice";
      return false;
    }
    // Empty names are stored too, so a position stays a layer number: in "Default", "", "UI" the
    // last is layer 2.
    out.push_back(std::move(n));
  }
  return true;
}
}  // namespace

bool Project::Parse(std::string_view text, const std::string& file, Project& out, std::string& error) {
  nlohmann::json j;
  if (!ParseJsonText(text, j, error)) {
    error = file + ": " + error;
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = file + ": " + why;
    return false;
  };
  if (!j.is_object()) return fail("expected an object of project settings");
  // Unknown keys are checked before missing ones, so a misspelt "tag" is reported by name and not
  // as a missing "tags".
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const char* known[] = {"tags", "layers", "ignoredLayerPairs", "sortingLayers", "firstScene"};
    if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
      return fail(text::Excerpt(it.key()) + ": unknown key (expected one of: tags, layers, ignoredLayerPairs, sortingLayers, firstScene)");
  }
  // Must come before the j[...] reads below, because operator[] on a non-const object adds a null
  // for an absent key. ignoredLayerPairs may be left out.
  for (const char* required : {"tags", "layers", "sortingLayers", "firstScene"})
    if (!j.contains(required)) return fail(std::string("missing key \"") + required + "\"");
  // Everything is read into a local Project, so `out` is untouched when a check fails.
  Project p;
  std::string why;
  if (!ReadNames(j["tags"], "tags", false, p.tags_, why)) return fail(why);
  if (!p.IsTag("Untagged")) return fail("tags: expected \"Untagged\" among the tags (every new object has it)");
  if (!ReadNames(j["layers"], "layers", true, p.layers_, why)) return fail(why);
  if (p.layers_.size() > static_cast<size_t>(kMaxLayers))
    return fail("layers: expected at most 32 layers, got " + std::to_string(p.layers_.size()));
  // The emptiness test comes first because an empty list passes ReadNames and has no element 0.
  if (p.layers_.empty() || p.layers_[0] != "Default")
    return fail("layers[0]: expected \"Default\" (layer 0 is every new object's layer)");
  if (j.contains("ignoredLayerPairs")) {
    const auto& pairs = j["ignoredLayerPairs"];
    if (!pairs.is_array()) return fail("ignoredLayerPairs: expected a list of [layer, layer] pairs");
    for (size_t i = 0; i < pairs.size(); ++i) {
      const std::string at = "ignoredLayerPairs[" + std::to_string(i) + "]";
      const auto& pr = pairs[i];
      if (!pr.is_array() || pr.size() != 2 || !pr[0].is_string() || !pr[1].is_string())
        return fail(at + ": expected a pair of layer names [\"A\", \"B\"]");
      // Needs the layers read above. An empty name gives -1 as well, so an unused layer cannot be
      // paired.
      int a = p.LayerIndex(pr[0].get<std::string>());
      int b = p.LayerIndex(pr[1].get<std::string>());
      // Checks a, then b, so the message can point at the wrong half, such as
      // ignoredLayerPairs[0][1].
      for (int k = 0; k < 2; ++k)
        if ((k == 0 ? a : b) < 0)
          return fail(at + "[" + std::to_string(k) + "]: unknown layer " + text::Quoted(pr[k].get<std::string>()) +
                      " (expected one of: " + p.LayerNames() + ")");
      // Stored with the smaller number first, the form IsIgnoredPair looks for.
      p.ignoredPairs_.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
  if (!ReadNames(j["sortingLayers"], "sortingLayers", false, p.sortingLayers_, why)) return fail(why);
  // Only the form is checked here, not whether such a scene exists.
  if (!j["firstScene"].is_string() || j["firstScene"].get<std::string>().empty())
    return fail("firstScene: expected a scene name");
  p.firstScene_ = j["firstScene"].get<std::string>();
  out = std::move(p);
  return true;
}

// Replaces the shared state whether or not reading succeeds; `error` may be null and is written
// only on failure.
bool Project::Load(std::string* error) {
  State& s = engine::Current();
  const std::string file = "project.json";
  std::string why;
  Project p;
  bool ok = false;
  std::ifstream in;
  std::error_code ec;  // an assets folder the file system refuses holds no project
  // The test comes before opening because some platforms let a stream open a directory.
  if (std::filesystem::is_regular_file(Assets::FullPath(file), ec)) in.open(Assets::FullPath(file), std::ios::binary);
  if (!in.is_open()) {
    why = file + ": cannot read the project settings (looked in " + Assets::Root() + ")";
  } else {
    std::stringstream text;
    text << in.rdbuf();
    ok = Parse(text.str(), file, p, why);
  }
  // The root is recorded after a failure too, which keeps Ready from reading the same bad file on
  // every call.
  s.root = Assets::Root();
  s.project = ok ? std::move(p) : Project();
  s.error = ok ? std::string() : why;
  if (!ok && error) *error = why;
  return ok;
}

// Changes to the file under an unchanged root go unnoticed until Load is called.
bool Project::Ready(std::string* error) {
  State& s = engine::Current();
  if (!s.project || s.root != Assets::Root()) {
    std::string why;
    // A caller that asks for the reason reports it; otherwise it is logged here, once.
    if (!Load(&why) && !error) Log::Error(why);
  }
  // Also hands out the reason for a failure from an earlier call.
  if (!s.error.empty() && error) *error = s.error;
  return s.error.empty();
}

const Project& Project::Current() {
  Ready(nullptr);
  // Ready always leaves a project in place, even after a failure, so the dereference is valid. The
  // reference points into the shared state, so a later load or SetCurrent changes what it shows.
  return *engine::Current().project;
}

void Project::SetCurrent(Project project) {
  State& s = engine::Current();
  s.project = std::move(project);
  // Without the current root recorded, Ready would see a mismatch and read the file over these
  // settings.
  s.root = Assets::Root();
  s.error.clear();
}

bool Project::IsTag(std::string_view tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

int Project::LayerIndex(std::string_view name) const {
  // Without this, an empty name would match the first unused layer.
  if (name.empty()) return -1;
  auto it = std::find(layers_.begin(), layers_.end(), name);
  return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

std::string Project::LayerName(int layer) const {
  // An out-of-range number gives the same empty string as an unused layer.
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(layer)] : std::string();
}

std::string Project::LayerNames() const { return Join(layers_); }

bool Project::IsIgnoredPair(int a, int b) const {
  // The order of the arguments does not matter: 7 and 3 are looked up as 3 and 7.
  std::pair<int, int> key{std::min(a, b), std::max(a, b)};
  return std::find(ignoredPairs_.begin(), ignoredPairs_.end(), key) != ignoredPairs_.end();
}

// Needs no test for an empty name, because Parse refuses one in this list.
int Project::SortingLayerOrder(std::string_view name) const {
  auto it = std::find(sortingLayers_.begin(), sortingLayers_.end(), name);
  return it == sortingLayers_.end() ? -1 : static_cast<int>(it - sortingLayers_.begin());
}

}  // namespace engine
