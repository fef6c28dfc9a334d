#pragma once
// The project settings in assets/project.json:
//
//   {
//     "tags": ["Untagged", "Player", ...],
//     "layers": ["Default", "TransparentFX", "", ...],   index = layer number, "" = unused, at most 32
//     "ignoredLayerPairs": [["Entity", "Enemy"], ...],    layer pairs that never touch
//     "sortingLayers": ["Background", "Default", ...],   drawing order, first drawn first
//     "firstScene": "Endless"
//   }
//
// "Untagged" must be a tag and layer 0 must be "Default": they are what every new object has.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Project {
 public:
  static constexpr int kMaxLayers = 32;

  // The settings of the current assets root, read on first use (and again after SetRoot).
  // When the file is bad the error is logged once and a minimal project stands in.
  static const Project& Current();
  // Reads the current root's project.json now; false with a message naming the file.
  static bool Load(std::string* error);
  // Whether the current root's settings read cleanly (reading them first if need be).
  static bool Ready(std::string* error);
  // Reads settings from text; `file` names it in messages.
  static bool Parse(std::string_view text, const std::string& file, Project& out, std::string& error);
  // Replaces the current settings (tests).
  static void SetCurrent(Project project);

  const std::vector<std::string>& tags() const { return tags_; }
  bool IsTag(std::string_view tag) const;
  // Layer number of a name, or -1.
  int LayerIndex(std::string_view name) const;
  // Name of a layer number, or "" when unused.
  std::string LayerName(int layer) const;
  // The named layers as "Default, UI, ..." for messages.
  std::string LayerNames() const;
  const std::vector<std::pair<int, int>>& ignoredLayerPairs() const { return ignoredPairs_; }
  bool IsIgnoredPair(int a, int b) const;
  const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
  // Position of a sorting layer in drawing order, or -1.
  int SortingLayerOrder(std::string_view name) const;
  const std::string& firstScene() const { return firstScene_; }

 private:
  std::vector<std::string> tags_{"Untagged"};
  std::vector<std::string> layers_{"Default"};
  std::vector<std::pair<int, int>> ignoredPairs_;
  std::vector<std::string> sortingLayers_{"Default"};
  std::string firstScene_;
};

}  // namespace engine
